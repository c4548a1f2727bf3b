// nerilo-frames run as a separate program: its pictures against the engine's own passes,
// computed here with the plain reference loops, and its exits on bad input.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "sim/Ripple.h"
#include "sim/RippleReference.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The frames of one fresh run of the animation, pass 1 to passes, by the plain loops.
std::vector<QImage> ExpectedFrames(const QString& texturePath, int passes, int density) {
    RandSeed = 0;
    THeightGrid heightA{};
    THeightGrid heightB{};
    TBitmap texture;
    texture.LoadFromFile(texturePath);
    texture.SetPixelFormat(pf24bit);
    TBitmap output;
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);
    std::vector<QImage> frames{output.Image()};
    bool phase = true;
    for (int pass = 1; pass <= passes; ++pass) {
        AddDrop(heightA);
        THeightGrid& target = phase ? heightB : heightA;
        ReferenceStepWaves(phase ? heightA : heightB, target, static_cast<std::uint8_t>(density));
        ReferenceRenderFrame(target, texture, output);
        frames.push_back(output.Image().copy());
        phase = !phase;
    }
    return frames;
}

// Compares a written picture with a frame enlarged by pixel replication.
testing::AssertionResult ShowsFrame(const QString& path, const QImage& frame, int scale) {
    const QImage written = QImage(path).convertToFormat(QImage::Format_BGR888);
    if (written.size() != frame.size() * scale)
        return testing::AssertionFailure() << path.toStdString() << " has the wrong size";
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            if (written.pixel(x, y) != frame.pixel(x / scale, y / scale))
                return testing::AssertionFailure()
                       << path.toStdString() << " differs at " << x << ", " << y;
    return testing::AssertionSuccess();
}

class Frames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        QImage pattern(GridSize, GridSize, QImage::Format_RGB32);
        for (int y = 0; y < GridSize; ++y)
            for (int x = 0; x < GridSize; ++x)
                pattern.setPixel(x, y, qRgb(2 * x, 2 * y, (x * y) & 0xFF));
        texture = Path("texture.bmp");
        ASSERT_TRUE(pattern.save(texture, "BMP"));
    }

    QString Path(const QString& name) const { return QDir(folder.path()).filePath(name); }

    // No display: the tool must not need one.
    TRun Run(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(NERILO_FRAMES_PROGRAM), arguments);
        TRun run;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return run;
        run.exitCode = process.exitCode();
        run.out = process.readAllStandardOutput().toStdString();
        run.err = process.readAllStandardError().toStdString();
        return run;
    }

    QTemporaryDir folder;
    QString texture;
};

} // namespace

TEST_F(Frames, WritesTheFrameAfterTheLastPass) {
    struct Row {
        const char* name;
        QString outName;
        int passes;
        int density;
        int scale;
    };
    const std::vector<Row> rows{
        {"PNG after 40 passes", "a.png", 40, 4, 1},
        {"BMP with weak damping, enlarged 3 times", "b.bmp", 25, 8, 3},
        {"PPM with strong damping, enlarged twice", "c.ppm", 60, 1, 2},
        {"no pass writes the fresh white frame", "d.png", 0, 4, 1},
        {"density 0 keeps only the drops' edges", "e.png", 7, 0, 1},
        {"density 200 damps as 8", "f.PNG", 30, 200, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString out = Path(row.outName);
        const TRun run =
            Run({"--texture", texture, "--passes", QString::number(row.passes), "--out", out,
                 "--density", QString::number(row.density), "--scale", QString::number(row.scale)});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(
            ShowsFrame(out, ExpectedFrames(texture, row.passes, row.density).back(), row.scale));
    }
}

TEST_F(Frames, NumberedNameWritesEveryPass) {
    const TRun run =
        Run({"--texture", texture, "--passes", "4", "--out", Path("frame%03d-100%%.ppm")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<QImage> frames = ExpectedFrames(texture, 4, 4);
    for (int pass = 1; pass <= 4; ++pass)
        EXPECT_TRUE(ShowsFrame(Path(QString("frame%1-100%.ppm").arg(pass, 3, 10, QChar('0'))),
                               frames[pass], 1));
    EXPECT_EQ(QDir(folder.path()).entryList({"frame*"}).size(), 4);
}

TEST_F(Frames, DefaultsAreDensityFourAndNoEnlargement) {
    const QString out = Path("default.png");
    ASSERT_EQ(Run({"--out", out, "--passes", "12", "--texture", texture}).exitCode, 0);
    EXPECT_TRUE(ShowsFrame(out, ExpectedFrames(texture, 12, 4).back(), 1));
}

TEST_F(Frames, HelpExplainsTheOptions) {
    const TRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word :
         {"Usage: nerilo-frames", "--texture", "--passes", "--out", "--density", "--scale", "%d"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

TEST_F(Frames, BadArgumentsExitTwoWithTheUsage) {
    struct Row {
        const char* name;
        QStringList arguments; // after --texture FILE
        const char* complaint;
    };
    const std::vector<Row> rows{
        {"value missing", {"--out", "x.png", "--passes"}, "--passes needs a value"},
        {"passes not a number", {"--out", "x.png", "--passes", "ten"}, "whole number"},
        {"passes with trailing text", {"--out", "x.png", "--passes", "5x"}, "whole number"},
        {"passes empty", {"--out", "x.png", "--passes", ""}, "whole number"},
        {"passes beyond int", {"--out", "x.png", "--passes", "99999999999"}, "whole number"},
        {"negative passes", {"--out", "x.png", "--passes", "-1"}, "at least 0"},
        {"density above 255", {"--out", "x.png", "--passes", "1", "--density", "256"}, "0 .. 255"},
        {"negative density", {"--out", "x.png", "--passes", "1", "--density", "-1"}, "0 .. 255"},
        {"scale 0", {"--out", "x.png", "--passes", "1", "--scale", "0"}, "1 .. 16"},
        {"scale 17", {"--out", "x.png", "--passes", "1", "--scale", "17"}, "1 .. 16"},
        {"unknown extension", {"--out", "x.jpg", "--passes", "1"}, ".png, .bmp or .ppm"},
        {"no extension", {"--out", "frames", "--passes", "1"}, ".png, .bmp or .ppm"},
        {"two numbers in the name", {"--out", "f%d-%d.png", "--passes", "1"}, "one %d"},
        {"another conversion", {"--out", "f%s.png", "--passes", "1"}, "one %d"},
        {"unknown option", {"--out", "x.png", "--passes", "1", "--speed", "2"}, "--speed"},
        {"no output", {"--passes", "1"}, "are needed"},
        {"no passes", {"--out", "x.png"}, "are needed"},
    };
    for (const Row& row : rows) {
        const TRun run = Run(QStringList{"--texture", texture} + row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_NE(run.err.find(row.complaint), std::string::npos) << row.name << ": " << run.err;
        EXPECT_NE(run.err.find("Usage:"), std::string::npos) << row.name;
    }
    EXPECT_TRUE(QDir(folder.path()).entryList({"x.*", "f*"}).isEmpty());
}

TEST_F(Frames, UnloadableTextureOrUnwritableOutputExitsOne) {
    QFile text(Path("text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const QString missing = Path("missing.bmp");
    const QString unwritable = Path("no-such-folder/out.png");
    struct Row {
        const char* name;
        QString texture;
        QString out;
        std::string message;
    };
    const std::vector<Row> rows{
        {"texture missing", missing, Path("x.png"),
         "nerilo-frames: Cannot open file \"" + missing.toStdString() +
             "\". No such file or directory.\n"},
        {"texture not a bitmap", Path("text.bmp"), Path("x.png"),
         "nerilo-frames: Bitmap image is not valid.\n"},
        {"output folder missing", texture, unwritable,
         "nerilo-frames: Cannot create file \"" + unwritable.toStdString() +
             "\". No such file or directory.\n"},
    };
    for (const Row& row : rows) {
        const TRun run = Run({"--texture", row.texture, "--passes", "3", "--out", row.out});
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, row.message) << row.name;
    }
    EXPECT_FALSE(QFileInfo::exists(Path("x.png")));
}

TEST_F(Frames, EmptyTextureRendersBlack) {
    QFile empty(Path("empty.bmp"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    const QString out = Path("black.png");
    ASSERT_EQ(Run({"--texture", Path("empty.bmp"), "--passes", "2", "--out", out}).exitCode, 0);
    const QImage written(out);
    ASSERT_EQ(written.size(), QSize(GridSize, GridSize));
    EXPECT_EQ(written.pixel(64, 64), qRgb(0, 0, 0));
    EXPECT_EQ(written.pixel(0, 64), qRgb(255, 255, 255));
}
