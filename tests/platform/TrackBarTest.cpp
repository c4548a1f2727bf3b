#include "platform/widgets/TrackBar.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

using namespace nerilo;

// Beside TRect, where GoogleTest's printer finds it.
namespace nerilo {
void PrintTo(const TRect& rect, std::ostream* out) {
    *out << "(" << rect.Left << ", " << rect.Top << ", " << rect.Right << ", " << rect.Bottom
         << ")";
}
} // namespace nerilo

namespace {

// The rectangles come from the style; these tests pin Fusion's, and put the application's
// style back afterwards.
class FusionStyle : public testing::Test {
protected:
    void SetUp() override {
        FFormerStyle = QApplication::style()->name();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(FFormerStyle)); }

private:
    QString FFormerStyle;
};

TEST(TrackBar, StartsWithTheClassicDefaults) {
    TTrackBar trackBar(nullptr);
    EXPECT_EQ(trackBar.Width(), 150);
    EXPECT_EQ(trackBar.Height(), 45);
    EXPECT_EQ(trackBar.Min(), 0);
    EXPECT_EQ(trackBar.Max(), 10);
    EXPECT_EQ(trackBar.Position(), 0);
    EXPECT_EQ(trackBar.Frequency(), 1);
    EXPECT_EQ(trackBar.ThumbLength(), 20);
    EXPECT_EQ(trackBar.TickMarks(), tmBottomRight);
    EXPECT_EQ(trackBar.Orientation(), trHorizontal);
    EXPECT_TRUE(trackBar.TabStop());
}

TEST(TrackBar, KeepsItsPositionWithinTheRange) {
    TTrackBar trackBar(nullptr);
    trackBar.SetMax(1000);
    const struct {
        int set, read;
    } positions[] = {{500, 500}, {1000, 1000}, {1001, 1000}, {-1, 0}, {0, 0}};
    for (const auto& position : positions) {
        trackBar.SetPosition(position.set);
        EXPECT_EQ(trackBar.Position(), position.read) << position.set;
    }
    trackBar.SetPosition(800);
    trackBar.SetMax(300);
    EXPECT_EQ(trackBar.Position(), 300);
}

TEST(TrackBar, TabStopLeavesClickFocus) {
    TTrackBar trackBar(nullptr);
    trackBar.SetTabStop(false);
    EXPECT_FALSE(trackBar.TabStop());
    EXPECT_TRUE(trackBar.focusPolicy() & Qt::ClickFocus);
    trackBar.SetTabStop(true);
    EXPECT_TRUE(trackBar.TabStop());
}

TEST(TrackBar, ExchangesWidthAndHeightWithTheOrientationButNotWhileLoading) {
    TTrackBar trackBar(nullptr);
    trackBar.SetOrientation(trVertical);
    EXPECT_EQ(trackBar.Orientation(), trVertical);
    EXPECT_EQ(trackBar.Width(), 45);
    EXPECT_EQ(trackBar.Height(), 150);

    TTrackBar loaded(nullptr);
    loaded.BeginLoading();
    loaded.SetOrientation(trVertical);
    loaded.EndLoading();
    EXPECT_EQ(loaded.Width(), 150);
    EXPECT_EQ(loaded.Height(), 45);
}

TEST(TrackBar, ReversedVerticalHasItsMinimumAtTheBottom) {
    TTrackBar trackBar(nullptr);
    trackBar.SetMax(1000);
    trackBar.SetOrientation(trVertical);
    trackBar.SetReversed(true);
    EXPECT_GT(trackBar.GetThumbRectAt(0).Top, trackBar.GetThumbRectAt(1000).Top);
    trackBar.SetPosition(5);
    QTest::keyClick(&trackBar, Qt::Key_Up);
    EXPECT_EQ(trackBar.Position(), 6);
    // Turned and back, it stays reversed; a horizontal bar keeps its minimum at the left.
    trackBar.SetOrientation(trHorizontal);
    EXPECT_LT(trackBar.GetThumbRectAt(0).Left, trackBar.GetThumbRectAt(1000).Left);
    trackBar.SetOrientation(trVertical);
    EXPECT_GT(trackBar.GetThumbRectAt(0).Top, trackBar.GetThumbRectAt(1000).Top);
    trackBar.SetReversed(false);
    EXPECT_LT(trackBar.GetThumbRectAt(0).Top, trackBar.GetThumbRectAt(1000).Top);
}

TEST(TrackBar, VerticalUpKeyMovesTowardsTheMinimumAtTheTop) {
    TTrackBar trackBar(nullptr);
    trackBar.SetOrientation(trVertical);
    trackBar.SetPosition(5);
    QTest::keyClick(&trackBar, Qt::Key_Up);
    EXPECT_EQ(trackBar.Position(), 4);
    QTest::keyClick(&trackBar, Qt::Key_Down);
    QTest::keyClick(&trackBar, Qt::Key_Down);
    EXPECT_EQ(trackBar.Position(), 6);
}

struct RectCase {
    const char* name;
    TTrackBarOrientation orientation;
    TTickMark tickMarks;
    int position;
    TRect thumb;
    TRect channel;
};

void PrintTo(const RectCase& row, std::ostream* out) {
    *out << row.name;
}

class TrackBarRects : public FusionStyle, public testing::WithParamInterface<RectCase> {};

// The popup's track bar: 0..1000, 140 x 25 (or 25 x 140) inside its panel's border.
TEST_P(TrackBarRects, AreTheStylesHandleAndGrooveWithExclusiveEdges) {
    const RectCase& row = GetParam();
    QWidget form;
    form.resize(160, 160);
    TTrackBar trackBar(nullptr);
    trackBar.SetParent(&form);
    trackBar.SetMax(1000);
    trackBar.SetFrequency(50);
    trackBar.SetThumbLength(15);
    trackBar.SetTickMarks(row.tickMarks);
    trackBar.SetOrientation(row.orientation);
    if (row.orientation == trVertical)
        trackBar.SetBounds(5, 5, 25, 140);
    else
        trackBar.SetBounds(5, 5, 140, 25);
    trackBar.SetPosition(row.position);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(trackBar.GetThumbRect(), row.thumb);
    EXPECT_EQ(trackBar.GetChannelRect(), row.channel);
}

INSTANTIATE_TEST_SUITE_P(
    Fusion, TrackBarRects,
    testing::Values(RectCase{"horizontal_at_min", trHorizontal, tmTopLeft, 0, Rect(0, 9, 15, 24),
                             Rect(0, 13, 140, 20)},
                    RectCase{"horizontal_mid", trHorizontal, tmTopLeft, 500, Rect(63, 9, 78, 24),
                             Rect(0, 13, 140, 20)},
                    RectCase{"horizontal_at_max", trHorizontal, tmTopLeft, 1000,
                             Rect(125, 9, 140, 24), Rect(0, 13, 140, 20)},
                    // The thumb keeps clear of the ticks on the other side.
                    RectCase{"horizontal_ticks_below", trHorizontal, tmBottomRight, 0,
                             Rect(0, 1, 15, 16), Rect(0, 5, 140, 12)},
                    // Minimum at the top; the channel comes with its axes exchanged.
                    RectCase{"vertical_at_min", trVertical, tmTopLeft, 0, Rect(9, 0, 24, 15),
                             Rect(0, 13, 140, 20)},
                    RectCase{"vertical_mid", trVertical, tmTopLeft, 500, Rect(9, 63, 24, 78),
                             Rect(0, 13, 140, 20)},
                    RectCase{"vertical_at_max", trVertical, tmTopLeft, 1000, Rect(9, 125, 24, 140),
                             Rect(0, 13, 140, 20)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
