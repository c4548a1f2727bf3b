#include "controls/QorTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace nerilo;

namespace {

struct PositionCase {
    const char* name;
    double value, minValue, maxValue;
    TTrackBarOrientation orientation;
    int position;
};

void PrintTo(const PositionCase& row, std::ostream* out) {
    *out << row.name;
}

class TrackBarPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(TrackBarPosition, FollowsTheValueAlongTheRange) {
    const PositionCase& row = GetParam();
    EXPECT_EQ(TrackBarPositionFor(row.value, row.minValue, row.maxValue, row.orientation),
              row.position);
}

INSTANTIATE_TEST_SUITE_P(
    Popup, TrackBarPosition,
    testing::Values(PositionCase{"mid_range", 50, 0, 100, trHorizontal, 500},
                    PositionCase{"mid_range_vertical", 50, 0, 100, trVertical, 500},
                    PositionCase{"maximum", 100, 0, 100, trHorizontal, 1000},
                    PositionCase{"maximum_vertical_at_the_top", 100, 0, 100, trVertical, 0},
                    PositionCase{"minimum", 0, 0, 100, trHorizontal, 0},
                    PositionCase{"minimum_vertical_at_the_bottom", 0, 0, 100, trVertical, 1000},
                    PositionCase{"non_zero_minimum", 15, 10, 20, trHorizontal, 500},
                    PositionCase{"negative_range", -7.5, -10, 0, trHorizontal, 250},
                    PositionCase{"half_rounds_down_to_even", 1, 0, 2000, trHorizontal, 0},
                    PositionCase{"half_rounds_up_to_even", 3, 0, 2000, trHorizontal, 2},
                    PositionCase{"above_the_maximum", 150, 0, 100, trHorizontal, 1000},
                    PositionCase{"above_the_maximum_vertical", 150, 0, 100, trVertical, 0},
                    PositionCase{"below_the_minimum", -5, 0, 100, trHorizontal, 0},
                    PositionCase{"below_the_minimum_vertical", -5, 0, 100, trVertical, 1000},
                    PositionCase{"far_beyond_the_range", 1e300, 0, 100, trHorizontal, 1000},
                    PositionCase{"far_below_the_range", -1e300, 0, 100, trVertical, 1000},
                    // No room in the range: it counts as 100 wide.
                    PositionCase{"empty_range", 12.5, 10, 10, trHorizontal, 25},
                    PositionCase{"empty_range_vertical", 12.5, 10, 10, trVertical, 975},
                    PositionCase{"inverted_range", 15, 10, 5, trHorizontal, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// The popup's track bar as Fusion reports it: 140 x 25 (or 25 x 140) inside a 5-pixel inset,
// a 15-pixel thumb, the channel over the whole length.
TTrackGeometry Track(TTrackBarOrientation orientation, TPoint clientOrigin = {100, 200}) {
    return {orientation, clientOrigin, Rect(0, 13, 140, 20),
            orientation == trVertical ? Rect(9, 63, 24, 78) : Rect(63, 9, 78, 24)};
}

TEST(PopupPlacement, PutsTheThumbsMiddleOnePixelBeyondThePressPoint) {
    constexpr int TrackBarInset = 5;
    const TPoint drop{500, 300};
    for (const TRect& thumb : {Rect(0, 9, 15, 24), Rect(63, 9, 78, 24), Rect(125, 9, 140, 24)}) {
        const int left = PopupEdgeForThumb(drop, thumb, trHorizontal);
        EXPECT_EQ(left + TrackBarInset + thumb.Left + thumb.Width() / 2, drop.X + 1) << thumb.Left;
        const TRect upright = Rect(thumb.Top, thumb.Left, thumb.Bottom, thumb.Right);
        const int top = PopupEdgeForThumb(drop, upright, trVertical);
        EXPECT_EQ(top + TrackBarInset + upright.Top + upright.Height() / 2, drop.Y + 1)
            << thumb.Left;
    }
    EXPECT_EQ(PopupEdgeForThumb(drop, Rect(63, 9, 78, 24), trHorizontal), 426);
    EXPECT_EQ(PopupEdgeForThumb(drop, Rect(9, 63, 24, 78), trVertical), 226);
}

struct DragCase {
    const char* name;
    TTrackBarOrientation orientation;
    TPoint pointer;
    double minValue, maxValue, incrementGauge;
    double value;
};

void PrintTo(const DragCase& row, std::ostream* out) {
    *out << row.name;
}

class TrackValue : public testing::TestWithParam<DragCase> {};

TEST_P(TrackValue, MapsThePointerAlongTheChannel) {
    const DragCase& row = GetParam();
    const std::optional<double> value = TrackValueAt(
        Track(row.orientation), row.pointer, row.minValue, row.maxValue, row.incrementGauge);
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(*value, row.value);
}

// Horizontally the track runs from x 115 (channel start 100 plus the thumb) to 240; vertically
// from y 340 at the bottom up to 215.
INSTANTIATE_TEST_SUITE_P(
    Popup, TrackValue,
    testing::Values(DragCase{"start_is_the_minimum", trHorizontal, {115, 0}, 0, 100, 0, 0},
                    DragCase{"end_is_the_maximum", trHorizontal, {240, 0}, 0, 100, 0, 100},
                    DragCase{"linear_between", trHorizontal, {165, 0}, 0, 100, 0, 40},
                    DragCase{"non_zero_minimum", trHorizontal, {165, 0}, 10, 20, 0, 14},
                    DragCase{"across_is_ignored", trHorizontal, {165, -500}, 0, 125, 0, 50},
                    DragCase{"beyond_the_end", trHorizontal, {900, 0}, 0, 100, 0, 100},
                    DragCase{"before_the_start", trHorizontal, {-900, 0}, 0, 100, 0, 0},
                    DragCase{"within_the_first_thumb", trHorizontal, {105, 0}, 0, 100, 0, 0},
                    DragCase{"vertical_bottom_is_the_minimum", trVertical, {0, 340}, 0, 100, 0, 0},
                    DragCase{"vertical_top_is_the_maximum", trVertical, {0, 215}, 0, 100, 0, 100},
                    DragCase{"vertical_linear", trVertical, {0, 290}, 0, 125, 0, 50},
                    DragCase{"vertical_above_the_top", trVertical, {0, 0}, 0, 100, 0, 100},
                    DragCase{"vertical_below_the_bottom", trVertical, {0, 999}, 0, 100, 0, 0},
                    DragCase{"snapped_to_the_increment", trHorizontal, {124, 0}, 0, 100, 5, 5},
                    DragCase{"snapped_half_to_even", trHorizontal, {120, 0}, 0, 125, 2, 4},
                    DragCase{"snapped_to_a_fraction", trHorizontal, {165, 0}, 0, 1, 0.25, 0.5},
                    // No room in the range: the value writer clamps what this gives.
                    DragCase{"inverted_range", trHorizontal, {240, 0}, 10, 5, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TrackValue, WithAnIncrementSetsOnlyItsMultiplesAcrossTheWholeRange) {
    const TTrackGeometry track = Track(trHorizontal);
    double previous = -1;
    for (int x = 0; x <= 300; ++x) {
        const double value = *TrackValueAt(track, {x, 0}, 0, 100, 5);
        EXPECT_EQ(std::fmod(value, 5.0), 0.0) << x;
        EXPECT_GE(value, previous) << x;
        previous = value;
    }
    EXPECT_EQ(*TrackValueAt(track, {0, 0}, 0, 100, 5), 0);
    EXPECT_EQ(previous, 100);
}

TEST(TrackValue, FollowsThePopupOnTheScreen) {
    const TTrackGeometry moved = Track(trHorizontal, {400, 50});
    EXPECT_EQ(*TrackValueAt(moved, {415, 0}, 0, 100, 0), 0);
    EXPECT_EQ(*TrackValueAt(moved, {540, 0}, 0, 100, 0), 100);
    const TTrackGeometry movedUpright = Track(trVertical, {400, 50});
    EXPECT_EQ(*TrackValueAt(movedUpright, {0, 190}, 0, 100, 0), 0);
    EXPECT_EQ(*TrackValueAt(movedUpright, {0, 65}, 0, 100, 0), 100);
}

TEST(TrackValue, AChannelNotLongerThanTheThumbSetsNothing) {
    for (const TTrackBarOrientation orientation : {trHorizontal, trVertical}) {
        TTrackGeometry track = Track(orientation);
        for (const int length : {15, 10, 0}) {
            track.Channel = Rect(0, 13, length, 20);
            EXPECT_FALSE(TrackValueAt(track, {150, 250}, 0, 100, 0))
                << orientation << " channel " << length;
        }
        track.Channel = Rect(0, 13, 16, 20);
        EXPECT_TRUE(TrackValueAt(track, {150, 250}, 0, 100, 0)) << orientation;
    }
}

} // namespace
