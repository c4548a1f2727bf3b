// The real program at Qt's scale factor 2 on a screen large enough for its window: the layout
// in logical pixels, twice as many device pixels on the screen, the gauge's pixels as 2 x 2
// device blocks and the picture's as 8 x 8 blocks of one colour each, still and while it
// ripples.

#include "tests/e2e/Desktop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int Ratio = 2;
constexpr int WindowTimeoutMs = 30000;
constexpr int AnimationTimeoutMs = 20000;
// The 512 x 512 logical picture at the client area's origin, in device pixels.
const QRect Picture(0, 0, 512 * Ratio, 512 * Ratio);
constexpr int Block = 4 * Ratio;
// What shows of the density box's gauge: client area 2 pixels into the box at (518, 56), the
// gauge at (0, 18) of it, 71 wide; of its 7 rows the last lies under the box's border.
const QRect Gauge(520 * Ratio, 76 * Ratio, 71 * Ratio, 6 * Ratio);

// Where an image first holds two colours within one block x block square of its grid.
std::optional<QPoint> MixedBlock(const QImage& image, int block = Block) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != image.pixel(x - x % block, y - y % block))
                return QPoint(x / block, y / block);
    return std::nullopt;
}

TEST(ScaledScreen, WindowDoublesInDevicePixelsAndThePictureShowsEightByEightBlocks) {
    const Desktop desktop(QSize(1600, 1200), Ratio);
    ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
    const Program program(desktop, true);
    const QString window = desktop.WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
    ASSERT_FALSE(window.isEmpty()) << "no window named Nerilo";

    EXPECT_EQ(desktop.Screenshot(window).size(), QSize(597, 514) * Ratio);
    const CommandResult geometry =
        desktop.Run(QStringLiteral("xdotool"), {"getwindowgeometry", window});
    EXPECT_TRUE(geometry.output.contains("Geometry: 1194x1028")) << geometry.output.toStdString();

    // The gauge's logical pixels as 2 x 2 blocks, its frame rows of one colour.
    const QImage gauge = desktop.Screenshot(window).copy(Gauge);
    std::optional<QPoint> mixed = MixedBlock(gauge, Ratio);
    EXPECT_FALSE(mixed) << "gauge pixel " << mixed->x() << ", " << mixed->y()
                        << " is not one colour";
    for (int x = 0; x < gauge.width(); ++x)
        EXPECT_EQ(gauge.pixel(x, 0), gauge.pixel(0, 0)) << "frame row at device column " << x;

    const auto shot = [&] {
        return desktop.Screenshot(window).copy(Picture);
    };
    // Button1's centre, (555, 20) logical.
    desktop.Run(QStringLiteral("xdotool"),
                {"mousemove", "--window", window, QString::number(555 * Ratio),
                 QString::number(20 * Ratio), "click", "1"});
    QImage previous = shot();
    QImage moving;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage next = shot();
            const bool changed = !next.isNull() && !previous.isNull() && next != previous;
            previous = next;
            if (changed)
                moving = next;
            return changed;
        },
        AnimationTimeoutMs, 100))
        << "the picture never changed";
    ASSERT_EQ(moving.size(), Picture.size());
    mixed = MixedBlock(moving);
    EXPECT_FALSE(mixed) << "picture pixel " << mixed->x() << ", " << mixed->y()
                        << " is not one colour while it ripples";

    desktop.Run(QStringLiteral("xdotool"), {"key", "a"});
    QImage still;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage before = shot();
            QThread::msleep(300);
            still = shot();
            return !before.isNull() && still == before;
        },
        AnimationTimeoutMs, 10))
        << "the picture kept changing after a key";
    mixed = MixedBlock(still);
    EXPECT_FALSE(mixed) << "picture pixel " << mixed->x() << ", " << mixed->y()
                        << " is not one colour";
    // The texture's white border: one picture pixel, 8 device pixels, along every edge.
    for (int i = 0; i < Picture.width(); ++i)
        for (const QPoint at : {QPoint(i, 0), QPoint(i, Picture.height() - 1), QPoint(0, i),
                                QPoint(Picture.width() - 1, i)})
            ASSERT_EQ(still.pixel(at), qRgb(255, 255, 255)) << "at " << at.x() << ", " << at.y();
}

} // namespace
