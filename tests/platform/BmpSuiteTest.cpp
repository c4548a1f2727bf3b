// The texture loader over the shared BMP suite: good files decode to their renderings,
// questionable and bad ones either decode or raise the clean error, never anything else.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

using namespace nerilo;

namespace {

const QString SuiteFolder = QStringLiteral(NERILO_SHARED_DIR "/bmpsuite");

std::map<QString, QString> ReadManifest() {
    std::map<QString, QString> renderings;
    QFile manifest(SuiteFolder + "/manifest.tsv");
    if (!manifest.open(QIODevice::ReadOnly))
        return renderings;
    for (const QByteArray& line : manifest.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split('\t');
        if (fields.size() == 2)
            renderings[QString::fromUtf8(fields[0])] = QString::fromUtf8(fields[1]);
    }
    return renderings;
}

QStringList FilesOf(const QString& folder) {
    return QDir(SuiteFolder + "/" + folder).entryList({"*.bmp"}, QDir::Files, QDir::Name);
}

// The file as the program loads it, converted to 24 bits, or a null image when it is not valid.
QImage Load(const QString& path) {
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile(path);
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Bitmap image is not valid"));
        return {};
    }
    EXPECT_FALSE(bitmap.Empty());
    bitmap.SetPixelFormat(pf24bit);
    return bitmap.Image();
}

// The same over a decoder's image whose memory holds a pattern before the load.
QImage LoadOverPattern(const QString& path, std::uint8_t pattern) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    TBitmap bitmap;
    bitmap.LoadFromStream(file, [pattern](QImage& image) {
        std::memset(image.bits(), pattern, static_cast<std::size_t>(image.sizeInBytes()));
    });
    bitmap.SetPixelFormat(pf24bit);
    return bitmap.Image();
}

// Decodes the file the way the program does; true when it decoded. A decoded picture must
// not depend on what the decoder's memory held: every pixel is compared with two loads over
// patterns, which also makes a read of a pixel the file never set show under memcheck.
bool LoadsOrIsNotValid(const QString& path) {
    const QImage loaded = Load(path);
    if (loaded.isNull())
        return false;
    for (const std::uint8_t pattern : {0x00, 0xA5}) {
        const QImage overPattern = LoadOverPattern(path, pattern);
        EXPECT_EQ(overPattern.size(), loaded.size());
        bool isSame = overPattern.size() == loaded.size();
        for (int y = 0; isSame && y < loaded.height(); ++y)
            isSame = std::memcmp(loaded.constScanLine(y), overPattern.constScanLine(y),
                                 static_cast<std::size_t>(3 * loaded.width())) == 0;
        EXPECT_TRUE(isSame) << "the picture differs over a decoder image filled with "
                            << int{pattern};
    }
    return true;
}

class BmpSuite : public testing::Test {
protected:
    void SetUp() override {
        if (!QDir(SuiteFolder).exists())
            GTEST_SKIP() << "BMP suite not found under NERILO_SHARED_DIR (" << NERILO_SHARED_DIR
                         << "); skipping";
    }
};

} // namespace

TEST_F(BmpSuite, GoodFilesDecodeToTheirRenderings) {
    const std::map<QString, QString> renderings = ReadManifest();
    const QStringList files = FilesOf("g");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        const QString key = "g/" + name;
        SCOPED_TRACE(key.toStdString());
        ASSERT_TRUE(renderings.count(key)) << "no rendering listed";
        TBitmap bitmap;
        ASSERT_NO_THROW(bitmap.LoadFromFile(SuiteFolder + "/" + key));
        bitmap.SetPixelFormat(pf24bit);
        const QImage expected =
            QImage(SuiteFolder + "/" + renderings.at(key)).convertToFormat(QImage::Format_BGR888);
        ASSERT_FALSE(expected.isNull());
        ASSERT_EQ(bitmap.Image().size(), expected.size());
        // 5- and 6-bit channels may be widened to 8 bits in more than one way.
        const int tolerance = name.startsWith("rgb16") ? 8 : 0;
        int worst = 0;
        for (int y = 0; y < expected.height(); ++y) {
            const std::uint8_t* decoded = bitmap.ScanLine(y);
            const std::uint8_t* reference = expected.constScanLine(y);
            for (int i = 0; i < 3 * expected.width(); ++i)
                worst = std::max(worst, std::abs(decoded[i] - reference[i]));
        }
        EXPECT_LE(worst, tolerance);
    }
}

TEST_F(BmpSuite, QuestionableFilesDecodeOrAreNotValid) {
    int decoded = 0;
    const QStringList files = FilesOf("q");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        decoded += LoadsOrIsNotValid(SuiteFolder + "/q/" + name);
    }
    RecordProperty("decoded", decoded);
}

TEST_F(BmpSuite, BadFilesDecodeOrAreNotValid) {
    int decoded = 0;
    const QStringList files = FilesOf("b");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        decoded += LoadsOrIsNotValid(SuiteFolder + "/b/" + name);
    }
    RecordProperty("decoded", decoded);
    // Files whose rows the file cannot hold are refused before decoding.
    EXPECT_FALSE(LoadsOrIsNotValid(SuiteFolder + "/b/shortfile.bmp"));
    EXPECT_FALSE(LoadsOrIsNotValid(SuiteFolder + "/b/reallybig.bmp"));
}
