// The real program on a real X server, driven by real input, judged by screenshots.

#include "tests/e2e/Desktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

constexpr int WindowTimeoutMs = 30000;
constexpr int AnimationTimeoutMs = 20000;
const QRect Picture(0, 0, 512, 512);
// Button1's centre in the client area.
const QString ButtonX = QStringLiteral("555");
const QString ButtonY = QStringLiteral("20");
// The density box at (518, 56) with its client area 2 pixels in: the text left of the button
// panel, above the gauge, and the middles of the up-down's arrows, at (2, 1) of the panel at
// (52, 0) of the client area, 16 x 17.
const QRect DensityText(520, 58, 50, 16);
const QPoint DensityUp(582, 63);
const QPoint DensityDown(582, 71);

bool IsBlockwise(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != picture.pixel(x & ~3, y & ~3))
                return false;
    return true;
}

// The picture's outermost rows and columns of blocks: 4 screen pixels each.
bool HasWhiteFrame(const QImage& picture) {
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool onFrame =
                x < 4 || y < 4 || x >= picture.width() - 4 || y >= picture.height() - 4;
            if (onFrame && picture.pixel(x, y) != qRgb(255, 255, 255))
                return false;
        }
    return true;
}

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        desktop = std::make_unique<Desktop>();
        ASSERT_TRUE(desktop->Ready()) << desktop->Failure().toStdString();
    }

    // Starts the program and waits for its main window.
    void Start(bool withTexture, const QProcessEnvironment& extra = {}) {
        program = std::make_unique<Program>(*desktop, withTexture, extra);
        window = desktop->WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
        ASSERT_FALSE(window.isEmpty()) << "no window named Nerilo";
    }

    QImage Shot() const { return desktop->Screenshot(window).copy(Picture); }

    void ClickButton1() const {
        desktop->Run(QStringLiteral("xdotool"),
                     {"mousemove", "--window", window, ButtonX, ButtonY, "click", "1"});
    }
    void Key(const QString& key) const { desktop->Run(QStringLiteral("xdotool"), {"key", key}); }

    // Clicks the close button on the window manager's frame: the rightmost button of its title
    // bar in openbox's default theme, 11 pixels in from the frame's right edge and 9 down.
    bool ClickCloseButton() const {
        const QString tree = QString::fromLatin1(
            desktop->Run(QStringLiteral("xwininfo"), {"-tree", "-id", window}).output);
        const QRegularExpressionMatch parent =
            QRegularExpression(QStringLiteral("Parent window id: (0x[0-9a-f]+)")).match(tree);
        if (!parent.hasMatch())
            return false;
        const QString frame = QString::fromLatin1(
            desktop->Run(QStringLiteral("xwininfo"), {"-id", parent.captured(1)}).output);
        const auto field = [&frame](const char* name) {
            const QRegularExpressionMatch match =
                QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)"))
                    .match(frame);
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        const int left = field("Absolute upper-left X");
        const int top = field("Absolute upper-left Y");
        const int width = field("Width");
        if (left < 0 || top < 0 || width <= 0)
            return false;
        desktop->Run(QStringLiteral("xdotool"),
                     {"mousemove", QString::number(left + width - 11), QString::number(top + 9)});
        // openbox arms a title-bar button when the pointer enters it, before the press.
        QThread::msleep(200);
        desktop->Run(QStringLiteral("xdotool"), {"click", "1"});
        return true;
    }

    // Waits until the picture changes between two screenshots; the later one in latest.
    bool Animates(QImage* latest = nullptr) const {
        QImage previous = Shot();
        return WaitUntil(
            [&] {
                const QImage next = Shot();
                const bool changed = !next.isNull() && !previous.isNull() && next != previous;
                previous = next;
                if (changed && latest)
                    *latest = next;
                return changed;
            },
            AnimationTimeoutMs, 100);
    }

    void ClickAt(const QPoint& point) const {
        desktop->Run(QStringLiteral("xdotool"),
                     {"mousemove", "--window", window, QString::number(point.x()),
                      QString::number(point.y()), "click", "1"});
    }

    QImage DensityShot() const { return desktop->Screenshot(window).copy(DensityText); }

    // The looks of the density box with the number typed in and all of it selected, as a step
    // leaves it: every phase of the blinking caret that shows within a second and a half.
    QList<QImage> TypedLooks(const QString& number) const {
        ClickAt(DensityText.center());
        Key(QStringLiteral("ctrl+a"));
        Key(number);
        Key(QStringLiteral("ctrl+a"));
        QList<QImage> looks;
        for (int sample = 0; sample < 15; ++sample) {
            const QImage look = DensityShot();
            if (!look.isNull() && !looks.contains(look))
                looks.push_back(look);
            QThread::msleep(100);
        }
        return looks;
    }

    // Waits until the density box looks like one of the given looks.
    bool Shows(const QList<QImage>& looks) const {
        return WaitUntil([&] { return looks.contains(DensityShot()); }, 5000);
    }

    // Waits until two screenshots some time apart are equal.
    bool Settles() const {
        return WaitUntil(
            [&] {
                const QImage before = Shot();
                QThread::msleep(300);
                return !before.isNull() && Shot() == before;
            },
            AnimationTimeoutMs, 10);
    }

    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Program> program;
    QString window;
};

} // namespace

TEST_F(EndToEnd, WindowHasItsCaptionAndClientArea) {
    Start(true);
    const CommandResult name = desktop->Run(QStringLiteral("xdotool"), {"getwindowname", window});
    EXPECT_EQ(name.output.trimmed(), QByteArray("Nerilo"));
    EXPECT_EQ(desktop->Screenshot(window).size(), QSize(597, 514));
    const CommandResult geometry =
        desktop->Run(QStringLiteral("xdotool"), {"getwindowgeometry", window});
    EXPECT_TRUE(geometry.output.contains("Geometry: 597x514")) << geometry.output.toStdString();
}

TEST_F(EndToEnd, ClickAnimatesRipplesAndAKeyStopsThem) {
    Start(true);
    ClickButton1();
    QImage frame;
    ASSERT_TRUE(Animates(&frame)) << "the picture never changed";
    EXPECT_TRUE(IsBlockwise(frame)) << "not 4 x 4 blocks of one colour";
    EXPECT_TRUE(HasWhiteFrame(frame));
    ASSERT_TRUE(Animates()) << "the picture stopped changing on its own";

    Key(QStringLiteral("a"));
    ASSERT_TRUE(Settles()) << "the picture kept changing after a key";
    const QImage stopped = Shot();
    QThread::msleep(500);
    EXPECT_EQ(Shot(), stopped);
    EXPECT_TRUE(IsBlockwise(stopped));
}

TEST_F(EndToEnd, DensityArrowsStepToTheBoundsAndStopThere) {
    Start(true);
    std::map<int, QList<QImage>> looks;
    for (int number = 1; number <= 8; ++number) {
        looks[number] = TypedLooks(QString::number(number));
        ASSERT_FALSE(looks[number].isEmpty());
    }
    for (int number = 1; number < 8; ++number)
        for (const QImage& look : looks[number + 1])
            ASSERT_FALSE(looks[number].contains(look)) << number << " looks like the next one";

    TypedLooks(QStringLiteral("4"));
    for (const int expected : {5, 6, 7, 8, 8, 8}) {
        ClickAt(DensityUp);
        EXPECT_TRUE(Shows(looks[expected])) << "up to " << expected;
    }
    for (const int expected : {7, 6, 5, 4, 3, 2, 1, 1}) {
        ClickAt(DensityDown);
        EXPECT_TRUE(Shows(looks[expected])) << "down to " << expected;
    }
}

TEST_F(EndToEnd, DensityArrowDuringARunStepsAndTheRunGoesOn) {
    Start(true);
    const QList<QImage> five = TypedLooks(QStringLiteral("5"));
    TypedLooks(QStringLiteral("4"));
    ClickButton1();
    ASSERT_TRUE(Animates());
    ClickAt(DensityUp);
    EXPECT_TRUE(Shows(five));
    EXPECT_TRUE(Animates()) << "the click stopped the run";
}

TEST_F(EndToEnd, UpKeyInTheDensityBoxDuringARunStepsAndStopsIt) {
    Start(true);
    const QList<QImage> five = TypedLooks(QStringLiteral("5"));
    TypedLooks(QStringLiteral("4"));
    ClickButton1();
    ASSERT_TRUE(Animates());
    // A click in the box moves the focus there; the run goes on.
    ClickAt(DensityText.center());
    ASSERT_TRUE(Animates()) << "the click in the box stopped the run";
    Key(QStringLiteral("Up"));
    EXPECT_TRUE(Shows(five));
    EXPECT_TRUE(Settles()) << "the picture kept changing after the key";
}

TEST_F(EndToEnd, CloseDuringARunWaitsForTheNextKey) {
    Start(true);
    ClickButton1();
    ASSERT_TRUE(Animates());
    ASSERT_TRUE(ClickCloseButton()) << "no window manager frame";
    QThread::msleep(300);
    EXPECT_EQ(program->Process().state(), QProcess::Running);
    EXPECT_TRUE(Animates()) << "the run ended with the close request";

    Key(QStringLiteral("a"));
    ASSERT_TRUE(program->Process().waitForFinished(AnimationTimeoutMs)) << "still running";
    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->Process().exitCode(), 0);
}

TEST_F(EndToEnd, MissingTextureShowsTheErrorAndTheWindowWorksAfterOk) {
    Start(false);
    ClickButton1();
    QString box;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const QString& found : desktop->VisibleWindows(QStringLiteral("^nerilo$")))
                if (found != window)
                    box = found;
            return !box.isEmpty();
        },
        WindowTimeoutMs))
        << "no error box";
    const CommandResult caption = desktop->Run(QStringLiteral("xdotool"), {"getwindowname", box});
    EXPECT_EQ(caption.output.trimmed(), QByteArray("nerilo"));

    Key(QStringLiteral("ctrl+c"));
    const QString expected = "Cannot open file \"" + program->Directory() + "/t128_1.bmp\". ";
    QString copied;
    EXPECT_TRUE(WaitUntil(
        [&] {
            copied = QString::fromUtf8(
                desktop->Run(QStringLiteral("xclip"), {"-o", "-selection", "clipboard"}).output);
            return copied.startsWith(expected);
        },
        WindowTimeoutMs, 200))
        << "copied: " << copied.toStdString();
    EXPECT_TRUE(copied.endsWith('.')) << copied.toStdString();

    Key(QStringLiteral("Return"));
    ASSERT_TRUE(
        WaitUntil([&] { return desktop->VisibleWindows(QStringLiteral("^nerilo$")).size() == 1; },
                  WindowTimeoutMs))
        << "the box stayed";

    program->CopyTexture();
    ClickButton1();
    EXPECT_TRUE(Animates()) << "a later click did not run";
}

namespace {

// The program over a texture on a slow file system: every read of it waits readMs first (the
// loader reads the shipped texture in three pieces), and each read's offset goes to a log.
class SlowTexture : public EndToEnd {
protected:
    void StartSlow(int readMs) {
        QProcessEnvironment slow;
        slow.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NERILO_SLOW_READ));
        slow.insert(QStringLiteral("NERILO_SLOW_READ_MS"), QString::number(readMs));
        slow.insert(QStringLiteral("NERILO_SLOW_READ_LOG"), log.filePath(QStringLiteral("reads")));
        Start(true, slow);
    }

    // The offsets of the texture's reads so far.
    QStringList Reads() const {
        QFile file(log.filePath(QStringLiteral("reads")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // Whether the program's own event loop echoes a _NET_WM_PING within a second.
    bool AnswersPing() const {
        return desktop->Run(QStringLiteral(NERILO_SOAK_X), {"ping", window, "1000"}).exitCode == 0;
    }

    QTemporaryDir log;
};

} // namespace

TEST_F(SlowTexture, WindowAnswersDuringTheReadAndTheRunStartsAfterIt) {
    StartSlow(5000);
    const QList<QImage> five = TypedLooks(QStringLiteral("5"));
    TypedLooks(QStringLiteral("4"));
    const QImage idle = Shot();
    ClickButton1();
    ASSERT_TRUE(WaitUntil([&] { return !Reads().isEmpty(); }, WindowTimeoutMs))
        << "the texture was never read";
    // Three pieces of 5 s each: all of this falls into the read.
    EXPECT_TRUE(AnswersPing()) << "the window waits on the read";
    ClickAt(DensityUp);
    EXPECT_TRUE(Shows(five)) << "the density box did not answer during the read";
    ClickButton1();
    EXPECT_TRUE(AnswersPing());
    EXPECT_LT(Reads().size(), 3) << "the read ended before the checks: they proved nothing";
    EXPECT_EQ(Shot(), idle) << "a run started before the texture was there";

    QImage frame;
    ASSERT_TRUE(Animates(&frame)) << "no run after the read";
    EXPECT_TRUE(IsBlockwise(frame));
    EXPECT_TRUE(HasWhiteFrame(frame));
    // One read from the file's start: the second click started no second read.
    EXPECT_EQ(Reads().filter(QStringLiteral("read at 0")).size(), 1)
        << Reads().join(", ").toStdString();
}

TEST_F(SlowTexture, CloseDuringTheReadEndsTheProgramWithoutWaitingForIt) {
    // Three pieces of 60 s each: the test's own deadlines end long before the read would.
    StartSlow(60000);
    ClickButton1();
    ASSERT_TRUE(WaitUntil([&] { return !Reads().isEmpty(); }, WindowTimeoutMs))
        << "the texture was never read";
    ASSERT_TRUE(ClickCloseButton()) << "no window manager frame";
    ASSERT_TRUE(program->Process().waitForFinished(AnimationTimeoutMs)) << "still running";
    EXPECT_EQ(program->Process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->Process().exitCode(), 0);
    EXPECT_EQ(Reads().size(), 1);
}

namespace {

struct DisplayCase {
    const char* name;
    const char* display; // nullptr: none set
};

void PrintTo(const DisplayCase& row, std::ostream* out) {
    *out << row.name;
}

class WithoutDisplay : public testing::TestWithParam<DisplayCase> {};

} // namespace

TEST_P(WithoutDisplay, ProgramSaysSoInOneLine) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (GetParam().display)
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(GetParam().display));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(NERILO_PROGRAM), {});
    ASSERT_TRUE(process.waitForFinished(WindowTimeoutMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "aborted";
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray said = process.readAllStandardError();
    EXPECT_EQ(said.count('\n'), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith("nerilo: cannot open a display")) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Displays, WithoutDisplay,
                         testing::Values(DisplayCase{"NoneSet", nullptr},
                                         // No server listens on a display this high.
                                         DisplayCase{"NoServer", ":7913"}),
                         [](const auto& info) { return info.param.name; });
