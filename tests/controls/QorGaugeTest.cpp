#include "controls/QorSpinEdit.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using TRange = TQorGauge::TRange;

template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

TEST(QorGauge, RangeFollowsTheValueRangeOnlyWhileBothGaugeBoundsAreZero) {
    const TRange followed = TQorGauge::GaugeRange(1, 8, 0, 0);
    EXPECT_EQ(followed.Lo, 1);
    EXPECT_EQ(followed.Hi, 8);
    const TRange own = TQorGauge::GaugeRange(1, 8, 0, 5);
    EXPECT_EQ(own.Lo, 0);
    EXPECT_EQ(own.Hi, 5);
    const TRange lowOnly = TQorGauge::GaugeRange(1, 8, -2, 0);
    EXPECT_EQ(lowOnly.Lo, -2);
    EXPECT_EQ(lowOnly.Hi, 0);
}

// --- Value to column ----------------------------------------------------------------------

struct PixelRow {
    const char* name;
    double value;
    TRange range;
    int w;
    int pixel;
};

class BarPixel : public testing::TestWithParam<PixelRow> {};

TEST_P(BarPixel, EndsTheBar) {
    const PixelRow& row = GetParam();
    EXPECT_EQ(TQorGauge::BarPixel(row.value, row.range, row.w), row.pixel);
}

// The 71-pixel gauge of the density box: W = 70 over 1..8.
INSTANTIATE_TEST_SUITE_P(
    QorGauge, BarPixel,
    testing::Values(
        PixelRow{"density_four", 4, {1, 8}, 70, 31},
        PixelRow{"density_max_lowered_to_w", 8, {1, 8}, 70, 70},
        PixelRow{"density_min_leaves_column_zero", 1, {1, 8}, 70, 1},
        PixelRow{"below_lo_has_no_lower_limit", -6, {1, 8}, 70, -69},
        PixelRow{"above_hi_held_to_w", 100, {1, 8}, 70, 70},
        PixelRow{"non_zero_min_shifts_the_origin", 15, {10, 20}, 70, 36},
        PixelRow{"centre_of_symmetric_range", 0, {-10, 10}, 70, 36},
        PixelRow{"one_and_a_half_rounds_up_to_even", 1, {0, 20}, 10, 2},
        PixelRow{"two_and_a_half_rounds_down_to_even", 3, {0, 20}, 10, 2},
        PixelRow{"empty_range_spans_hundred", 50, {5, 5}, 70, 32},
        PixelRow{"reversed_range_spans_hundred", 50, {8, 1}, 100, 43},
        PixelRow{"far_below_held_to_int", -1e300, {0, 1}, 70, std::numeric_limits<int>::min()}),
    RowName<PixelRow>);

// --- Colour ---------------------------------------------------------------------------------

struct FactorRow {
    const char* name;
    double value;
    TRange range;
    std::optional<double> center;
    std::int64_t factor;
};

class ColorFactor : public testing::TestWithParam<FactorRow> {};

TEST_P(ColorFactor, ScalesOverItsSide) {
    const FactorRow& row = GetParam();
    EXPECT_EQ(TQorGauge::ColorFactor(row.value, row.range, row.center), row.factor);
}

INSTANTIATE_TEST_SUITE_P(
    QorGauge, ColorFactor,
    testing::Values(FactorRow{"plain_at_lo", 0, {0, 100}, std::nullopt, 1},
                    FactorRow{"plain_mid", 50, {0, 100}, std::nullopt, 129},
                    FactorRow{"plain_at_hi_capped", 100, {0, 100}, std::nullopt, 256},
                    FactorRow{"plain_below_lo_held", -5, {0, 100}, std::nullopt, 1},
                    FactorRow{"plain_above_hi_held", 500, {0, 100}, std::nullopt, 256},
                    FactorRow{"plain_non_zero_min", 4, {1, 8}, std::nullopt, 111},
                    FactorRow{"centre_right_end", 10, {-10, 10}, 0, 256},
                    FactorRow{"centre_left_end", -10, {-10, 10}, 0, 256},
                    FactorRow{"centre_at_centre", 0, {-10, 10}, 0, 1},
                    FactorRow{"centre_sides_scale_apart", -1, {-2, 10}, 0, 129},
                    FactorRow{"reversed_range_goes_negative", 5, {8, 1}, std::nullopt, -17}),
    RowName<FactorRow>);

TEST(QorGauge, BlendRunsFromBeginTowardsEnd) {
    const TColor black = RGBToColor(0, 0, 0);
    const TColor white = RGBToColor(255, 255, 255);
    EXPECT_EQ(TQorGauge::BlendColor(black, white, 129), RGBToColor(128, 128, 128));
    EXPECT_EQ(TQorGauge::BlendColor(black, white, 256), white);
    EXPECT_EQ(TQorGauge::BlendColor(white, black, 256), black);
    EXPECT_EQ(TQorGauge::BlendColor(white, black, 1), RGBToColor(254, 254, 254));
    // Channels apart, and a fall that floors below the exact figure: -100 * 3 / 256 = -1.17.
    EXPECT_EQ(TQorGauge::BlendColor(RGBToColor(100, 0, 200), RGBToColor(0, 100, 200), 3),
              RGBToColor(98, 1, 200));
}

TEST(QorGauge, BlendKeepsTheLowEightBitsOfAnyFactor) {
    const TColor begin = RGBToColor(10, 20, 30);
    const TColor end = RGBToColor(250, 5, 30);
    // floor(240 * -17 / 256) = -16 and floor(-15 * -17 / 256) = 0: 10 - 16 wraps to 250.
    EXPECT_EQ(TQorGauge::BlendColor(begin, end, -17), RGBToColor(250, 20, 30));
    // floor(240 * 2^40 / 256) = 240 * 2^32 and floor(-15 * 2^40 / 256) = -15 * 2^32: both
    // multiples of 256, so the begin colour stays, where a 64-bit product would overflow.
    EXPECT_EQ(TQorGauge::BlendColor(begin, end, std::int64_t{1} << 40), begin);
    EXPECT_EQ(TQorGauge::BlendColor(begin, end, std::numeric_limits<std::int64_t>::min()), begin);
}

// --- Column to value ------------------------------------------------------------------------

struct ValueRow {
    const char* name;
    int x;
    TRange range;
    int width;
    double increment;
    std::optional<double> value;
};

class ValueAtPixel : public testing::TestWithParam<ValueRow> {};

TEST_P(ValueAtPixel, MapsTheColumn) {
    const ValueRow& row = GetParam();
    EXPECT_EQ(TQorGauge::ValueAtPixel(row.x, row.range, row.width, row.increment), row.value);
}

// A 58-pixel gauge over 1..8 (the spin edit 62 wide): 7/56 a column, x = 10 is 2.25.
INSTANTIATE_TEST_SUITE_P(
    QorGauge, ValueAtPixel,
    testing::Values(ValueRow{"column_zero_is_lo", 0, {1, 8}, 58, 0, 1},
                    ValueRow{"width_less_two_is_hi", 56, {1, 8}, 58, 0, 8},
                    ValueRow{"between", 10, {1, 8}, 58, 0, 2.25},
                    ValueRow{"left_of_the_gauge", -16, {1, 8}, 58, 0, -1},
                    ValueRow{"right_of_the_gauge", 120, {1, 8}, 58, 0, 16},
                    ValueRow{"snap_half_to_even_down", 10, {1, 8}, 58, 0.5, 2},
                    ValueRow{"snap_half_to_even_up", 14, {1, 8}, 58, 0.5, 3},
                    ValueRow{"snap_counts_from_zero_not_lo", 8, {1, 101}, 102, 5, 10},
                    ValueRow{"no_snap_for_negative_increment", 10, {1, 8}, 58, -1, 2.25},
                    ValueRow{"empty_range_sets_nothing", 10, {4, 4}, 58, 0, std::nullopt},
                    ValueRow{"reversed_range_sets_nothing", 10, {8, 1}, 58, 0, std::nullopt},
                    ValueRow{"two_pixels_wide_sets_nothing", 1, {1, 8}, 2, 0, std::nullopt},
                    ValueRow{"three_pixels_wide_has_one_column", 1, {1, 8}, 3, 0, 8}),
    RowName<ValueRow>);

} // namespace
