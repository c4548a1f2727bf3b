/*
 * Feeds TBitmap pictures built byte by byte and checks what comes out: pixels, sizes, error
 * messages and how much of a stream was read. MakeBmp turns a few header fields into a file, and
 * tests that want their own pixel data set pixelBytes to 0 and append it. File tests write into a
 * temporary folder, while stream tests use a QBuffer or devices that never end or that fail. Most
 * results are read after a change to pf24bit, through the canvas or the scan lines. The last tests
 * draw on bitmaps.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace nerilo;

namespace {

// The fields of a Windows bitmap file that hostile files play with; the rest is filled in.
struct TBmpFields {
    // The defaults describe a valid 2 x 2 picture of 24 bits, so a test states only the field it
    // is about.
    std::int32_t width = 2;
    // A negative height means that the rows are stored from the top down.
    std::int32_t height = 2;
    std::uint16_t bitCount = 24;
    // The tests use 0 for plain rows, 1 for run-length data of 8 bits and 2 for that of 4 bits.
    std::uint32_t compression = 0;
    // Goes into the header as it is, even when it is far more than the palette entries MakeBmp
    // writes.
    std::uint32_t colorsUsed = 0;
    // Only the number in the header: MakeBmp writes 40 bytes of info header whatever it says.
    std::uint32_t infoSize = 40;
    std::int64_t pixelOffset = -1; // -1: right after the headers and palette
    std::int64_t pixelBytes = -1;  // -1: every row of the picture
};

// Appends the low bytes of the value, lowest first, as the format stores numbers: 0x0102 in two
// bytes gives 02 01. Higher bytes are dropped. The size must not exceed 8, the width of the value.
void Put(QByteArray& data, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

QByteArray MakeBmp(const TBmpFields& fields) {
    // Widened before the sign is turned, since the most negative 32-bit height has no positive
    // counterpart in 32 bits.
    const std::int64_t height = fields.height < 0 ? -std::int64_t{fields.height} : fields.height;
    // Rows are filled up to a multiple of four bytes: three pixels of 24 bits are 72 bits, and (72
    // + 31) / 32 * 4 gives 12 bytes.
    const std::int64_t rowBytes = (std::int64_t{fields.width} * fields.bitCount + 31) / 32 * 4;
    const std::int64_t pixelBytes = fields.pixelBytes >= 0 ? fields.pixelBytes : rowBytes * height;
    // At most 256 entries are written, so a header that claims 2^32 - 1 colours still makes a
    // small file. Depths above 8 bits get no palette.
    const std::uint32_t paletteSize = fields.bitCount <= 8 ? std::min(fields.colorsUsed, 256u) : 0;
    const std::int64_t offset =
        fields.pixelOffset >= 0 ? fields.pixelOffset : 14 + 40 + 4 * paletteSize;
    QByteArray data("BM");
    // Just the low four bytes of the sum are stored. With the offset 0xFFFFFFF0 and 16 bytes of
    // pixels the sum is 2^32, and the field reads 0.
    Put(data, static_cast<std::uint64_t>(offset + pixelBytes), 4);
    Put(data, 0, 4);
    Put(data, static_cast<std::uint64_t>(offset), 4);
    Put(data, fields.infoSize, 4);
    // Through the unsigned type of the same width, so a negative size keeps its 32-bit pattern.
    Put(data, static_cast<std::uint32_t>(fields.width), 4);
    Put(data, static_cast<std::uint32_t>(fields.height), 4);
    Put(data, 1, 2);
    Put(data, fields.bitCount, 2);
    Put(data, fields.compression, 4);
    Put(data, static_cast<std::uint64_t>(pixelBytes), 4);
    Put(data, 2835, 4);
    Put(data, 2835, 4);
    Put(data, fields.colorsUsed, 4);
    Put(data, 0, 4);
    // Entry i is the grey with i in blue, green and red, and a fourth byte of 0. Expected colours
    // in the run-length tests rest on this.
    for (std::uint32_t i = 0; i < paletteSize; ++i)
        Put(data, 0x010101u * i, 4);
    // A changing pattern, so that the rows are not uniform.
    for (std::int64_t i = 0; i < pixelBytes; ++i)
        data.append(static_cast<char>(i * 37));
    return data;
}

class BitmapFile : public testing::Test {
protected:
    // Writing to an existing name replaces that file. The file is closed when the method returns,
    // so its data is complete before a loader opens the path.
    QString Write(const QString& name, const QByteArray& data) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    QTemporaryDir folder;
};

// Loads into a new bitmap and turns the outcome into text, so that one comparison covers both
// failure and success. Exceptions of other types are not caught and fail the test.
std::string MessageOfLoading(const QString& path, TFileKinds kinds = fkAny) {
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(path, kinds);
    } catch (const Exception& error) {
        return error.Message().toStdString();
    }
    return "(loaded)";
}

} // namespace

// ---- Loading ----

TEST_F(BitmapFile, FileThatCannotBeOpenedNamesItsFullPathAndTheReason) {
    // Lets the bare file name resolve inside the folder, while the message is still expected to
    // show the absolute path.
    QDir::setCurrent(folder.path());
    const QString missing = QDir(folder.path()).absoluteFilePath("t128_1.bmp");
    EXPECT_EQ(MessageOfLoading("t128_1.bmp"),
              QStringLiteral("Cannot open file \"%1\". No such file or directory")
                  .arg(missing)
                  .toStdString());
    EXPECT_THROW(TBitmap().LoadFromFile("t128_1.bmp"), EFOpenError);

    // A folder exists, so the reason has to differ from that of a missing file.
    EXPECT_EQ(
        MessageOfLoading(folder.path()),
        QStringLiteral("Cannot open file \"%1\". Is a directory").arg(folder.path()).toStdString());
}

// A file that opens but cannot be read is an error, not an empty picture: the first read of
// this process's memory file fails, as a failing disk's would.
TEST_F(BitmapFile, FileWhoseReadFailsNamesItsFullPathAndTheReason) {
    const QString memory = QStringLiteral("/proc/self/mem");
    ASSERT_TRUE(QFileInfo(memory).isFile()) << "no memory file here";
    const QString link = folder.filePath("t128_1.bmp");
    // Reached through the link, the file must be named in the message by the link's path, not by
    // its target's.
    ASSERT_TRUE(QFile::link(memory, link));
    // Both kinds must report the failed read; to refuse the file as not regular would hide the
    // reason.
    for (const TFileKinds kinds : {fkAny, fkRegularOnly}) {
        EXPECT_EQ(MessageOfLoading(memory, kinds),
                  "Cannot read file \"/proc/self/mem\". Input/output error");
        EXPECT_EQ(MessageOfLoading(link, kinds),
                  "Cannot read file \"" + link.toStdString() + "\". Input/output error");
    }
    EXPECT_THROW(TBitmap::ReadFileData(memory), EReadError);
}

TEST_F(BitmapFile, ZeroLengthFileLoadsAsAnEmptyPicture) {
    TBitmap bitmap;
    // A picture of 3 x 3 is there first, so the empty file has to clear something.
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(3);
    bitmap.SetHeight(3);
    bitmap.LoadFromFile(Write("empty.bmp", {}));
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    // Choosing a format must not bring a picture into being: there are still no pixels, and
    // reading one gives clInvalid.
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clInvalid);
}

TEST_F(BitmapFile, RowsComeBottomUpInBlueGreenRedOrder) {
    TBmpFields fields;
    // Headers only; the rows are appended by hand below.
    fields.pixelBytes = 0;
    QByteArray data = MakeBmp(fields);
    // Bottom row first, each row padded to four bytes.
    data.append(QByteArray::fromHex("0000ff"
                                    "00ff00"
                                    "0000"));
    data.append(QByteArray::fromHex("ff0000"
                                    "ffffff"
                                    "0000"));
    TBitmap bitmap;
    bitmap.LoadFromFile(Write("tiny.bmp", data));
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    bitmap.SetPixelFormat(pf24bit);
    ASSERT_EQ(bitmap.Width(), 2);
    ASSERT_EQ(bitmap.Height(), 2);
    // The first row in the file is the bottom one, y = 1. Its bytes 00 00 ff are blue, green and
    // red, so the pixel at x = 0 is pure red.
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 1), RGBToColor(0xFF, 0, 0));
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 1), RGBToColor(0, 0xFF, 0));
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), RGBToColor(0, 0, 0xFF));
    EXPECT_EQ(bitmap.Canvas()->Pixels(1, 0), clWhite);
    // In memory the bytes keep the file's order. Six bytes are the two pixels, without the row's
    // padding.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bitmap.ScanLine(1)), 6).toHex(),
              QByteArray("0000ff00ff00"));
}

TEST_F(BitmapFile, PaletteDepthsConvertTo24Bits) {
    TBmpFields fields;
    fields.width = 8;
    fields.height = 1;
    fields.bitCount = 1;
    fields.colorsUsed = 2;
    fields.pixelBytes = 0;
    QByteArray data = MakeBmp(fields);
    // Palette entries 0 and 1 are 0x000000 and 0x010101; make the second one a colour.
    data[14 + 40 + 4] = '\x30';
    // Bytes in the palette run blue, green, red, so 30 20 10 is the colour with red 0x10, green
    // 0x20 and blue 0x30.
    data[14 + 40 + 5] = '\x20';
    data[14 + 40 + 6] = '\x10';
    // The bits of a0 are 1010 0000, highest bit leftmost, so pixels 0 and 2 take the second
    // palette entry. The other three bytes pad the row.
    data.append(QByteArray::fromHex("a0000000"));
    TBitmap bitmap;
    bitmap.LoadFromFile(Write("mono.bmp", data));
    // The loader keeps the file's depth; the conversion happens only when another format is set.
    EXPECT_EQ(bitmap.PixelFormat(), pf1bit);
    bitmap.SetPixelFormat(pf24bit);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_BGR888);
    const TColor set = RGBToColor(0x10, 0x20, 0x30);
    const std::vector<TColor> expected{set,     clBlack, set,     clBlack,
                                       clBlack, clBlack, clBlack, clBlack};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bitmap.Canvas()->Pixels(x, 0), expected[x]) << "pixel " << x;
}

// Every row must raise "Bitmap image is not valid", quickly and without a large allocation.
TEST_F(BitmapFile, HostileOrBrokenFilesAreNotValid) {
    struct Row {
        const char* name;
        QByteArray data;
    };
    // Applies one change to the valid defaults, so each row is wrong in the way its name says.
    const auto with = [](auto change) {
        TBmpFields fields;
        change(fields);
        return MakeBmp(fields);
    };
    const std::vector<Row> rows{
        {"text", "hello, world"},
        {"a PNG file", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452")},
        {"the signature alone", "BM"},
        {"headers cut short", MakeBmp({}).left(24)},
        {"RLE picture over the pixel cap", with([](TBmpFields& f) {
             // 25,000,000 pixels, above the cap of 16,777,216. Run-length data can be tiny for
             // such a size, so the file's length gives no hint.
             f.width = 5000;
             f.height = 5000;
             f.bitCount = 8;
             f.compression = 1;
             f.colorsUsed = 256;
             f.pixelBytes = 2;
         })},
        {"1-bit picture of 40000 x 40000", with([](TBmpFields& f) {
             // At one bit a pixel the rows would take 200 million bytes. The 16 present keep the
             // test file itself small.
             f.width = f.height = 40000;
             f.bitCount = 1;
             f.pixelBytes = 16;
         })},
        {"height of 2^31 - 1", with([](TBmpFields& f) {
             f.height = INT32_MAX;
             f.pixelBytes = 16;
         })},
        {"most negative height", with([](TBmpFields& f) {
             // Turning this sign within 32 bits overflows, so a loader that takes the absolute
             // value carelessly would miss it.
             f.height = INT32_MIN;
             f.pixelBytes = 16;
         })},
        {"negative width", with([](TBmpFields& f) {
             f.width = -2;
             f.pixelBytes = 16;
         })},
        {"rows missing from a 4000 x 4000 1-bit picture", with([](TBmpFields& f) {
             // 16,000,000 pixels are within the cap, so here the missing data is the reason: 4000
             // rows of 500 bytes are declared and 16 bytes are present.
             f.width = f.height = 4000;
             f.bitCount = 1;
             f.pixelBytes = 16;
         })},
        {"last row cut short", MakeBmp({}).chopped(1)},
        {"pixel offset past the end", with([](TBmpFields& f) { f.pixelOffset = 0xFFFFFFF0; })},
        {"palette of 2^32 - 1 colours", with([](TBmpFields& f) {
             // Four bytes for each claimed colour would be nearly 16 GB, and the same product in
             // 32 bits would wrap round.
             f.bitCount = 8;
             f.colorsUsed = 0xFFFFFFFF;
         })},
        {"info header of 4 GB", with([](TBmpFields& f) { f.infoSize = 0xFFFFFFFF; })},
        {"info header too small", with([](TBmpFields& f) { f.infoSize = 8; })},
        {"bit count of 0", with([](TBmpFields& f) { f.bitCount = 0; })},
        {"bit count of 7", with([](TBmpFields& f) { f.bitCount = 7; })},
        {"unknown compression", with([](TBmpFields& f) { f.compression = 99; })},
    };
    // Every row overwrites the same file, and the name in the message tells which one failed.
    for (const Row& row : rows)
        EXPECT_EQ(MessageOfLoading(Write("hostile.bmp", row.data)), "Bitmap image is not valid")
            << row.name;
    EXPECT_THROW(TBitmap().LoadFromFile(Write("text.bmp", "text")), EInvalidGraphic);
}

namespace {

// An endless stream: the given start, then the same byte for ever. It counts what is taken.
class TEndlessStream : public QIODevice {
public:
    TEndlessStream(QByteArray start, char filler)
        : FStart(std::move(start))
        , FFiller(filler) {
        // Unbuffered: what is taken is what the loader asked for.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // A sequential device has no size to ask for and cannot be moved back, so the loader has to
    // work from the headers alone.
    bool isSequential() const override { return true; }
    std::int64_t Taken() const { return FTaken; }

protected:
    // Grants every request in full, so the count is exactly what was asked for, even if the caller
    // then uses less.
    qint64 readData(char* data, qint64 maxSize) override {
        for (qint64 i = 0; i < maxSize; ++i, ++FTaken)
            data[i] = FTaken < FStart.size() ? FStart[FTaken] : FFiller;
        return maxSize;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FStart;
    char FFiller;
    qsizetype FTaken = 0;
};

} // namespace

// The read stops where the headers say the picture ends; a stream that is no bitmap, or one
// over the cap, costs only its first bytes.
TEST(BitmapStream, ReadsNoFurtherThanThePictureNeeds) {
    const auto headerOf = [](auto change) {
        TBmpFields fields;
        change(fields);
        // Set after the change, so that a row cannot ask for pixel data; the stream's filler takes
        // its place.
        fields.pixelBytes = 0;
        return MakeBmp(fields);
    };
    struct Row {
        const char* name;
        QByteArray start;
        char filler;
        bool isValid;
        // The exact count: reading one byte more fails as well as reading one less.
        std::int64_t taken;
    };
    // Two bytes are enough to refuse a wrong signature. 14 + 36 covers the file header and the
    // info header up to and including its count of colours, the last field needed to judge the
    // picture.
    const std::vector<Row> rows{
        {"zeros", {}, '\0', false, 2},
        {"random-looking bytes", QByteArray::fromHex("8f3a"), '\x5c', false, 2},
        {"the signature, then nothing useful", "BM", '\0', false, 14 + 36},
        {"a 3 x 2 picture with more after it", headerOf([](TBmpFields& f) { f.width = 3; }), '\x7f',
         true, 14 + 40 + 2 * 12},
        {"the largest 32-bit picture", headerOf([](TBmpFields& f) {
             // 4096 x 4096 is exactly the cap and must still load: 67,108,864 bytes of pixels
             // after 54 bytes of headers.
             f.width = f.height = 4096;
             f.bitCount = 32;
         }),
         '\0', true, 14 + 40 + TBitmap::MaxPixels * 4},
        {"one pixel over the cap", headerOf([](TBmpFields& f) {
             // One column more than the largest picture. It is refused on the header fields,
             // before a single pixel is read.
             f.width = 4097;
             f.height = 4096;
         }),
         '\0', false, 14 + 36},
        // Two bytes a pixel, two for each row's end and two for the picture's.
        {"run-length rows of zeros", headerOf([](TBmpFields& f) {
             // The loader reads up to a bound worked out from the size, 546 bytes here, after the
             // headers and the 1024 bytes of palette.
             f.width = f.height = 16;
             f.bitCount = 8;
             f.compression = 1;
             f.colorsUsed = 256;
         }),
         '\0', true, 14 + 40 + 1024 + 2 * (256 + 16 + 1)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TEndlessStream stream(row.start, row.filler);
        TBitmap bitmap;
        bool isValid = true;
        try {
            // Only EInvalidGraphic counts as a refusal; an exception of another type would leave
            // the loop and fail the test.
            bitmap.LoadFromStream(stream);
        } catch (const EInvalidGraphic&) {
            isValid = false;
        }
        EXPECT_EQ(isValid, row.isValid);
        EXPECT_EQ(stream.Taken(), row.taken);
    }
}

namespace {

// A stream that gives its bytes, then fails as a broken disk does.
class TFailingStream : public QIODevice {
public:
    explicit TFailingStream(QByteArray start)
        : FStart(std::move(start)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // Sequential, so the loader cannot learn from a size beforehand that the data will run out.
    bool isSequential() const override { return true; }

protected:
    // Hands out what is left, possibly less than was asked for, and fails only on the next call.
    // The loader therefore meets a short read first and has to ask again to learn that the stream
    // is broken.
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 left = FStart.size() - FAt;
        if (left == 0) {
            // Set before the failure is returned, because the expected message quotes this text.
            setErrorString(QStringLiteral("Input/output error"));
            return -1;
        }
        const qint64 given = std::min(left, maxSize);
        std::memcpy(data, FStart.constData() + FAt, static_cast<std::size_t>(given));
        FAt += given;
        return given;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FStart;
    qint64 FAt = 0;
};

// What loading from the stream ends in: the error's message, or "(loaded)".
std::string OutcomeOfLoading(QIODevice& stream) {
    try {
        TBitmap().LoadFromStream(stream);
    } catch (const Exception& error) {
        return error.Message().toStdString();
    }
    return "(loaded)";
}

} // namespace

// A failed read is never the end of the data: without data it would be an empty picture, and
// a run-length picture cut short would be valid with its rest black.
TEST(BitmapStream, FailedReadIsAnErrorWithTheStreamsReason) {
    // A 2 x 2 picture with 16 colours and no runs, so rows can add as much run-length data as they
    // want.
    TBmpFields runLength;
    runLength.bitCount = 8;
    runLength.compression = 1;
    runLength.colorsUsed = 16;
    runLength.pixelBytes = 0;
    struct Row {
        const char* name;
        QByteArray start;   // what comes before the failure
        const char* endsAs; // the outcome when the same bytes end for real
    };
    // In the last row 02 05 is two pixels of colour 5 and 00 00 ends that row. The data stops
    // there with one row unset, which is accepted when the stream truly ends.
    const std::vector<Row> rows{
        {"at the first read", {}, "(loaded)"},
        {"after the signature", "BM", "Bitmap image is not valid"},
        {"after the headers of a run-length picture", MakeBmp(runLength),
         "Bitmap image is not valid"},
        {"after a run-length picture's first row",
         MakeBmp(runLength) + QByteArray::fromHex("0205 0000"), "(loaded)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // QBuffer works on a byte array it may change, and the table is const.
        QByteArray copy = row.start;
        QBuffer ending(&copy);
        ending.open(QIODevice::ReadOnly);
        // The control run: the same bytes with a true end give the row's own outcome, so the error
        // below can come only from the failed read.
        EXPECT_EQ(OutcomeOfLoading(ending), row.endsAs);
        TFailingStream failing(row.start);
        EXPECT_EQ(OutcomeOfLoading(failing), "Stream read error. Input/output error");
    }
}

namespace {

// A 16 x 16 run-length picture whose palette's first colour is not black.
struct TRleFile {
    int bitCount = 8;
    std::uint32_t colorsUsed = 16;
    // Hexadecimal text, which MakeRle turns into bytes; spaces between the codes are skipped.
    QByteArray runs;
    std::int64_t pixelOffset = -1;
};

// Palette entry 0 below, stored blue, green, red.
const TColor FirstColour = RGBToColor(0x56, 0x34, 0x12);

// The runs follow directly after the palette, whatever pixelOffset says, so a given offset can
// point past the end of the file.
QByteArray MakeRle(const TRleFile& file) {
    TBmpFields fields;
    fields.width = fields.height = 16;
    fields.bitCount = static_cast<std::uint16_t>(file.bitCount);
    fields.compression = file.bitCount == 8 ? 1 : 2;
    fields.colorsUsed = file.colorsUsed;
    fields.pixelBytes = 0;
    fields.pixelOffset = file.pixelOffset;
    QByteArray data = MakeBmp(fields);
    // Changes the blue, green and red of palette entry 0 and leaves its fourth byte. Not being
    // black, that entry shows apart from a pixel that was set to black.
    data.replace(14 + 40, 3, QByteArray::fromHex("123456"));
    return data + QByteArray::fromHex(file.runs);
}

// The palette's entry i is i in every channel, save entry 0.
TColor Grey(int index) {
    return RGBToColor(index, index, index);
}

// The 24-bit picture, the decoder's memory holding the given byte before the load.
QImage LoadOver(const QByteArray& data, int pattern) {
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TBitmap bitmap;
    // The function passed in gets the decoder's image before the runs are decoded into it. A pixel
    // that decoding leaves alone would then show the pattern, which makes stale memory repeatable.
    bitmap.LoadFromStream(buffer, [pattern](QImage& image) {
        std::memset(image.bits(), pattern, static_cast<std::size_t>(image.sizeInBytes()));
    });
    bitmap.SetPixelFormat(pf24bit);
    return bitmap.Image();
}

} // namespace

// Pixels a run-length file leaves unset are black, or the palette's first colour when a full
// palette leaves no index for black; never what the memory held.
TEST(BitmapStream, PixelsTheFileLeavesUnsetAreDefined) {
    struct Row {
        const char* name;
        TRleFile file;
        TColor unset;
        // The pixels the file sets, rows counted from the top.
        std::function<std::optional<TColor>(int x, int y)> set;
    };
    const auto none = [](int, int) {
        return std::optional<TColor>();
    };
    const std::vector<Row> rows{
        {"end of the picture at once, 16 colours", {8, 16, "0001"}, clBlack, none},
        {"end of the picture at once, 256 colours", {8, 256, "0001"}, FirstColour, none},
        {"one row, then the end",
         {8, 16, "1005 0000 0001"},
         clBlack,
         [](int, int y) {
             // 10 05 is sixteen pixels of colour 5, one full row. Files start at the bottom, so
             // that is y = 15.
             return y == 15 ? std::optional(Grey(5)) : std::nullopt;
         }},
        {"a jump over pixels",
         {8, 256, "0402 0002 0401 0403 0001"},
         FirstColour,
         [](int x, int y) {
             // 04 02 sets x = 0 to 3 in the bottom row. 00 02 04 01 then jumps four to the right
             // and one row up, from x = 4, y = 15 to x = 8, y = 14, where 04 03 sets four pixels.
             if (y == 15 && x < 4)
                 return std::optional(Grey(2));
             if (y == 14 && x >= 8 && x < 12)
                 return std::optional(Grey(3));
             return std::optional<TColor>();
         }},
        {"cut after a row",
         {8, 16, "1007 0000"},
         clBlack,
         [](int, int y) {
             return y == 15 ? std::optional(Grey(7)) : std::nullopt;
         }},
        {"pixels offset past the end", {8, 16, "0001", 4000}, clBlack, none},
        {"4 bits, cut after a row",
         {4, 16, "1023 0000"},
         clBlack,
         [](int x, int y) {
             // With 4 bits a run alternates between the two halves of its byte: 10 23 is sixteen
             // pixels of colours 2, 3, 2, 3 and so on.
             return y == 15 ? std::optional(Grey(x % 2 == 0 ? 2 : 3)) : std::nullopt;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray data = MakeRle(row.file);
        // Loaded over two opposite patterns: a pixel that takes its value from the old memory
        // would differ between the pictures.
        const QImage overZeros = LoadOver(data, 0x00);
        const QImage overOnes = LoadOver(data, 0xFF);
        ASSERT_EQ(overZeros.size(), QSize(16, 16));
        EXPECT_EQ(overZeros, overOnes);
        TBitmap bitmap;
        QByteArray copy = data;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // Loaded once more without touching the memory, as ordinary callers do, to show that the
        // fill does not depend on the extra function.
        bitmap.LoadFromStream(buffer);
        bitmap.SetPixelFormat(pf24bit);
        EXPECT_EQ(bitmap.Image(), overZeros);
        int wrong = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const TColor expected = row.set(x, y).value_or(row.unset);
                const TColor actual = bitmap.Canvas()->Pixels(x, y);
                // Reports at most four wrong pixels of the 256, so that one broken row does not
                // flood the output.
                if (actual != expected && wrong++ < 4)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << std::hex << actual
                                  << " instead of " << expected;
            }
    }
}

// What the window uses: never waits, so anything but a regular file is not valid at once.
TEST_F(BitmapFile, RegularOnlyRefusesFifosAndDevicesWithoutWaiting) {
    const QString fifo = folder.filePath("fifo.bmp");
    // Nothing writes to this pipe, so an ordinary open for reading would wait for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString linkToFifo = folder.filePath("link-to-fifo.bmp");
    ASSERT_TRUE(QFile::link(fifo, linkToFifo));
    for (const QString& path : {fifo, linkToFifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        // On a thread of its own, so that the test can notice a load that hangs. The launch policy
        // is needed: a deferred task would not start during wait_for.
        auto message = std::async(std::launch::async, [path] {
            try {
                TBitmap().LoadFromFile(path, fkRegularOnly);
            } catch (const Exception& error) {
                return error.Message().toStdString();
            }
            return std::string("(loaded)");
        });
        if (message.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting after 10 s";
            // A writer lets the waiting open go on, so the test can end.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
            ::close(writer);
        }
        EXPECT_EQ(message.get(), "Bitmap image is not valid");
    }
    // A link to a regular file is read as the file.
    const QString picture = Write("picture.bmp", MakeBmp({}));
    // Links as such are not refused; what counts is the file behind them.
    ASSERT_TRUE(QFile::link(picture, folder.filePath("link.bmp")));
    TBitmap bitmap;
    bitmap.LoadFromFile(folder.filePath("link.bmp"), fkRegularOnly);
    EXPECT_EQ(bitmap.Width(), 2);
}

TEST(BitmapStream, ReadsFromTheCurrentPosition) {
    QByteArray data("junk");
    TBmpFields fields;
    fields.width = 3;
    // One row stored from the top down. The bitmap must report the height as 1, without the sign.
    fields.height = -1;
    data.append(MakeBmp(fields));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Skips the four bytes of "junk"; a loader that went back to the start would find no signature
    // there.
    buffer.seek(4);
    TBitmap bitmap;
    bitmap.LoadFromStream(buffer);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 1);
}

// ---- Size, format and pixels ----

TEST(Bitmap, FreshlySizedBitmapIsWhiteAndSizedOnlyOnceBothSidesAreSet) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(128);
    EXPECT_EQ(bitmap.Width(), 128);
    // The width is remembered, but with a height of 0 there are no pixels yet.
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(128);
    EXPECT_FALSE(bitmap.Empty());
    ASSERT_EQ(bitmap.Image().size(), QSize(128, 128));
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_BGR888);
    for (const auto& [x, y] : {std::pair{0, 0}, {127, 0}, {64, 64}, {0, 127}, {127, 127}})
        EXPECT_EQ(bitmap.Canvas()->Pixels(x, y), clWhite);
}

TEST(Canvas, ColoursAreBlueGreenRedBytesAndInvalidOutsideThePicture) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(4);
    bitmap.SetHeight(2);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.SetPixels(1, 1, RGBToColor(0x11, 0x22, 0x33));
    // Red is the lowest byte of a colour, so 11, 22, 33 reads as 0x00332211, while the scan line
    // holds the bytes as blue, green, red.
    EXPECT_EQ(canvas.Pixels(1, 1), 0x00332211);
    // Three bytes in, past the pixel at x = 0.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bitmap.ScanLine(1)) + 3, 3).toHex(),
              QByteArray("332211"));

    // clInvalid is no colour to draw with; the pixel turns black.
    canvas.SetPixels(2, 1, clInvalid);
    EXPECT_EQ(canvas.Pixels(2, 1), clBlack);

    for (const auto& [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 2}, {1000, 1000}}) {
        EXPECT_EQ(canvas.Pixels(x, y), clInvalid) << x << ", " << y;
        canvas.SetPixels(x, y, clBlack);
    }
    // Still white: had the writes outside been moved to the nearest pixel, the one at 1000, 1000
    // would have blackened this corner.
    EXPECT_EQ(canvas.Pixels(3, 1), clWhite);
}

TEST(Bitmap, ImageCopySharesPixelsUntilTheBitmapIsDrawnOnAgain) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    // Shares the pixels with the bitmap; drawing must then give the bitmap a copy of its own and
    // leave this picture as it was.
    const QImage shown = bitmap.Image();
    EXPECT_EQ(shown.constBits(), bitmap.Image().constBits());
    bitmap.Canvas()->SetPixels(0, 0, clBlack);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clBlack);
}

TEST(Bitmap, TwentyFourBitsKeepTheColourChannelsAndDropAlpha) {
    struct Row {
        const char* name;
        QImage::Format format;
    };
    for (const Row& row :
         {Row{"straight alpha", QImage::Format_ARGB32}, Row{"no alpha", QImage::Format_RGB32}}) {
        QImage picture(1, 1, row.format);
        // Half transparent on purpose: the expected red is still 200, neither scaled down by the
        // alpha nor mixed with a background.
        picture.setPixel(0, 0, qRgba(200, 100, 50, 128));
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&buffer, "BMP"));
        // Opened again for reading, which puts the position back at the start of the written file.
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        TBitmap bitmap;
        bitmap.LoadFromStream(buffer);
        bitmap.SetPixelFormat(pf24bit);
        EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), RGBToColor(200, 100, 50)) << row.name;
    }
}
