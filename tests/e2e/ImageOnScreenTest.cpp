// A picture control on a real X server: what reaches the screen is exactly the enlargement
// the control promises, whether the server scales the picture or the control composes it, and
// whether the pictures go to the server through shared memory or in requests.

#include "tests/e2e/Desktop.h"
#include "tests/e2e/ProbePattern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>

namespace {

constexpr int ShowTimeoutMs = 30000;

struct ScreenCase {
    const char* name;
    QSize picture;
    QSize control;
    bool stretch;
    int scaleFactor = 1; // Qt's: the control's device pixels per logical one
};

void PrintTo(const ScreenCase& row, std::ostream* out) {
    *out << row.name;
}

// How the probe lets its pictures reach the server.
enum class Transfer { Any, RequestsOnly };

// What the control must show in device pixels: the picture enlarged by replication, or at its
// own size with the background around it.
QImage Expected(const ScreenCase& row) {
    const QImage picture = ProbePicture(row.picture.width(), row.picture.height(), 1);
    const QSize device = row.control * row.scaleFactor;
    QImage expected(device, QImage::Format_RGB32);
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x) {
            QRgb colour = ProbeBackground();
            if (row.stretch)
                colour = picture.pixel(x * row.picture.width() / device.width(),
                                       y * row.picture.height() / device.height());
            else if (x < row.picture.width() && y < row.picture.height())
                colour = picture.pixel(x, y);
            expected.setPixel(x, y, colour);
        }
    return expected;
}

// The first pixel within part where shown differs from expected, if any.
std::optional<QPoint> FirstDifference(const QImage& shown, const QImage& expected,
                                      const QRect& part) {
    if (shown.size() != expected.size())
        return QPoint(-1, -1);
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF))
                return QPoint(x, y);
    return std::nullopt;
}

// The probe's counts of pictures sent through shared memory and in requests, from its line
// "uploads SHARED REQUESTS".
std::optional<std::pair<long, long>> Uploads(const QString& output) {
    for (const QString& line : output.split('\n')) {
        const QStringList words = line.split(' ');
        if (words.size() == 3 && words[0] == QLatin1String("uploads"))
            return std::pair(words[1].toLong(), words[2].toLong());
    }
    return std::nullopt;
}

class ImageOnScreen : public testing::TestWithParam<std::tuple<ScreenCase, Transfer>> {};

} // namespace

TEST_P(ImageOnScreen, ShowsTheExactEnlargementOnScreenAndWhenGrabbed) {
    const auto& [row, transfer] = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
    QTemporaryDir scratch;
    const QString grabFile = scratch.filePath(QStringLiteral("grab.png"));
    Program probe(desktop, QStringLiteral(NERILO_IMAGE_PROBE),
                  {QString::number(row.picture.width()), QString::number(row.picture.height()),
                   QString::number(row.control.width()), QString::number(row.control.height()),
                   row.stretch ? QStringLiteral("1") : QStringLiteral("0"),
                   QString::number(row.scaleFactor), grabFile,
                   transfer == Transfer::Any ? QStringLiteral("any") : QStringLiteral("requests")});

    const QImage expected = Expected(row);
    const int margin = ProbeMargin * row.scaleFactor;
    const QRect area(QPoint(margin, margin), expected.size());
    QImage shown;
    const bool matched = WaitUntil(
        [&] {
            const QStringList windows = desktop.VisibleWindows(QStringLiteral("^Probe$"));
            if (windows.size() != 1)
                return false;
            shown = desktop.Screenshot(windows.front()).copy(area);
            return !shown.isNull() && !FirstDifference(shown, expected, expected.rect());
        },
        ShowTimeoutMs, 100);
    if (!matched) {
        const std::optional<QPoint> at = FirstDifference(shown, expected, expected.rect());
        const QPoint where = at.value_or(QPoint(-1, -1));
        FAIL() << "the screen never showed the second picture exactly; first difference at "
               << where.x() << ", " << where.y();
    }

    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(grabFile).size() > 0; }, ShowTimeoutMs))
        << "no grab written";
    QFile uploadsFile(grabFile + QStringLiteral(".uploads"));
    ASSERT_TRUE(uploadsFile.open(QIODevice::ReadOnly)) << "no count of uploads";
    const std::optional<std::pair<long, long>> uploads =
        Uploads(QString::fromLatin1(uploadsFile.readAll()));
    ASSERT_TRUE(uploads) << "no count of uploads";
#if NERILO_X11_RENDER
    // The test's Xvfb offers shared memory: taking it must not quietly fall back to requests.
    const auto [shared, requests] = *uploads;
    if (transfer == Transfer::Any) {
        EXPECT_GT(shared, 0);
        EXPECT_EQ(requests, 0);
    } else {
        EXPECT_EQ(shared, 0);
        EXPECT_GT(requests, 0);
    }
#endif
    // A grab goes through Qt's painter, which enlarges in logical pixels and then scales to
    // device pixels; on a scaled screen that matches the screen for whole factors only.
    const bool wholeFactors = row.control.width() % row.picture.width() == 0 &&
                              row.control.height() % row.picture.height() == 0;
    if (row.scaleFactor != 1 && !wholeFactors)
        return;
    // A grab of the control alone has no parent behind it, so only the picture is compared.
    const QRect picture = row.stretch ? expected.rect() : expected.rect() & QRect({}, row.picture);
    const QImage grabbed(grabFile);
    const std::optional<QPoint> grabDifference = FirstDifference(grabbed, expected, picture);
    EXPECT_FALSE(grabDifference) << "grab differs at " << grabDifference.value_or(QPoint()).x()
                                 << ", " << grabDifference.value_or(QPoint()).y();
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ImageOnScreen,
    testing::Combine(
        testing::Values(ScreenCase{"FourTimes", {128, 128}, {512, 512}, true},
                        ScreenCase{"WholeFactorsPerSide", {64, 32}, {192, 128}, true},
                        ScreenCase{"NotWholeFactors", {100, 60}, {512, 512}, true},
                        ScreenCase{"LargeFactors", {15, 11}, {945, 693}, true},
                        ScreenCase{"FactorsTooLargeForTheServer", {2, 3}, {600, 600}, true},
                        ScreenCase{"Shrunk", {128, 128}, {64, 64}, true},
                        ScreenCase{"UnstretchedWithBackground", {64, 48}, {200, 150}, false},
                        ScreenCase{"ScaledScreen", {64, 64}, {128, 128}, true, 2},
                        ScreenCase{"ScaledScreenNotWholeFactors", {100, 60}, {150, 150}, true, 2}),
        testing::Values(Transfer::Any, Transfer::RequestsOnly)),
    [](const auto& info) {
        const bool isAny = std::get<1>(info.param) == Transfer::Any;
        return std::string(std::get<0>(info.param).name) +
               (isAny ? "_SharedMemory" : "_RequestsOnly");
    });
