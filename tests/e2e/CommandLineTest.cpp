// The desktop programs' command line and their place on the desktop: --help and --version
// without a display, Qt's own options, arguments neither takes, the user's language and the
// window's icon.

#include "tests/e2e/Desktop.h"

#include <QImageReader>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int WindowTimeoutMs = 30000;
constexpr int ExitTimeoutMs = 30000;

struct TExit {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end with the given environment.
TExit RunToEnd(const QString& program, const QStringList& arguments,
               const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TExit result;
    if (!process.waitForFinished(ExitTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QProcessEnvironment WithoutDisplay() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

QProcessEnvironment German() {
    QProcessEnvironment german;
    german.insert(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    german.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
    return german;
}

struct AnswerCase {
    const char* name;
    const char* program;
    QStringList arguments;
    bool isGerman;
    const char* answer; // what standard output holds
};

void PrintTo(const AnswerCase& row, std::ostream* out) {
    *out << row.name;
}

class AnswersWithoutDisplay : public testing::TestWithParam<AnswerCase> {};

// Standard error less the notice Qt 6.8 prints first where the locale asked for is not
// generated on the machine ("Detected locale "C" ... has switched to "C.UTF-8" instead. ...
// for more information."), which says nothing of the program.
QByteArray WithoutLocaleNotice(const QByteArray& err) {
    if (!err.startsWith("Detected locale "))
        return err;
    const QByteArray last = "for more information.\n";
    const qsizetype end = err.indexOf(last);
    return end < 0 ? err : err.mid(end + last.size());
}

} // namespace

TEST_P(AnswersWithoutDisplay, PrintsAndExitsZero) {
    const AnswerCase& row = GetParam();
    QProcessEnvironment environment = WithoutDisplay();
    if (row.isGerman) {
        environment.remove(QStringLiteral("LC_ALL"));
        environment.remove(QStringLiteral("LC_MESSAGES"));
        environment.insert(German());
    }
    const TExit run = RunToEnd(QString::fromLatin1(row.program), row.arguments, environment);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(row.answer)) << run.out.toStdString();
    EXPECT_EQ(WithoutLocaleNotice(run.err), QByteArray()) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Options, AnswersWithoutDisplay,
    testing::Values(
        AnswerCase{"ProgramHelp", NERILO_PROGRAM, {"--help"}, false, "-v, --version"},
        AnswerCase{"ProgramShortHelp", NERILO_PROGRAM, {"-h"}, false, "Options:"},
        AnswerCase{
            "ProgramVersion", NERILO_PROGRAM, {"--version"}, false, "nerilo " NERILO_VERSION "\n"},
        // Qt's option and its value do not hide the question.
        AnswerCase{"ProgramVersionAfterAQtOption",
                   NERILO_PROGRAM,
                   {"-style", "Windows", "-v"},
                   false,
                   "nerilo " NERILO_VERSION "\n"},
        // Qt's words from Qt's catalogue, the description from the project's.
        AnswerCase{"ProgramHelpInGermanQtsWords", NERILO_PROGRAM, {"--help"}, true, "Optionen:"},
        AnswerCase{"ProgramHelpInGermanItsOwnWords",
                   NERILO_PROGRAM,
                   {"--help"},
                   true,
                   "Zeigt die Textur t128_1.bmp"},
        AnswerCase{"GalleryHelp", NERILO_GALLERY, {"--help"}, false, "spin edit"},
        AnswerCase{"GalleryVersion",
                   NERILO_GALLERY,
                   {"--version"},
                   false,
                   "nerilo-gallery " NERILO_VERSION "\n"}),
    [](const auto& info) { return info.param.name; });

class OnTheDesktop : public testing::Test {
protected:
    void SetUp() override {
        desktop = std::make_unique<Desktop>();
        ASSERT_TRUE(desktop->Ready()) << desktop->Failure().toStdString();
    }

    // The main window's right-hand part, Button1 and the density box, once it stays still.
    QImage Controls(const QStringList& arguments) const {
        const Program program(*desktop, QStringLiteral(NERILO_PROGRAM), arguments);
        const QString window = desktop->WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
        if (window.isEmpty())
            return {};
        QImage shot;
        WaitUntil(
            [&] {
                const QImage before = desktop->Screenshot(window);
                QThread::msleep(300);
                shot = desktop->Screenshot(window);
                return !shot.isNull() && shot == before;
            },
            WindowTimeoutMs, 10);
        // The picture stays empty until a run: only the controls differ between styles.
        return shot.copy(512, 0, shot.width() - 512, shot.height());
    }

    std::unique_ptr<Desktop> desktop;
};

TEST_F(OnTheDesktop, QtsStyleOptionChangesTheDrawing) {
    const QImage plain = Controls({});
    ASSERT_FALSE(plain.isNull()) << "no window named Nerilo";
    // Fusion is Qt's style on a desktop without a theme of its own.
    EXPECT_EQ(Controls({"-style", "Fusion"}), plain);
    const QImage windows = Controls({"-style", "Windows"});
    ASSERT_FALSE(windows.isNull());
    EXPECT_NE(windows, plain);
    EXPECT_EQ(Controls({"-style=Windows"}), windows);
}

TEST_F(OnTheDesktop, AnArgumentNeitherQtNorTheProgramTakesEndsItWithOneLine) {
    struct Row {
        const char* name;
        QStringList arguments;
        const char* complaint;
    };
    const Row rows[] = {
        {"unknown option", {"--density", "5"}, "nerilo: Unknown option 'density'."},
        {"a file name", {"t128_1.bmp"}, "nerilo: unexpected argument \"t128_1.bmp\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TExit run =
            RunToEnd(QStringLiteral(NERILO_PROGRAM), row.arguments, desktop->Environment());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.startsWith(row.complaint)) << run.err.toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    }
}

// The largest picture of a window's _NET_WM_ICON (width, height, then ARGB rows, per size), as
// xprop lists its numbers.
QImage LargestIcon(const QByteArray& listing) {
    QList<quint32> numbers;
    for (const QByteArray& field : listing.mid(listing.indexOf('=') + 1).split(','))
        numbers.append(field.trimmed().toUInt());
    QImage largest;
    for (qsizetype at = 0; at + 2 <= numbers.size();) {
        const int width = static_cast<int>(numbers[at]);
        const int height = static_cast<int>(numbers[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || at + qsizetype{width} * height > numbers.size())
            break;
        QImage icon(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                icon.setPixel(x, y, numbers[at++]);
        if (icon.width() > largest.width())
            largest = icon;
    }
    return largest;
}

// The window shows the program's own icon, the drop over water, not a stand-in of the window
// manager's.
TEST_F(OnTheDesktop, WindowCarriesTheProgramsIcon) {
    const Program program(*desktop, QStringLiteral(NERILO_PROGRAM), {});
    const QString window = desktop->WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << "no window named Nerilo";
    const CommandResult listing =
        desktop->Run(QStringLiteral("xprop"), {"-notype", "-id", window, "32c", "_NET_WM_ICON"});
    const QImage icon = LargestIcon(listing.output);
    ASSERT_GE(icon.width(), 16) << listing.output.left(200).toStdString();
    // The installed SVG drawn at that size here; Qt's icon engine may smooth edges its own way.
    QImageReader reader(QStringLiteral(NERILO_SOURCE_DIR "/packaging/nerilo.svg"));
    reader.setScaledSize(icon.size());
    const QImage drawn = reader.read().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(drawn.size(), icon.size()) << "the SVG could not be read";
    int differing = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QRgb a = icon.pixel(x, y);
            const QRgb b = drawn.pixel(x, y);
            const int difference =
                std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                          std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            differing += difference > 24 ? 1 : 0;
        }
    EXPECT_LT(differing, icon.width() * icon.height() / 50)
        << differing << " of " << icon.width() * icon.height() << " pixels differ";
}

// The gallery's caption comes from the project's catalogue, chosen by the user's language.
TEST_F(OnTheDesktop, GalleryTakesTheUsersLanguage) {
    const Program gallery(*desktop, QStringLiteral(NERILO_GALLERY), {}, German());
    EXPECT_FALSE(
        desktop->WaitForWindow(QStringLiteral("^Nerilo: Galerie des Zahlenfelds$"), WindowTimeoutMs)
            .isEmpty());
}
