#include "platform/graphics/Bitmap.h"

#include "platform/runtime/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

namespace nerilo {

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

// What the headers of a Windows bitmap file claim, read before anything is allocated for it.
struct TBitmapHeader {
    std::int64_t pixelOffset;
    std::int64_t width;
    std::int64_t height;
    int bitCount;
    bool uncompressed;
    bool runLength;
    // Where the headers, the bit masks and the palette end.
    std::int64_t headersEnd;
    // The palette's entries as the decoder counts them; 0 above 8 bits.
    std::int64_t colorCount;
};

// The file header, the size of the info header and the info header's fields up to the
// number of colours used: enough to know how much of the file the picture needs.
constexpr qsizetype FileHeaderSize = 14;
constexpr qsizetype LeadingBytes = FileHeaderSize + 36;

std::uint32_t LittleEndian(const QByteArray& data, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(data[at + i]);
    return value;
}

std::optional<TBitmapHeader> ReadHeader(const QByteArray& data) {
    constexpr std::uint32_t coreHeaderSize = 12;
    if (data.size() < FileHeaderSize + 4)
        return std::nullopt;
    const std::uint32_t infoSize = LittleEndian(data, 14, 4);
    const bool isCoreHeader = infoSize == coreHeaderSize;
    const qsizetype needed = FileHeaderSize + (isCoreHeader ? 12 : 16);
    if (infoSize < coreHeaderSize || data.size() < needed)
        return std::nullopt;

    TBitmapHeader header{};
    header.pixelOffset = LittleEndian(data, 10, 4);
    std::int64_t colorsUsed = 0;
    std::int64_t maskBytes = 0;
    if (isCoreHeader) {
        header.width = LittleEndian(data, 18, 2);
        header.height = LittleEndian(data, 20, 2);
        header.bitCount = static_cast<int>(LittleEndian(data, 24, 2));
        header.uncompressed = true;
    } else {
        // Negative heights mark top-down rows; the width is signed in the file as well.
        header.width = static_cast<std::int32_t>(LittleEndian(data, 18, 4));
        header.height = static_cast<std::int32_t>(LittleEndian(data, 22, 4));
        header.bitCount = static_cast<int>(LittleEndian(data, 28, 2));
        constexpr std::uint32_t compressionRgb = 0, compressionRle8 = 1, compressionRle4 = 2,
                                compressionBitFields = 3, compressionAlphaBitFields = 6;
        const bool hasCompressionField = infoSize >= 20 && data.size() >= FileHeaderSize + 20;
        const std::uint32_t compression = hasCompressionField ? LittleEndian(data, 30, 4) : 0;
        // Bit fields only mean plain rows at 16 and 32 bits; at other depths the same number
        // names an older compression.
        const bool hasBitFields =
            (compression == compressionBitFields || compression == compressionAlphaBitFields) &&
            (header.bitCount == 16 || header.bitCount == 32);
        header.uncompressed = compression == compressionRgb || hasBitFields;
        header.runLength = (compression == compressionRle8 && header.bitCount == 8) ||
                           (compression == compressionRle4 && header.bitCount == 4);
        const bool hasColorsUsed = infoSize >= 36 && data.size() >= FileHeaderSize + 36;
        colorsUsed = hasColorsUsed ? LittleEndian(data, 46, 4) : 0;
        // The masks follow a 40-byte header; later headers hold them inside.
        constexpr std::uint32_t plainInfoSize = 40;
        if (hasBitFields && infoSize == plainInfoSize)
            maskBytes = compression == compressionBitFields ? 12 : 16;
    }
    const bool hasPalette = header.bitCount >= 1 && header.bitCount <= 8;
    if (hasPalette)
        header.colorCount = colorsUsed != 0 ? colorsUsed : std::int64_t{1} << header.bitCount;
    const std::int64_t entrySize = isCoreHeader ? 3 : 4;
    header.headersEnd = FileHeaderSize + infoSize + maskBytes + header.colorCount * entrySize;
    return header;
}

std::int64_t Magnitude(std::int64_t side) {
    return side < 0 ? -side : side;
}

bool HasAllowedSize(const TBitmapHeader& header) {
    const std::int64_t width = Magnitude(header.width);
    const std::int64_t height = Magnitude(header.height);
    return width <= TBitmap::MaxPixels && height <= TBitmap::MaxPixels &&
           width * height <= TBitmap::MaxPixels;
}

// The bytes of pixel data the picture can need. Rows of an uncompressed picture are padded to
// whole 32-bit words. A run-length encoder spends at most two bytes on a pixel (a run of one)
// and two on the end of each row and of the picture; only do-nothing jumps make a file
// longer, and those are not read.
std::int64_t PixelBytes(const TBitmapHeader& header) {
    const std::int64_t width = Magnitude(header.width);
    const std::int64_t height = Magnitude(header.height);
    if (header.uncompressed)
        return (width * header.bitCount + 31) / 32 * 4 * height;
    if (header.runLength)
        return 2 * (width * height + height + 1);
    return 0;
}

// Reads a piece into a buffer: the count read, 0 at the end of the data, -1 when the read
// failed.
using TReadSome = std::function<qint64(char* into, qint64 most)>;

// Reads until data holds size bytes or the data ends, in pieces, so that a header's claim
// costs memory only as the data arrives. False when a read failed; data then holds what came
// before it.
bool ReadUpTo(QByteArray& data, std::int64_t size, const TReadSome& readSome) {
    constexpr std::int64_t pieceSize = 1 << 16;
    while (data.size() < size) {
        const qsizetype have = data.size();
        const auto piece = static_cast<qsizetype>(std::min<std::int64_t>(size - have, pieceSize));
        data.resize(have + piece);
        const qint64 got = readSome(data.data() + have, piece);
        data.resize(have + std::max<qint64>(got, 0));
        if (got < 0)
            return false;
        if (got == 0)
            return true;
    }
    return true;
}

// Makes data hold at least size bytes where the source has them (it may hold more), raising
// the source's read error.
using TReadMore = std::function<void(QByteArray& data, std::int64_t size)>;

[[noreturn]] void RaiseNotValid() {
    throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
}

// Reads as much of a Windows bitmap file as its headers say the picture needs, refusing what
// is not valid before anything is allocated for its pixels. Returns the headers, none for no
// data at all; data ends where the picture does.
std::optional<TBitmapHeader> ReadPicture(QByteArray& data, const TReadMore& readMore) {
    readMore(data, 2);
    if (data.isEmpty())
        return std::nullopt;
    if (!data.startsWith("BM"))
        RaiseNotValid();
    readMore(data, LeadingBytes);
    const std::optional<TBitmapHeader> header = ReadHeader(data);
    if (!header || !HasAllowedSize(*header))
        RaiseNotValid();
    const std::int64_t pixelBytes = PixelBytes(*header);
    const std::int64_t fileBytes = std::max(header->pixelOffset, header->headersEnd) + pixelBytes;
    if (fileBytes > TBitmap::MaxFileBytes)
        RaiseNotValid();
    readMore(data, fileBytes);
    if (data.size() > fileBytes)
        data.truncate(fileBytes);
    const bool hasAllRows = header->pixelOffset + pixelBytes <= data.size();
    if (header->uncompressed && !hasAllRows)
        RaiseNotValid();
    return header;
}

// Before decoding, every pixel holds what the picture shows where the file sets nothing:
// an index past the palette, which the 24-bit conversion turns into black, or index 0, the
// palette's first colour, when the palette leaves no index free. Direct colours start black.
void FillUnset(QImage& image, const TBitmapHeader& header) {
    switch (image.format()) {
    case QImage::Format_Indexed8: {
        const bool hasFreeIndex = header.colorCount < 256;
        image.fill(hasFreeIndex ? 255u : 0u);
        return;
    }
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image.fill(0u);
        return;
    default:
        image.fill(Qt::black);
    }
}

[[noreturn]] void RaiseOpenError(const QString& fileName, int error) {
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2")
                          .arg(QFileInfo(fileName).absoluteFilePath(),
                               QString::fromLocal8Bit(std::strerror(error))));
}

[[noreturn]] void RaiseReadError(const QString& fileName, int error) {
    throw EReadError(QStringLiteral("Cannot read file \"%1\". %2")
                         .arg(QFileInfo(fileName).absoluteFilePath(),
                              QString::fromLocal8Bit(std::strerror(error))));
}

TPixelFormat PixelFormatOf(const std::optional<TBitmapHeader>& header) {
    return header ? FormatOfDepth(header->bitCount) : pfDevice;
}

// The picture the decoder makes of data whose headers ReadPicture has checked; pixels the file
// leaves unset are defined.
QImage Decode(QByteArray& data, const TBitmapHeader& header,
              const std::function<void(QImage&)>& scribble) {
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    // The reader reports a top-down picture's height as negative; it decodes it upright.
    const QSize size(static_cast<int>(Magnitude(header.width)),
                     static_cast<int>(Magnitude(header.height)));
    QImage decoded(size, reader.imageFormat());
    if (decoded.isNull())
        RaiseNotValid();
    if (scribble)
        scribble(decoded);
    FillUnset(decoded, header);
    const std::uint8_t* const filledPixels = decoded.constBits();
    if (!reader.read(&decoded))
        RaiseNotValid();
    // A decoder that put the picture elsewhere would leave the unset pixels undefined again.
    const bool isDecodedInPlace = decoded.constBits() == filledPixels;
    if (!isDecodedInPlace)
        RaiseNotValid();
    return decoded;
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

QByteArray TBitmap::ReadFileData(const QString& fileName, TFileKinds kinds) {
    const QByteArray path = QFile::encodeName(fileName);
    const bool isRegularOnly = kinds == fkRegularOnly;
    struct stat status {};
    // Devices are not even opened: opening one can wait or act (a tape, a modem line).
    const bool isSpecialFile = ::stat(path.constData(), &status) == 0 && !S_ISREG(status.st_mode) &&
                               !S_ISDIR(status.st_mode);
    if (isRegularOnly && isSpecialFile)
        RaiseNotValid();
    // Without a writer, opening a FIFO waits unless it is opened non-blocking.
    const int descriptor =
        ::open(path.constData(), O_RDONLY | O_CLOEXEC | (isRegularOnly ? O_NONBLOCK : 0));
    if (descriptor < 0)
        RaiseOpenError(fileName, errno);
    const auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    if (::fstat(descriptor, &status) != 0)
        RaiseOpenError(fileName, errno);
    if (S_ISDIR(status.st_mode))
        RaiseOpenError(fileName, EISDIR);
    // The name may have been given to a FIFO or device since the first look.
    if (isRegularOnly && !S_ISREG(status.st_mode))
        RaiseNotValid();

    int readError = 0;
    const TReadSome readSome = [descriptor, &readError](char* into, qint64 most) -> qint64 {
        for (;;) {
            const ssize_t got = ::read(descriptor, into, static_cast<std::size_t>(most));
            if (got >= 0)
                return got;
            if (errno != EINTR) {
                readError = errno;
                return -1;
            }
        }
    };
    QByteArray data;
    ReadPicture(data, [&](QByteArray& read, std::int64_t size) {
        if (!ReadUpTo(read, size, readSome))
            RaiseReadError(fileName, readError);
    });
    return data;
}

void TBitmap::LoadFromFile(const QString& fileName, TFileKinds kinds) {
    LoadFromData(ReadFileData(fileName, kinds));
}

void TBitmap::LoadFromStream(QIODevice& stream, const std::function<void(QImage&)>& scribble) {
    const TReadSome readSome = [&stream](char* into, qint64 most) {
        return stream.read(into, most);
    };
    QByteArray data;
    const std::optional<TBitmapHeader> header =
        ReadPicture(data, [&](QByteArray& read, std::int64_t size) {
            if (!ReadUpTo(read, size, readSome))
                throw EReadError(QStringLiteral("Stream read error. %1").arg(stream.errorString()));
        });
    Loaded(header ? Decode(data, *header, scribble) : QImage(), PixelFormatOf(header));
}

void TBitmap::LoadFromData(QByteArray data) {
    // The bytes are all there: reading more only finds their end.
    const std::optional<TBitmapHeader> header = ReadPicture(data, [](QByteArray&, std::int64_t) {});
    Loaded(header ? Decode(data, *header, {}) : QImage(), PixelFormatOf(header));
}

void TBitmap::Loaded(const QImage& image, TPixelFormat format) {
    FImage = image;
    FWidth = image.width();
    FHeight = image.height();
    // No data at all keeps the format the bitmap had.
    if (!image.isNull())
        FPixelFormat = format;
}

} // namespace nerilo
