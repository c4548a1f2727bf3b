/*
 * Turns the bytes of an X window dump into an RGB32 image. The header is decoded first, as
 * big-endian 32-bit fields, and it decides the rest: whether the dump is of a kind handled here,
 * where the pixels start and how each is packed. A dump that is too short or of another kind gives
 * a null image.
 */
#include "tests/e2e/XwdImage.h"

#include <bit>
#include <cstdint>

namespace {

constexpr int HeaderFields = 25;
constexpr std::uint32_t DumpVersion = 7;
constexpr std::uint32_t ZPixmap = 2;
constexpr std::uint32_t LsbFirst = 0;
constexpr int ColourEntryBytes = 12;

std::uint32_t BigEndianAt(const QByteArray& data, qsizetype offset) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.constData() + offset);
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// A channel of an 8-bit mask, moved to the low byte.
int Channel(std::uint32_t pixel, std::uint32_t mask) {
    // With mask 0x00FF00, pixel 0x123456 gives 0x3400, shifted down 8 bits to 0x34. The mask must
    // not be zero: the shift would then be 32, which is undefined for a 32-bit value; ReadXwd
    // checks this beforehand.
    return static_cast<int>((pixel & mask) >> std::countr_zero(mask)) & 0xFF;
}

} // namespace

QImage ReadXwd(const QByteArray& data) {
    if (data.size() < HeaderFields * 4)
        return {};
    std::uint32_t field[HeaderFields];
    for (int i = 0; i < HeaderFields; ++i)
        field[i] = BigEndianAt(data, i * 4);
    const std::uint32_t headerSize = field[0];
    const bool isTrueColourDump = field[1] == DumpVersion && field[2] == ZPixmap &&
                                  field[11] == 32 && field[14] && field[15] && field[16];
    if (!isTrueColourDump)
        return {};
    const auto width = static_cast<int>(field[4]);
    const auto height = static_cast<int>(field[5]);
    const bool littleEndianPixels = field[7] == LsbFirst;
    const qsizetype bytesPerLine = field[12];
    // The header's own size is used, not HeaderFields * 4, because the window's name follows the
    // fixed fields. A 107-byte header with 256 colours puts the pixels at 107 + 3072 = 3179.
    const qsizetype pixelsAt = qsizetype{headerSize} + qsizetype{field[19]} * ColourEntryBytes;
    if (width <= 0 || height <= 0 || bytesPerLine < qsizetype{width} * 4 ||
        data.size() < pixelsAt + bytesPerLine * height)
        return {};

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint8_t*>(data.constData() + pixelsAt + y * bytesPerLine);
        auto* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            // Bytes 56 34 12 00 make 0x00123456 when little-endian.
            const std::uint32_t pixel =
                littleEndianPixels ? std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                                         std::uint32_t{p[1]} << 8 | p[0]
                                   : std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 8 | p[3];
            target[x] = qRgb(Channel(pixel, field[14]), Channel(pixel, field[15]),
                             Channel(pixel, field[16]));
        }
    }
    return image;
}
