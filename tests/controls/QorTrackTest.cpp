/*
 * Checks the geometry and arithmetic of a track bar popup as plain functions, with no window
 * shown. One function turns a value into a thumb position, another finds the popup's top left
 * corner from the button, the press and the screen, and two more deal with dragging. DragFromPress
 * fixes the pixels for both ends of the range, and the TTrackDrag it returns is what DragValueAt
 * takes to turn a pointer pixel into a value. The tests share no state and can run in any order.
 */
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
    int position;
};

void PrintTo(const PositionCase& row, std::ostream* out) {
    *out << row.name;
}

class TrackBarPosition : public testing::TestWithParam<PositionCase> {};

TEST_P(TrackBarPosition, FollowsTheValueAlongTheRange) {
    const PositionCase& row = GetParam();
    EXPECT_EQ(TrackBarPositionFor(row.value, row.minValue, row.maxValue), row.position);
}

// A position runs from 0 at the minimum to 1000 at the maximum. 1 in 0 to 2000 comes to 0.5 and
// rounds to 0, while 3 comes to 1.5 and rounds to 2. Values far outside have to be held to the
// ends before the conversion, since 1e300 does not fit an int. For 10 to 10 the width of 100 puts
// 12.5 at 2.5 / 100, which is 25.
INSTANTIATE_TEST_SUITE_P(Popup, TrackBarPosition,
                         testing::Values(PositionCase{"mid_range", 50, 0, 100, 500},
                                         PositionCase{"maximum", 100, 0, 100, 1000},
                                         PositionCase{"minimum", 0, 0, 100, 0},
                                         PositionCase{"non_zero_minimum", 15, 10, 20, 500},
                                         PositionCase{"negative_range", -7.5, -10, 0, 250},
                                         PositionCase{"half_rounds_down_to_even", 1, 0, 2000, 0},
                                         PositionCase{"half_rounds_up_to_even", 3, 0, 2000, 2},
                                         PositionCase{"above_the_maximum", 150, 0, 100, 1000},
                                         PositionCase{"below_the_minimum", -5, 0, 100, 0},
                                         PositionCase{"far_beyond_the_range", 1e300, 0, 100, 1000},
                                         PositionCase{"far_below_the_range", -1e300, 0, 100, 0},
                                         // No room in the range: it counts as 100 wide.
                                         PositionCase{"empty_range", 12.5, 10, 10, 25},
                                         PositionCase{"inverted_range", 15, 10, 5, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Where the popup goes ---------------------------------------------------------------------

struct CornerCase {
    const char* name;
    TTrackBarOrientation orientation;
    TRect button;
    TPoint press;
    // thumbMiddle is the distance from the popup's left edge, or from its top edge when vertical,
    // to the middle of the thumb.
    int width, height, thumbMiddle;
    TPoint corner;
};

void PrintTo(const CornerCase& row, std::ostream* out) {
    *out << row.name;
}

class PopupPlace : public testing::TestWithParam<CornerCase> {};

TEST_P(PopupPlace, BesideTheButtonWithTheThumbOnThePressInsideTheScreen) {
    const CornerCase& row = GetParam();
    const TRect screen = Rect(0, 0, 1024, 768);
    const TPoint corner = PopupCorner(row.button, row.press, row.width, row.height, row.thumbMiddle,
                                      screen, row.orientation);
    EXPECT_EQ(corner, row.corner);
    const bool fits = row.width <= screen.Width() && row.height <= screen.Height();
    // A popup longer than the screen cannot stay inside it, so there just its corner is checked:
    // the one 2000 wide starts at 0.
    if (fits) {
        EXPECT_GE(corner.X, screen.Left);
        EXPECT_GE(corner.Y, screen.Top);
        // Right and Bottom lie one past the last pixel, so ending exactly on them is allowed: 874
        // + 150 = 1024.
        EXPECT_LE(corner.X + row.width, screen.Right);
        EXPECT_LE(corner.Y + row.height, screen.Bottom);
    }
}

// A 13 x 17 button; the press at its middle; the thumb's middle 12 pixels into the popup at the
// minimum, 137 at the maximum of a 150-pixel popup.
constexpr TRect Button = Rect(500, 300, 513, 317);
constexpr TPoint Middle{506, 308};

// Along the popup's length the corner is the press less thumbMiddle: 506 - 12 = 494. It is moved
// in where needed: 1006 - 12 = 994 would end at 1144, so it becomes 1024 - 150 = 874. The other
// way, the popup starts at the button's far side and changes sides when it does not fit: 757 + 35
// = 792 exceeds 768, so it goes above, at 740 - 35 = 705. 733 + 35 = 768 just fits and stays
// below.
INSTANTIATE_TEST_SUITE_P(
    Popup, PopupPlace,
    testing::Values(
        CornerCase{"below_with_the_thumb_on_the_press",
                   trHorizontal,
                   Button,
                   Middle,
                   150,
                   35,
                   12,
                   {494, 317}},
        CornerCase{
            "right_with_the_thumb_level", trVertical, Button, Middle, 35, 150, 137, {513, 171}},
        CornerCase{"moved_in_from_the_right_edge",
                   trHorizontal,
                   Rect(1000, 300, 1013, 317),
                   {1006, 308},
                   150,
                   35,
                   12,
                   {874, 317}},
        CornerCase{"moved_in_from_the_left_edge",
                   trHorizontal,
                   Rect(2, 300, 15, 317),
                   {8, 308},
                   300,
                   35,
                   287,
                   {0, 317}},
        CornerCase{"moved_down_from_the_top",
                   trVertical,
                   Rect(500, 0, 513, 17),
                   {506, 8},
                   35,
                   150,
                   137,
                   {513, 0}},
        CornerCase{"moved_up_from_the_bottom",
                   trVertical,
                   Rect(500, 740, 513, 757),
                   {506, 748},
                   35,
                   300,
                   12,
                   {513, 468}},
        CornerCase{"above_when_no_room_below",
                   trHorizontal,
                   Rect(500, 740, 513, 757),
                   {506, 748},
                   150,
                   35,
                   12,
                   {494, 705}},
        CornerCase{"left_when_no_room_on_the_right",
                   trVertical,
                   Rect(1000, 300, 1013, 317),
                   {1006, 308},
                   35,
                   150,
                   75,
                   {965, 233}},
        CornerCase{"exactly_room_below",
                   trHorizontal,
                   Rect(500, 716, 513, 733),
                   {506, 724},
                   150,
                   35,
                   12,
                   {494, 733}},
        CornerCase{"into_a_corner",
                   trHorizontal,
                   Rect(1010, 750, 1023, 767),
                   {1016, 758},
                   150,
                   35,
                   12,
                   {874, 715}},
        CornerCase{"longer_than_the_screen", trHorizontal, Button, Middle, 2000, 35, 12, {0, 317}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupPlace, KeepsToAScreenThatDoesNotStartAtTheOrigin) {
    const TRect second = Rect(1024, -200, 2048, 568);
    // 1036 - 137 = 899 lies left of this screen, so the corner moves to 1024, the screen's own
    // edge and not 0.
    EXPECT_EQ(
        PopupCorner(Rect(1030, -200, 1043, -183), {1036, -192}, 150, 35, 137, second, trHorizontal),
        (TPoint{1024, -183}));
    // -192 - 137 = -329 is above the top at -200; held to 0 instead, the popup would start 183
    // pixels below the button.
    EXPECT_EQ(
        PopupCorner(Rect(1030, -200, 1043, -183), {1036, -192}, 35, 150, 137, second, trVertical),
        (TPoint{1043, -200}));
}

// --- What a drag sets -------------------------------------------------------------------------

TEST(DragFromPress, TheEndsAreTheThumbsOrTheScreensEdges) {
    // The thumb under the press point: the ends are where the thumb's middle stands for them.
    EXPECT_EQ(DragFromPress(506, 506, 456, 581, 0, 1023, 40), (TTrackDrag{456, 506, 581, 40}));
    // A vertical popup: the maximum at the top.
    const TTrackDrag upright = DragFromPress(308, 308, 383, 258, 0, 767, 60);
    EXPECT_EQ(upright.Minimum, 383);
    // The moved cases below shift both ends by the press less the thumb. 1006 - 906 = 100 takes
    // 881 to 981 and 1006 to 1106, which is held to 1023; 8 - 80 = -72 takes 155 to 83 and 30 to
    // -42, which is held to 0.
    EXPECT_EQ(upright.Maximum, 258);
    // Moved 100 pixels left at the right edge: the thumb stands 100 pixels left of the press,
    // the maximum would lie 100 pixels beyond the thumb's and past the edge, so it is the edge.
    EXPECT_EQ(DragFromPress(1006, 906, 881, 1006, 0, 1023, 20), (TTrackDrag{981, 1006, 1023, 20}));
    // Moved down from the top edge: the maximum's place comes in to the first row.
    EXPECT_EQ(DragFromPress(8, 80, 155, 30, 0, 767, 40), (TTrackDrag{83, 8, 0, 40}));
}

struct DragCase {
    const char* name;
    TTrackDrag drag;
    int along;
    // An incrementGauge of 0 turns snapping off.
    double minValue, maxValue, incrementGauge;
    double value;
};

void PrintTo(const DragCase& row, std::ostream* out) {
    *out << row.name;
}

class DragValue : public testing::TestWithParam<DragCase> {};

TEST_P(DragValue, MapsThePointerFromThePressToEachEnd) {
    const DragCase& row = GetParam();
    const std::optional<double> value =
        DragValueAt(row.drag, row.along, row.minValue, row.maxValue, row.incrementGauge);
    // An empty result means there is nothing to set; stopping here keeps the next line from
    // dereferencing it.
    ASSERT_TRUE(value);
    EXPECT_DOUBLE_EQ(*value, row.value);
}

// Pressed at x 150 on 40: the minimum at 100, the maximum at 250; vertically pressed at y 300
// on 60, the minimum at 340 below it, the maximum at 200 above.
constexpr TTrackDrag Across{100, 150, 250, 40};
constexpr TTrackDrag Upright{340, 300, 200, 60};

// Each side of the press has a scale of its own. On Across, 175 is a quarter of the way to the
// maximum: 40 + 0.25 * 60 = 55. 125 is halfway to the minimum: 40 - 0.5 * 40 = 20. With an
// increment of 5, 160 gives 46 and snaps to 45. Pressed at 41, one pixel on gives about 41.6,
// whose nearest step is 40; that would go back past the press, so 41 is kept.
INSTANTIATE_TEST_SUITE_P(
    Popup, DragValue,
    testing::Values(
        DragCase{"press_point_keeps_the_value", Across, 150, 0, 100, 0, 40},
        DragCase{"towards_the_maximum", Across, 175, 0, 100, 0, 55},
        DragCase{"towards_the_minimum", Across, 125, 0, 100, 0, 20},
        DragCase{"the_maximums_place", Across, 250, 0, 100, 0, 100},
        DragCase{"beyond_the_maximum", Across, 900, 0, 100, 0, 100},
        DragCase{"the_minimums_place", Across, 100, 0, 100, 0, 0},
        DragCase{"before_the_minimum", Across, -900, 0, 100, 0, 0},
        DragCase{"non_zero_minimum", {100, 150, 250, 15}, 125, 10, 20, 0, 12.5},
        DragCase{"vertical_up_raises", Upright, 250, 0, 100, 0, 80},
        DragCase{"vertical_down_lowers", Upright, 320, 0, 100, 0, 30},
        DragCase{"vertical_top", Upright, 0, 0, 100, 0, 100},
        DragCase{"vertical_bottom", Upright, 999, 0, 100, 0, 0},
        DragCase{"pressed_on_the_maximum", {100, 250, 250, 100}, 251, 0, 100, 0, 100},
        DragCase{"pressed_on_the_maximum_going_back",
                 {100, 250, 250, 100},
                 200,
                 0,
                 100,
                 0,
                 66.666666666666671},
        DragCase{"snapped_to_the_increment", Across, 160, 0, 100, 5, 45},
        DragCase{"snapped_half_to_even", {100, 150, 250, 40}, 154, 0, 100, 8, 40},
        DragCase{"snapped_never_behind_the_press", {100, 150, 250, 41}, 151, 0, 100, 5, 41},
        DragCase{
            "snapped_never_behind_the_press_downwards", {100, 150, 250, 44}, 149, 0, 100, 5, 44},
        DragCase{"inverted_range_leaves_it_to_the_writer", Across, 250, 10, 5, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DragValue, NeverGoesAgainstThePointer) {
    for (const double increment : {0.0, 5.0, 4.0}) {
        for (const TTrackDrag& drag :
             {TTrackDrag{100, 150, 250, 41}, TTrackDrag{100, 100, 250, 0},
              TTrackDrag{340, 300, 200, 63.3}, TTrackDrag{1000, 1023, 1023, 100}}) {
            // The pixel direction in which the value rises, -1 for the vertical drag.
            const int step = drag.Maximum > drag.Minimum ? 1 : -1;
            double previous = -1;
            // Compared with != because the walk can run downwards; steps of one pixel cannot jump
            // over the end. It reaches about 50 pixels past both ends, so holding to them is
            // covered too.
            for (int along = drag.Minimum - 50 * step; along != drag.Maximum + 50 * step;
                 along += step) {
                const double value = *DragValueAt(drag, along, 0, 100, increment);
                EXPECT_GE(value, previous) << increment << " at " << along;
                previous = value;
            }
            EXPECT_EQ(previous, 100) << increment;
            EXPECT_EQ(*DragValueAt(drag, drag.Minimum - step, 0, 100, increment), 0);
        }
    }
}

TEST(DragValue, EndsOnOnePixelSetNothing) {
    EXPECT_FALSE(DragValueAt({150, 150, 150, 40}, 200, 0, 100, 0));
    // One pixel between the minimum and the press is enough for a result, though the press and the
    // maximum share a pixel.
    EXPECT_TRUE(DragValueAt({149, 150, 150, 40}, 200, 0, 100, 0));
}

} // namespace
