// nerilo-frames run as a separate program: its pictures against the engine's own passes,
// computed here with the plain reference loops, and its exits on bad input.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "sim/Ripple.h"
#include "sim/RippleReference.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace nerilo;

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

// A run of the tool started by hand, for what QProcess cannot give: arguments that are not
// text, a file-size limit, a pipe as standard input, and the peak memory of the child.
struct TSpawn {
    std::vector<QByteArray> arguments; // after the program's name
    QString directory;                 // the child's current directory
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Writes the child's standard input until the write fails; none: /dev/null.
    std::function<void(int descriptor)> feed;
    // The child is killed when its resident memory grows past this.
    std::int64_t memoryCapKb = 4 << 20;
};

struct TSpawned {
    int exitCode = -1; // -1: killed or crashed
    bool isOverCap = false;
    std::int64_t peakKb = 0;
    std::string err;
};

std::string ReadText(const QString& path) {
    std::ifstream file(path.toStdString());
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::int64_t ResidentKb(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    std::int64_t size = 0;
    std::int64_t resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

TSpawned Spawn(const TSpawn& spawn) {
    std::vector<QByteArray> arguments{NERILO_FRAMES_PROGRAM};
    arguments.insert(arguments.end(), spawn.arguments.begin(), spawn.arguments.end());
    std::vector<char*> argv;
    for (QByteArray& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const QByteArray directory = QFile::encodeName(spawn.directory);
    const QTemporaryDir errFolder;
    const QByteArray errPath = QFile::encodeName(errFolder.filePath("err.txt"));
    int input[2] = {-1, -1};
    if (spawn.feed && ::pipe(input) != 0)
        return {};
    // The feeding thread sees a closed pipe as an error rather than a signal.
    std::signal(SIGPIPE, SIG_IGN);

    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only calls that are safe between fork and exec.
        std::signal(SIGPIPE, SIG_DFL);
        const int in = spawn.feed ? input[0] : ::open("/dev/null", O_RDONLY);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = ::open("/dev/null", O_WRONLY);
        const rlimit limit{spawn.fileSizeLimit, spawn.fileSizeLimit};
        if (in < 0 || err < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0 || ::chdir(directory.constData()) != 0 ||
            ::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(127);
        if (spawn.feed)
            ::close(input[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::thread feeder;
    if (spawn.feed) {
        ::close(input[0]);
        feeder = std::thread([&spawn, descriptor = input[1]] {
            spawn.feed(descriptor);
            ::close(descriptor);
        });
    }
    TSpawned spawned;
    int status = 0;
    rusage usage{};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        const bool isLate = std::chrono::steady_clock::now() > deadline;
        if (ResidentKb(pid) > spawn.memoryCapKb || isLate) {
            spawned.isOverCap = !isLate;
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (feeder.joinable())
        feeder.join();
    if (WIFEXITED(status))
        spawned.exitCode = WEXITSTATUS(status);
    spawned.peakKb = usage.ru_maxrss;
    spawned.err = ReadText(QFile::decodeName(errPath));
    return spawned;
}

// Writes bytes to the pipe until its reader goes away.
void FeedEndlessly(int descriptor, const QByteArray& start, char (*byteAt)(std::uint64_t)) {
    if (::write(descriptor, start.constData(), static_cast<std::size_t>(start.size())) < 0)
        return;
    std::vector<char> piece(1 << 16);
    for (std::uint64_t at = 0;; at += piece.size()) {
        for (std::size_t i = 0; i < piece.size(); ++i)
            piece[i] = byteAt(at + i);
        if (::write(descriptor, piece.data(), piece.size()) < 0)
            return;
    }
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

    // No display: the tool must not need one. extra: variables set for this run.
    TRun Run(const QStringList& arguments, const QProcessEnvironment& extra = {}) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        environment.remove("QT_QPA_PLATFORM");
        environment.insert(extra);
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

TEST_F(Frames, ValuesMayFollowAnEqualsSign) {
    struct Row {
        const char* name;
        QStringList arguments; // the output's name is added
        int passes;
        int density;
        int scale;
    };
    const std::vector<Row> rows{
        {"every value after =",
         {"--texture=" + texture, "--passes=9", "--density=6", "--scale=2"},
         9,
         6,
         2},
        {"= and separate values mixed",
         {"--texture", texture, "--passes=4", "--scale", "3"},
         4,
         4,
         3},
        {"the last of a repeated option",
         {"--texture=" + texture, "--passes=2", "--passes=7"},
         7,
         4,
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString out = Path("equals.png");
        const TRun run = Run(row.arguments + QStringList{"--out=" + out});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(
            ShowsFrame(out, ExpectedFrames(texture, row.passes, row.density).back(), row.scale));
        QFile::remove(out);
    }
}

TEST_F(Frames, VersionIsTheProjects) {
    const TRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "nerilo-frames " NERILO_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// The tool's own texts in the user's language; the errors of loading and writing, which the
// program shares, keep their words.
TEST_F(Frames, SpeaksGermanInAGermanLocale) {
    QProcessEnvironment german;
    german.insert("LANGUAGE", "de");
    german.insert("LANG", "de_DE.UTF-8");
    german.remove("LC_ALL");
    german.remove("LC_MESSAGES");
    const TRun help = Run({"--help"}, german);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Aufruf: nerilo-frames --texture DATEI"), std::string::npos)
        << help.out;
    const TRun bad = Run({"--texture", texture, "--passes", "zehn", "--out", "x.png"}, german);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--passes braucht eine ganze Zahl, nicht „zehn“"), std::string::npos)
        << bad.err;
    QFile text(Path("text.bmp"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const TRun broken =
        Run({"--texture", Path("text.bmp"), "--passes", "1", "--out", Path("x.png")}, german);
    EXPECT_EQ(broken.exitCode, 1);
    // Where the German locale is not generated, Qt 6.8 first warns that it fell back to C.UTF-8;
    // the tool's own message is the last line either way.
    const std::string& err = broken.err;
    const std::size_t lastLine = err.size() < 2 ? 0 : err.find_last_of('\n', err.size() - 2) + 1;
    EXPECT_EQ(err.substr(lastLine), "nerilo-frames: Bitmap image is not valid.\n") << err;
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
        {"passes empty after =", {"--out", "x.png", "--passes="}, "whole number"},
        {"unknown option with a value",
         {"--out", "x.png", "--passes", "1", "--speed=2"},
         "unknown argument: --speed=2"},
        {"an argument that is no option",
         {"--out", "x.png", "--passes", "1", "extra"},
         "unknown argument: extra"},
        {"a value for --version", {"--out", "x.png", "--passes", "1", "--version=2"}, "--version"},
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
        // Its first read fails, as a failing disk's does: not an empty texture.
        {"texture whose read fails", "/proc/self/mem", Path("x.png"),
         "nerilo-frames: Cannot read file \"/proc/self/mem\". Input/output error.\n"},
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

// The old file must survive a write that fails, and the reason must be the system's.
TEST_F(Frames, FailedWriteKeepsThePreviousFileAndNamesTheReason) {
    const QString full = Path("full.png");
    const bool hasFullDevice = QFile::link("/dev/full", full);
    struct Row {
        const char* name;
        QString out;
        QString kept; // the file an earlier run wrote, which must stay as it was
        rlim_t fileSizeLimit;
        const char* reason;
    };
    std::vector<Row> rows{
        {"BMP over the file-size limit", "o.bmp", "o.bmp", 1024, "File too large"},
        {"PNG over the file-size limit", "o.png", "o.png", 1024, "File too large"},
        {"numbered names over the file-size limit", "f%d.png", "f1.png", 1024, "File too large"},
    };
    if (hasFullDevice)
        rows.push_back({"a full device", "full.png", "", RLIM_INFINITY, "No space left on device"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray before;
        if (!row.kept.isEmpty()) {
            ASSERT_EQ(Run({"--texture", texture, "--passes", "5", "--out", Path(row.out)}).exitCode,
                      0);
            QFile kept(Path(row.kept));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            before = kept.readAll();
            ASSERT_GT(before.size(), 1024) << "a frame that fits the limit proves nothing";
        }
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);
        TSpawn spawn;
        spawn.arguments = {"--texture", "texture.bmp", "--passes",
                           "9",         "--out",       QFile::encodeName(row.out)};
        spawn.directory = folder.path();
        spawn.fileSizeLimit = row.fileSizeLimit;
        const TSpawned run = Spawn(spawn);
        const QString failed = Path(QString(row.out).replace("%d", "1"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "nerilo-frames: Cannot create file \"" + failed.toStdString() + "\". " +
                               row.reason + ".\n");
        // Nothing partial beside it either.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), filesBefore);
        if (!row.kept.isEmpty()) {
            QFile kept(Path(row.kept));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_TRUE(kept.readAll() == before) << "the previous file changed";
        }
    }
    if (!hasFullDevice)
        GTEST_SKIP() << "no /dev/full here: the full device was left out";
}

TEST_F(Frames, ArgumentsAreTakenAsGiven) {
    ASSERT_TRUE(QFile::copy(texture, Path("--help")));
    struct Row {
        const char* name;
        std::vector<QByteArray> arguments;
        int exitCode;
        const char* complaint; // in the error output; nullptr: none
        QStringList written;
    };
    const std::vector<Row> rows{
        {"output name not in UTF-8",
         {"--texture", "texture.bmp", "--passes", "1", "--out", "bad\xFFout.png"},
         2,
         "--out needs a file name in valid UTF-8, not \"bad\\xFFout.png\"",
         {}},
        {"texture name not in UTF-8",
         {"--texture", "texture\xC3.bmp", "--passes", "1", "--out", "x.png"},
         2,
         "--texture needs a file name in valid UTF-8",
         {}},
        {"--help as the texture's name",
         {"--texture", "--help", "--passes", "2", "--out", "help.png"},
         0,
         nullptr,
         {"help.png"}},
        {"-h as the number of passes",
         {"--texture", "texture.bmp", "--passes", "-h", "--out", "x.png"},
         2,
         "--passes needs a whole number, not \"-h\"",
         {}},
        {"numbered name with no pass",
         {"--texture", "texture.bmp", "--passes", "0", "--out", "frame%03d.png"},
         0,
         nullptr,
         {"frame000.png"}},
    };
    const QStringList given = QDir(folder.path()).entryList(QDir::Files);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSpawn spawn;
        spawn.arguments = row.arguments;
        spawn.directory = folder.path();
        const TSpawned run = Spawn(spawn);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.complaint) {
            EXPECT_NE(run.err.find(row.complaint), std::string::npos) << run.err;
        }
        QStringList written = QDir(folder.path()).entryList(QDir::Files);
        for (const QString& name : given)
            written.removeOne(name);
        EXPECT_EQ(written, row.written);
        for (const QString& name : written)
            EXPECT_TRUE(ShowsFrame(Path(name),
                                   ExpectedFrames(texture, row.arguments[3].toInt(), 4).back(), 1));
        for (const QString& name : written)
            QFile::remove(Path(name));
    }
}

// A pipe whose reader has gone is a failed write with its reason, not a silent death by signal.
TEST_F(Frames, PipeWhoseReaderWentAwayIsAFailedWrite) {
    const QString fifo = Path("out.ppm");
    const QByteArray fifoName = QFile::encodeName(fifo);
    ASSERT_EQ(::mkfifo(fifoName.constData(), 0600), 0);
    // Opened before the tool starts, so that its open does not wait, and closed in the tool, which
    // would otherwise be a reader itself; it takes the first bytes and goes while the tool still
    // has most of the 12 MB frame to write.
    const int reader = ::open(fifoName.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::thread leaving([reader] {
        pollfd ready{reader, POLLIN, 0};
        char first[16];
        if (::poll(&ready, 1, 60000) == 1)
            (void)!::read(reader, first, sizeof first);
        ::close(reader);
    });
    TSpawn spawn;
    spawn.arguments = {"--texture", "texture.bmp", "--passes", "1",
                       "--out",     "out.ppm",     "--scale",  "16"};
    spawn.directory = folder.path();
    const TSpawned run = Spawn(spawn);
    leaving.join();
    EXPECT_EQ(run.exitCode, 1) << "killed by a signal, or the write did not fail";
    EXPECT_EQ(run.err,
              "nerilo-frames: Cannot create file \"" + fifo.toStdString() + "\". Broken pipe.\n");
}

// The texture comes through a pipe whose writer the shell starts, as with <(cat t.bmp).
TEST_F(Frames, ReadsTheTextureFromAPipe) {
    QProcess shell;
    shell.start("bash", {"-c", "exec \"$0\" --texture <(cat \"$1\") --passes 6 --out \"$2\"",
                         NERILO_FRAMES_PROGRAM, texture, Path("piped.png")});
    ASSERT_TRUE(shell.waitForFinished(60000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    EXPECT_TRUE(ShowsFrame(Path("piped.png"), ExpectedFrames(texture, 6, 4).back(), 1));
}

// Endless input costs no more memory than the largest picture the loader accepts: a stream
// that is no bitmap is refused after its first bytes, and a bitmap's header bounds the read.
// The worst cases of that bound are the ones docs/internals.md gives: the file's bytes, the
// picture and, for one row of 16,777,216 pixels, the decoder's own copy of that row, 64 MB each.
TEST_F(Frames, EndlessTextureStreamsCostBoundedMemory) {
    TSpawn plain;
    plain.arguments = {"--texture", "texture.bmp", "--passes", "1", "--out", "plain.png"};
    plain.directory = folder.path();
    const TSpawned baseline = Spawn(plain);
    ASSERT_EQ(baseline.exitCode, 0) << baseline.err;

    // The headers of a picture of the given size, its rows to follow; a palette of 256 zeros
    // below 16 bits.
    const auto header = [](std::uint32_t width, std::uint32_t height, std::uint16_t bitCount = 32,
                           std::uint32_t compression = 0) {
        const bool hasPalette = bitCount <= 8;
        QByteArray data("BM");
        const auto put = [&data](std::uint32_t value, int size) {
            for (int i = 0; i < size; ++i)
                data.append(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        put(0, 4);
        put(0, 4);
        put(hasPalette ? 54 + 1024 : 54, 4);
        put(40, 4);
        put(width, 4);
        put(height, 4);
        put(1, 2);
        put(bitCount, 2);
        put(compression, 4);
        put(0, 4);
        put(0, 4);
        put(0, 4);
        put(hasPalette ? 256 : 0, 4);
        put(0, 4);
        if (hasPalette)
            data.append(QByteArray(1024, '\0'));
        return data;
    };
    // A file of 1,080 bytes whose one run-length code ends the picture at once: every pixel is
    // the palette's first colour.
    constexpr std::uint32_t mostPixels = 16'777'216;
    QFile claim(Path("claim.bmp"));
    ASSERT_TRUE(claim.open(QIODevice::WriteOnly));
    claim.write(header(1, mostPixels, 8, 1) + QByteArray::fromHex("0001"));
    claim.close();
    // A fixed pseudo-random sequence; it does not start with "BM".
    const auto noise = [](std::uint64_t at) {
        std::uint64_t x = (at + 1) * 0x9E3779B97F4A7C15u;
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9u;
        return static_cast<char>(x >> 56);
    };
    const auto zero = [](std::uint64_t) {
        return '\0';
    };
    // The figures of the optimised build; under AddressSanitizer every block has its shadow and
    // freed ones stay in quarantine.
    const auto loaded = [](std::int64_t megabytes) -> std::int64_t {
#if defined(__SANITIZE_ADDRESS__)
        return std::max<std::int64_t>(megabytes, 768) << 10;
#else
        return megabytes << 10;
#endif
    };
    struct Row {
        const char* name;
        QByteArray texture; // the file to read; empty: the pipe on standard input
        QByteArray start;   // what the pipe begins with
        char (*byteAt)(std::uint64_t);
        int exitCode;
        std::int64_t extraKb; // the most the peak may lie above a run over a small texture
    };
    const std::vector<Row> rows{
        {"the zero device", "/dev/zero", {}, nullptr, 1, 16 << 10},
        {"random bytes", {}, {}, +noise, 1, 16 << 10},
        {"a picture over the pixel cap", {}, header(4097, 4096), +noise, 1, 16 << 10},
        // Read as far as their rows go, decoded and converted.
        {"the largest square accepted", {}, header(4096, 4096), +zero, 0, loaded(136)},
        {"one column of the most pixels", {}, header(1, mostPixels), +zero, 0, loaded(136)},
        {"one row of the most pixels", {}, header(mostPixels, 1), +zero, 0, loaded(200)},
        {"a small run-length file claiming the most pixels",
         "claim.bmp",
         {},
         nullptr,
         0,
         loaded(136)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TSpawn spawn;
        spawn.arguments = {"--texture", row.texture.isEmpty() ? "/dev/stdin" : row.texture,
                           "--passes",  "1",
                           "--out",     "x.png"};
        spawn.directory = folder.path();
        if (row.byteAt)
            spawn.feed = [&row](int descriptor) {
                FeedEndlessly(descriptor, row.start, row.byteAt);
            };
        spawn.memoryCapKb = baseline.peakKb + row.extraKb;
        const TSpawned run = Spawn(spawn);
        EXPECT_FALSE(run.isOverCap) << "still reading, killed";
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err;
        if (row.exitCode == 1) {
            EXPECT_EQ(run.err, "nerilo-frames: Bitmap image is not valid.\n");
        }
        EXPECT_LE(run.peakKb, spawn.memoryCapKb);
        RecordProperty(std::string(row.name) + " peak KiB", std::to_string(run.peakKb));
        QFile::remove(Path("x.png"));
    }
    RecordProperty("baseline peak KiB", std::to_string(baseline.peakKb));
}
