// The density box's gauge in the real program on a real X server: what it shows at the stored
// value, and a drag along it during a run, judged by screenshots.

#include "tests/e2e/Desktop.h"

#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

constexpr int WindowTimeoutMs = 30000;
constexpr int AnimationTimeoutMs = 20000;
constexpr int ShowTimeoutMs = 5000;
const QRect Picture(0, 0, 512, 512);
// Button1's centre in the client area.
const QPoint Button1(555, 20);
// The density box at (518, 56), its client area 2 pixels in: the text above the gauge, 71 x 7
// at (0, 18) of the client area. The gauge's last row lies on the box's bottom border, outside
// the client area that clips it, so rows 0 to 5 show.
const QRect DensityText(520, 58, 50, 16);
const QRect Gauge(520, 76, 71, 6);
// The form's own background, between the picture and the controls.
const QPoint FormPoint(515, 300);
// The box's background: right of its one-digit text, left of the arrows.
const QPoint BoxPoint(566, 66);

using Colour = QRgb;

class GaugeOnScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
        program = std::make_unique<Program>(desktop, true);
        window = desktop.WaitForWindow(QStringLiteral("^Nerilo$"), WindowTimeoutMs);
        ASSERT_FALSE(window.isEmpty()) << "no window named Nerilo";
    }

    QImage Shot() const { return desktop.Screenshot(window).convertToFormat(QImage::Format_RGB32); }

    void Xdotool(const QStringList& arguments) const {
        desktop.Run(QStringLiteral("xdotool"), arguments);
    }
    void PointerTo(const QPoint& point) const {
        Xdotool({"mousemove", "--window", window, QString::number(point.x()),
                 QString::number(point.y())});
    }
    // Column x of the gauge's middle row, in the window.
    static QPoint OnGauge(int x) { return {Gauge.x() + x, Gauge.y() + 3}; }

    // The box with all of its text selected, as the given number.
    void TypeSelected(const QString& number) const {
        Xdotool({"mousemove", "--window", window, QString::number(DensityText.center().x()),
                 QString::number(DensityText.center().y()), "click", "1"});
        Xdotool({"key", "ctrl+a"});
        Xdotool({"key", number});
        Xdotool({"key", "ctrl+a"});
    }

    // Every look of the box's text within a second and a half: the caret blinks.
    QList<QImage> TextLooks() const {
        QList<QImage> looks;
        for (int sample = 0; sample < 15; ++sample) {
            const QImage look = Shot().copy(DensityText);
            if (!look.isNull() && !looks.contains(look))
                looks.push_back(look);
            QThread::msleep(100);
        }
        return looks;
    }

    // The colour the selected text's background shows: the most frequent colour of the text
    // area other than the box's background, so the highlight as this display resolves it.
    static Colour SelectionColour(const QImage& shot) {
        const Colour box = shot.pixel(BoxPoint);
        std::map<Colour, int> counts;
        for (int y = DensityText.top(); y <= DensityText.bottom(); ++y)
            for (int x = DensityText.left(); x <= DensityText.right(); ++x)
                if (shot.pixel(x, y) != box)
                    ++counts[shot.pixel(x, y)];
        Colour most = box;
        int mostCount = 0;
        for (const auto& [colour, count] : counts)
            if (count > mostCount) {
                most = colour;
                mostCount = count;
            }
        return most;
    }

    // "bar 1..n" or "no bar" when the gauge shows its frame in the form's colour and the inside
    // as a bar in the highlight on the box's background; else every row, one letter a pixel.
    std::string Bar(const QImage& shot) const {
        const Colour face = shot.pixel(FormPoint);
        const Colour box = shot.pixel(BoxPoint);
        std::string rows;
        for (int y = 0; y < Gauge.height(); ++y) {
            for (int x = 0; x < Gauge.width(); ++x) {
                const Colour pixel = shot.pixel(Gauge.x() + x, Gauge.y() + y);
                rows += pixel == face ? 'F' : pixel == highlight ? 'B' : pixel == box ? '.' : '?';
            }
            rows += '\n';
        }
        for (int last = 0; last <= Gauge.width() - 2; ++last) {
            const std::string inside =
                'F' + std::string(last, 'B') + std::string(Gauge.width() - 2 - last, '.') + "F\n";
            std::string expected = std::string(Gauge.width(), 'F') + '\n';
            for (int y = 1; y < Gauge.height(); ++y)
                expected += inside;
            if (rows == expected)
                return last == 0 ? "no bar" : "bar 1.." + std::to_string(last);
        }
        return rows;
    }

    // Waits until the gauge shows the given bar; the last reading when it never does.
    std::string WaitForBar(const std::string& expected) const {
        std::string shown;
        WaitUntil(
            [&] {
                shown = Bar(Shot());
                return shown == expected;
            },
            ShowTimeoutMs);
        return shown;
    }

    // Waits until the picture changes between two screenshots.
    bool Animates() const {
        QImage previous = Shot().copy(Picture);
        return WaitUntil(
            [&] {
                const QImage next = Shot().copy(Picture);
                const bool changed = !next.isNull() && !previous.isNull() && next != previous;
                previous = next;
                return changed;
            },
            AnimationTimeoutMs, 100);
    }

    // Learns the highlight from the selected text: the box selected all at the stored "4".
    void LearnHighlight() {
        TypeSelected(QStringLiteral("4"));
        QThread::msleep(300);
        highlight = SelectionColour(Shot());
        const QImage shot = Shot();
        ASSERT_NE(highlight, shot.pixel(BoxPoint));
        ASSERT_NE(highlight, shot.pixel(FormPoint));
        ASSERT_NE(shot.pixel(BoxPoint), shot.pixel(FormPoint));
    }

    Desktop desktop;
    std::unique_ptr<Program> program;
    QString window;
    Colour highlight = 0;
};

} // namespace

// Over 1..8 the 71-pixel gauge gives each step of the value 10 columns.
TEST_F(GaugeOnScreen, DensityAtFourShowsTheHighlightOverInsideColumnsOneToThirty) {
    LearnHighlight();
    EXPECT_EQ(WaitForBar("bar 1..30"), "bar 1..30");
}

TEST_F(GaugeOnScreen, DragDuringARunSetsTheValueAndTheRunGoesOn) {
    LearnHighlight();
    TypeSelected(QStringLiteral("7"));
    const QList<QImage> seven = TextLooks();
    TypeSelected(QStringLiteral("4"));
    ASSERT_EQ(WaitForBar("bar 1..30"), "bar 1..30");

    Xdotool({"mousemove", "--window", window, QString::number(Button1.x()),
             QString::number(Button1.y()), "click", "1"});
    ASSERT_TRUE(Animates()) << "the click did not run";

    // Column x sets 1 + 7x / 69, shown to no decimals.
    PointerTo(OnGauge(20));
    Xdotool({"mousedown", "1"});
    EXPECT_EQ(WaitForBar("bar 1..20"), "bar 1..20");
    EXPECT_TRUE(Animates()) << "the press stopped the run";
    PointerTo(OnGauge(49));
    EXPECT_EQ(WaitForBar("bar 1..50"), "bar 1..50");
    PointerTo(OnGauge(-30));
    EXPECT_EQ(WaitForBar("no bar"), "no bar");
    EXPECT_TRUE(Animates()) << "the drag stopped the run";
    PointerTo(OnGauge(59));
    Xdotool({"mouseup", "1"});
    EXPECT_EQ(WaitForBar("bar 1..60"), "bar 1..60");
    // The release selects all, as a typed number with all of it selected shows.
    EXPECT_TRUE(WaitUntil([&] { return seven.contains(Shot().copy(DensityText)); }, ShowTimeoutMs))
        << "the box does not show 7";
    EXPECT_TRUE(Animates()) << "the release stopped the run";
}
