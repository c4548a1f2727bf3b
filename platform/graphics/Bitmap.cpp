#include "platform/graphics/Bitmap.h"

#include "platform/runtime/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <optional>

namespace {

QImage::Format QtFormat(TPixelFormat format) {
    switch (format) {
    case pf1bit:
        return QImage::Format_Mono;
    case pf4bit:
    case pf8bit:
        return QImage::Format_Indexed8;
    case pf15bit:
        return QImage::Format_RGB555;
    case pf16bit:
        return QImage::Format_RGB16;
    case pf24bit:
        return QImage::Format_BGR888;
    case pf32bit:
    case pfDevice:
        break;
    }
    return QImage::Format_RGB32;
}

TPixelFormat FormatOfDepth(int bitCount) {
    switch (bitCount) {
    case 1:
        return pf1bit;
    case 4:
        return pf4bit;
    case 8:
        return pf8bit;
    case 16:
        return pf16bit;
    case 24:
        return pf24bit;
    default:
        return pf32bit;
    }
}

// What the headers of a Windows bitmap file claim, read before the decoder allocates anything.
struct TBitmapHeader {
    std::int64_t pixelOffset;
    std::int64_t width;
    std::int64_t height;
    int bitCount;
    bool uncompressed;
};

std::uint32_t LittleEndian(const QByteArray& data, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

std::optional<TBitmapHeader> ReadHeader(const QByteArray& data) {
    constexpr qsizetype fileHeaderSize = 14;
    constexpr std::uint32_t coreHeaderSize = 12;
    if (data.size() < fileHeaderSize + 4)
        return std::nullopt;
    const std::uint32_t infoSize = LittleEndian(data, 14, 4);
    const bool isCoreHeader = infoSize == coreHeaderSize;
    const qsizetype needed = fileHeaderSize + (isCoreHeader ? 12 : 16);
    if (infoSize < coreHeaderSize || data.size() < needed)
        return std::nullopt;

    TBitmapHeader header{};
    header.pixelOffset = LittleEndian(data, 10, 4);
    if (isCoreHeader) {
        header.width = LittleEndian(data, 18, 2);
        header.height = LittleEndian(data, 20, 2);
        header.bitCount = static_cast<int>(LittleEndian(data, 24, 2));
        header.uncompressed = true;
        return header;
    }
    // Negative heights mark top-down rows; the width is signed in the file as well.
    header.width = static_cast<std::int32_t>(LittleEndian(data, 18, 4));
    header.height = static_cast<std::int32_t>(LittleEndian(data, 22, 4));
    header.bitCount = static_cast<int>(LittleEndian(data, 28, 2));
    constexpr std::uint32_t compressionRgb = 0, compressionBitFields = 3,
                            compressionAlphaBitFields = 6;
    const bool hasCompressionField = infoSize >= 20 && data.size() >= fileHeaderSize + 20;
    const std::uint32_t compression = hasCompressionField ? LittleEndian(data, 30, 4) : 0;
    // Bit fields only mean plain rows at 16 and 32 bits; at other depths the same number
    // names an older compression.
    const bool hasBitFields =
        (compression == compressionBitFields || compression == compressionAlphaBitFields) &&
        (header.bitCount == 16 || header.bitCount == 32);
    header.uncompressed = compression == compressionRgb || hasBitFields;
    return header;
}

bool FitsTheLimits(const TBitmapHeader& header, qsizetype fileSize) {
    const std::int64_t width = header.width < 0 ? -header.width : header.width;
    const std::int64_t height = header.height < 0 ? -header.height : header.height;
    if (width > TBitmap::MaxPixels || height > TBitmap::MaxPixels ||
        width * height > TBitmap::MaxPixels)
        return false;
    if (!header.uncompressed)
        return true;
    // Rows of an uncompressed picture are padded to whole 32-bit words.
    const std::int64_t rowBytes = (width * header.bitCount + 31) / 32 * 4;
    const std::int64_t pixelBytes = rowBytes * height;
    return header.pixelOffset <= fileSize && pixelBytes <= fileSize - header.pixelOffset;
}

[[noreturn]] void RaiseNotValid() {
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

} // namespace

TBitmap::TBitmap() = default;

void TBitmap::SetWidth(int width) {
    Resize(width, Height());
}

void TBitmap::SetHeight(int height) {
    Resize(Width(), height);
}

void TBitmap::Resize(int width, int height) {
    FWidth = width;
    FHeight = height;
    QImage resized(width, height, QtFormat(FPixelFormat));
    resized.fill(Qt::white);
    FImage = resized;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    FPixelFormat = format;
    if (!FImage.isNull())
        FImage = FImage.convertToFormat(QtFormat(format));
}

void TBitmap::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QFileInfo(fileName).absoluteFilePath(), file.errorString()));
    LoadFromStream(file);
}

void TBitmap::LoadFromStream(QIODevice& stream) {
    const QByteArray data = stream.readAll();
    if (data.isEmpty()) {
        FImage = QImage();
        FWidth = FHeight = 0;
        return;
    }
    if (!data.startsWith("BM"))
        RaiseNotValid();
    const std::optional<TBitmapHeader> header = ReadHeader(data);
    if (!header || !FitsTheLimits(*header, data.size()))
        RaiseNotValid();

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage decoded;
    if (!reader.read(&decoded))
        RaiseNotValid();
    FImage = decoded;
    FWidth = decoded.width();
    FHeight = decoded.height();
    FPixelFormat = FormatOfDepth(header->bitCount);
}
