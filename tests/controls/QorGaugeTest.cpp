/*
 * Checks the gauge along the bottom of a spin edit in two layers. First come the static
 * calculations on plain numbers: which range applies, where the bar ends, how strong its colour
 * is, and which value a column stands for. Then a real gauge in a shown window is judged by its
 * pixels, its repaints and its reaction to the mouse, with the spin edit supplying the settings
 * and receiving the value. The fixtures build on one another, from window and palette to a
 * prepared drag. The application palette is shared, so each window test restores it.
 */
#include "controls/QorGauge.h"

#include "controls/QorSpinEdit.h"
#include "controls/QorSpinEditPrivate.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Form.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/PrintQString.h"

#include <QApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

using namespace nerilo;

namespace {

using TRange = TQorGauge::TRange;

// Serves as name generator for every row type that has a name field. Names within one
// instantiation must differ and may hold only letters, digits and underscores.
template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

// One non-zero bound is enough to make both count: -2 and 0 give -2..0, not -2..8. The pair 0 and
// 0 means that no range was set, so a gauge range of 0..0 cannot be asked for.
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
    // The first column after the bar, not its last: 31 means that columns 1 to 30 are filled,
    // column 0 being frame.
    int pixel;
};

class BarPixel : public testing::TestWithParam<PixelRow> {};

// The distance from Lo is scaled to the width, 1 is added, and only then is it rounded, halves to
// even. For 4 over 1..8 and 70 that is 3 * 70 / 7 + 1 = 31. For 1 over 0..20 and 10 it is 0.5 + 1
// = 1.5, which gives 2. A range that does not rise counts as 100 long: 50 over 5..5 gives 45 * 70
// / 100 + 1 = 32.5, so 32.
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
    // With no centre the factor grows from Lo to Hi. With one it grows from the centre outwards,
    // each side measured by its own length.
    std::optional<double> center;
    // 256 stands for the full end colour and 1 is the least that a rising range gives. A reversed
    // range can push it below zero.
    std::int64_t factor;
};

class ColorFactor : public testing::TestWithParam<FactorRow> {};

TEST_P(ColorFactor, ScalesOverItsSide) {
    const FactorRow& row = GetParam();
    EXPECT_EQ(TQorGauge::ColorFactor(row.value, row.range, row.center), row.factor);
}

// In the reversed row the value is held to Lo and then to Hi, which leaves 1. The length counts as
// 100, so the factor is 1 + 256 * (1 - 8) / 100 = -16.92, rounded to -17.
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

// Each channel is the begin colour plus the difference times the factor over 256, rounded down.
// From black to white, 129 gives 255 * 129 / 256 = 128.5, so 128. From white to black, a factor of
// 1 gives -0.996, which rounds down to -1 and makes 254, so a falling channel has already left its
// begin colour at the lowest factor.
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
    // The smallest factor is -2^63. Divided by 256 it leaves -2^55 times the difference, again a
    // multiple of 256, so no channel changes.
    EXPECT_EQ(TQorGauge::BlendColor(begin, end, std::numeric_limits<std::int64_t>::min()), begin);
}

// --- Column to value ------------------------------------------------------------------------

struct ValueRow {
    const char* name;
    int x;
    TRange range;
    // The full width in pixels. Two are taken off for the scale, so a gauge needs at least three
    // pixels to have a column that counts.
    int width;
    // Zero or less switches snapping off.
    double increment;
    // Empty when the range does not rise or the gauge is too narrow, which tells the caller to
    // leave the value alone.
    std::optional<double> value;
};

class ValueAtPixel : public testing::TestWithParam<ValueRow> {};

// The column is scaled by the range over width less two, then snapped to a multiple of the
// increment, halves to even. Column 10 of 58 gives 1 + 10 * 7 / 56 = 2.25. With an increment of
// 0.5 that is 4.5 steps, so 4 steps and 2. Multiples count from zero: 9 over 1..101 with increment
// 5 is 1.8 steps, so 10 and not 11. Columns outside the gauge give values outside the range, which
// this function does not limit.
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

// --- The control ---------------------------------------------------------------------------

// A spin edit that lets the test reach its gauge, which it owns and lays along the bottom of
// its client area (W - 4 wide, GaugeHeight + 2 high).
class GaugedSpinEdit : public TQorSpinEdit {
public:
    GaugedSpinEdit()
        : TQorSpinEdit(nullptr) {}
    // Goes through the spin edit's private data, since its public interface offers no access to
    // the gauge. The reference is good for as long as the spin edit lives.
    TQorGauge& Gauge() const { return *TQorSpinEditPrivate::Of(*this).FGauge; }
};

// Colours apart from each other and from Qt's defaults, so every pixel says what drew it.
constexpr QRgb BaseRgb = qRgb(250, 240, 230);
// Set below as the palette's button colour, from which the gauge's frame is drawn.
constexpr QRgb FaceRgb = qRgb(90, 100, 110);
// Set below as the palette's shadow colour, which the centre line is expected to show.
constexpr QRgb FrameRgb = qRgb(0, 0, 96);
constexpr QRgb HighlightRgb = qRgb(0, 120, 215);

// A shown window with a spin edit of the given width, 28 high, and its gauge.
class GaugeOnWindow : public testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed, because TearDown puts back exactly this palette.
        saved = QApplication::palette();
        QPalette palette = saved;
        palette.setColor(QPalette::Base, BaseRgb);
        palette.setColor(QPalette::Button, FaceRgb);
        palette.setColor(QPalette::Shadow, FrameRgb);
        palette.setColor(QPalette::Highlight, HighlightRgb);
        QApplication::setPalette(palette);
        window.resize(200, 80);
        edit->SetParent(&window);
        other->setParent(&window);
        other->setGeometry(150, 10, 40, 20);
        // Placed before the window shows, so the first paint already has the final size: a spin
        // edit of 75 gives a gauge of 71.
        Place(75);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override { QApplication::setPalette(saved); }

    // The gauge is placed after the spin edit, which lays out its gauge itself. Setting it last
    // makes sure that the tests get exactly editWidth - 4 by 7 pixels.
    void Place(int editWidth) {
        edit->SetBounds(10, 20, editWidth, 28);
        gauge().SetBounds(0, 18, editWidth - 4, 7);
    }

    TQorGauge& gauge() const { return edit->Gauge(); }

    // Through the window system, as a user's mouse arrives; at column x of the gauge's middle
    // row.
    QPoint At(int x) const { return gauge().mapTo(&window, QPoint(x, 3)); }
    void Press(int x) { QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, At(x)); }
    void Move(int x) { QTest::mouseMove(window.windowHandle(), At(x)); }
    void Release(int x) { QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, At(x)); }

    QPalette saved;
    QWidget window;
    GaugedSpinEdit* edit = new GaugedSpinEdit;
    // Gives the keyboard focus somewhere to be other than the spin edit. Like the spin edit it
    // becomes a child of the window, which deletes both.
    QWidget* other = new QWidget;
};

// One letter a pixel: 'F' the frame (clBtnFace), '.' the spin edit's background, 'L' the
// centre line (clWindowFrame), 'B' the bar's colour, '?' anything else.
std::string Letters(const QImage& shown, int y, QRgb bar) {
    std::string row;
    for (int x = 0; x < shown.width(); ++x) {
        const QRgb pixel = shown.pixel(x, y);
        // The first match wins, so a bar colour equal to the frame, background or line colour
        // would be reported under that other letter. The rows choose bars that differ from all
        // three.
        row += pixel == FaceRgb    ? 'F'
               : pixel == BaseRgb  ? '.'
               : pixel == FrameRgb ? 'L'
               : pixel == bar      ? 'B'
                                   : '?';
    }
    return row;
}

// Both ends belong to the span, so {1, 30, 'B'} covers 30 columns.
struct Span {
    int first;
    int last;
    char letter;
};

// An inside row of a gauge `width` wide: the frame at both ends, the background between,
// then the spans.
std::string InsideRow(int width, const std::vector<Span>& spans) {
    // Needs a width of at least 2, for the frame columns at either end.
    std::string row = 'F' + std::string(width - 2, '.') + 'F';
    // Spans are laid on in order and a later one covers an earlier one. As many letters go in as
    // come out, so the row keeps its length.
    for (const Span& span : spans)
        row.replace(span.first, span.last - span.first + 1, span.last - span.first + 1,
                    span.letter);
    return row;
}

struct PaintRow {
    const char* name;
    double minValue;
    double maxValue;
    // Zero in both gauge bounds makes the gauge follow minValue and maxValue.
    double gaugeMinValue;
    double gaugeMaxValue;
    // Counts only when it lies strictly between the ends of the gauge range. The 0 in the density
    // rows lies below 1..8, so those bars are plain and start at the left.
    double center;
    TColor begin;
    TColor end;
    double value;
    // The colour expected after blending, not a setting. Where no bar shows, it matches no pixel.
    QRgb bar;
    std::vector<Span> spans;
};

// Lets a failure message show the row's name in place of its bytes.
void PrintTo(const PaintRow& row, std::ostream* out) {
    *out << row.name;
}

class GaugePaint : public GaugeOnWindow, public testing::WithParamInterface<PaintRow> {};

// The density box's gauge, 71 x 7, read from what the screen shows: every pixel of the frame
// rows and of each inside row.
TEST_P(GaugePaint, ShowsTheBarInsideTheFrame) {
    const PaintRow& row = GetParam();
    edit->SetMaxValue(row.maxValue);
    edit->SetMinValue(row.minValue);
    edit->SetGaugeMinValue(row.gaugeMinValue);
    edit->SetGaugeMaxValue(row.gaugeMaxValue);
    edit->SetGaugeAroundCenter(row.center);
    edit->SetGaugeBeginColor(row.begin);
    edit->SetGaugeEndColor(row.end);
    edit->SetValue(row.value);

    // Converted to 32-bit RGB so that every pixel carries full opacity and can be compared
    // directly with a qRgb value.
    const QImage shown = gauge().grab().toImage().convertToFormat(QImage::Format_RGB32);
    // A screen that scales its windows would give a larger image and shift every column, so the
    // test stops here if the size differs.
    ASSERT_EQ(shown.size(), QSize(71, 7));
    const std::string frameRow(71, 'F');
    EXPECT_EQ(Letters(shown, 0, row.bar), frameRow);
    EXPECT_EQ(Letters(shown, 6, row.bar), frameRow);
    const std::string inside = InsideRow(71, row.spans);
    // Rows 0 and 6 are frame. The five between them must all look the same, as the bar fills the
    // whole height inside.
    for (int y = 1; y <= 5; ++y)
        EXPECT_EQ(Letters(shown, y, row.bar), inside) << "row " << y;
}

constexpr TColor Black = RGBToColor(0, 0, 0);
constexpr TColor White = RGBToColor(255, 255, 255);

// The spans follow from the column calculation, the bar ending one column before its result. For 4
// over 0..5 that is 4 * 70 / 5 + 1 = 57, so columns 1 to 56. For 10 over 20..40 it is -34, so
// there is no bar, and 50 over the same range goes past the end and is held to 70, which fills
// columns 1 to 69.
INSTANTIATE_TEST_SUITE_P(
    QorGauge, GaugePaint,
    testing::Values(PaintRow{"density_four",
                             1,
                             8,
                             0,
                             0,
                             0,
                             clHighlight,
                             clHighlight,
                             4,
                             HighlightRgb,
                             {{1, 30, 'B'}}},
                    PaintRow{"density_max_fills_the_inside",
                             1,
                             8,
                             0,
                             0,
                             0,
                             clHighlight,
                             clHighlight,
                             8,
                             HighlightRgb,
                             {{1, 69, 'B'}}},
                    PaintRow{"density_min_shows_no_bar",
                             1,
                             8,
                             0,
                             0,
                             0,
                             clHighlight,
                             clHighlight,
                             1,
                             HighlightRgb,
                             {}},
                    PaintRow{"non_zero_min",
                             10,
                             20,
                             0,
                             0,
                             0,
                             clHighlight,
                             clHighlight,
                             15,
                             HighlightRgb,
                             {{1, 35, 'B'}}},
                    PaintRow{"black_to_white_at_half_is_grey",
                             0,
                             100,
                             0,
                             0,
                             0,
                             Black,
                             White,
                             50,
                             qRgb(128, 128, 128),
                             {{1, 35, 'B'}}},
                    PaintRow{"white_to_black_at_max_is_black",
                             0,
                             100,
                             0,
                             0,
                             0,
                             White,
                             Black,
                             100,
                             qRgb(0, 0, 0),
                             {{1, 69, 'B'}}},
                    PaintRow{"around_centre_at_the_centre_shows_the_line_only",
                             -10,
                             10,
                             0,
                             0,
                             0,
                             Black,
                             White,
                             0,
                             qRgb(1, 1, 1),
                             {{36, 36, 'L'}}},
                    PaintRow{"around_centre_at_hi_from_the_line_to_the_end_in_the_end_colour",
                             -10,
                             10,
                             0,
                             0,
                             0,
                             Black,
                             White,
                             10,
                             qRgb(255, 255, 255),
                             {{37, 69, 'B'}, {36, 36, 'L'}}},
                    // px(-5) = Round(18.5) = 18; t = Round(129) on the left side's own length.
                    PaintRow{"around_centre_below_ends_left_of_the_line",
                             -10,
                             10,
                             0,
                             0,
                             0,
                             Black,
                             White,
                             -5,
                             qRgb(128, 128, 128),
                             {{18, 35, 'B'}, {36, 36, 'L'}}},
                    PaintRow{"centre_at_lo_is_plain",
                             -10,
                             10,
                             0,
                             0,
                             -10,
                             clHighlight,
                             clHighlight,
                             0,
                             HighlightRgb,
                             {{1, 35, 'B'}}},
                    PaintRow{"centre_at_hi_is_plain",
                             -10,
                             10,
                             0,
                             0,
                             10,
                             clHighlight,
                             clHighlight,
                             0,
                             HighlightRgb,
                             {{1, 35, 'B'}}},
                    PaintRow{"gauge_range_from_zero_to_five",
                             1,
                             8,
                             0,
                             5,
                             0,
                             clHighlight,
                             clHighlight,
                             4,
                             HighlightRgb,
                             {{1, 56, 'B'}}},
                    PaintRow{"above_a_narrower_gauge_range_is_full",
                             0,
                             100,
                             20,
                             40,
                             0,
                             Black,
                             White,
                             50,
                             qRgb(255, 255, 255),
                             {{1, 69, 'B'}}},
                    PaintRow{"below_a_narrower_gauge_range_is_empty",
                             0,
                             100,
                             20,
                             40,
                             0,
                             Black,
                             White,
                             10,
                             qRgb(1, 1, 1),
                             {}},
                    // Span 100 in place of -60; px(90) = 8; the colour from 90 held to 20: t =
                    // -153, and floor(255 * -153 / 256) = -153 keeps its low 8 bits, 103.
                    PaintRow{"reversed_gauge_range",
                             0,
                             100,
                             80,
                             20,
                             0,
                             Black,
                             White,
                             90,
                             qRgb(103, 103, 103),
                             {{1, 7, 'B'}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GaugeOnWindow, DefaultColoursFollowAPaletteChangeAtTheNextPaint) {
    // The property keeps the system colour's constant and not the RGB value behind it. That is
    // what allows the bar to change with the palette.
    EXPECT_EQ(edit->GaugeBeginColor(), clHighlight);
    EXPECT_EQ(edit->GaugeEndColor(), clHighlight);
    edit->SetMaxValue(8);
    edit->SetMinValue(1);
    edit->SetValue(4);
    // Renders the gauge afresh on each call, so the result reflects the palette of that moment.
    const auto shownAt = [this](int x, int y) {
        return gauge().grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y);
    };
    EXPECT_EQ(shownAt(1, 3), HighlightRgb);

    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, QColor(200, 30, 40));
    palette.setColor(QPalette::Button, QColor(7, 8, 9));
    palette.setColor(QPalette::Base, QColor(17, 18, 19));
    QApplication::setPalette(palette);
    // Qt hands the new palette to the widgets, the spin edit among them, in posted events,
    // ahead of the next paint.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownAt(1, 3), qRgb(200, 30, 40));
    // The value 4 over 1..8 ends the bar at column 30. Columns 30 and 31 together show that only
    // the colours changed, not the length.
    EXPECT_EQ(shownAt(30, 3), qRgb(200, 30, 40));
    EXPECT_EQ(shownAt(31, 3), qRgb(17, 18, 19));
    EXPECT_EQ(shownAt(0, 3), qRgb(7, 8, 9));
}

// Which paints a change asks for: Repaint paints before the call returns, Invalidate at the
// next pass of the event loop, and some changes paint nothing.
TEST_F(GaugeOnWindow, PropertiesRepaintAtOnceOrInvalidate) {
    int paints = 0;
    PaintCounter counter(paints);
    // Lets paints still waiting from showing the window happen before the counter is attached, or
    // they would be counted for the first change.
    QCoreApplication::processEvents();
    gauge().installEventFilter(&counter);
    const auto paintsNowAndLater = [&paints](const std::function<void()>& change) {
        paints = 0;
        change();
        // Copied before the event loop runs: what is counted by now was painted inside the call,
        // and the rest came from the event loop.
        const int now = paints;
        QCoreApplication::processEvents();
        return std::pair(now, paints - now);
    };

    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeAroundCenter(3); }), std::pair(1, 0));
    // Setting the same centre again still repaints, unlike the colours below, where an unchanged
    // value asks for no paint.
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeAroundCenter(3); }), std::pair(1, 0));
    EXPECT_EQ(edit->GaugeAroundCenter(), 3);
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeBeginColor(Black); }), std::pair(0, 1));
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeBeginColor(Black); }), std::pair(0, 0));
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeEndColor(White); }), std::pair(0, 1));
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetGaugeEndColor(White); }), std::pair(0, 0));
    EXPECT_EQ(edit->GaugeBeginColor(), Black);
    EXPECT_EQ(edit->GaugeEndColor(), White);
    EXPECT_EQ(edit->IncrementGauge(), 0);
    // The increment affects only how a drag is read, so nothing on the screen needs renewing.
    EXPECT_EQ(paintsNowAndLater([this] { edit->SetIncrementGauge(0.5); }), std::pair(0, 0));
    EXPECT_EQ(edit->IncrementGauge(), 0.5);
    // The counter is a local and is destroyed before the gauge, so it is detached first.
    gauge().removeEventFilter(&counter);
}

// The spin edit 62 wide over 1..8: its 58-pixel gauge maps 7/56 of a value to each column.
class GaugeDrag : public GaugeOnWindow {
protected:
    // The base class has to come first, as it creates and shows the window that the rest works on.
    void SetUp() override {
        GaugeOnWindow::SetUp();
        Place(62);
        edit->SetMaxValue(8);
        edit->SetMinValue(1);
        edit->SetValue(4);
        // Takes the focus away from the spin edit, so a test can tell that the press brought it
        // there.
        other->setFocus();
    }

    // The value after each step.
    std::vector<double> Replay(const std::vector<std::function<void()>>& steps) {
        // Each value is read right after its own step, so a change that arrived late would be
        // recorded under the wrong step and fail the comparison.
        std::vector<double> values;
        for (const auto& step : steps) {
            step();
            values.push_back(edit->Value());
        }
        return values;
    }
};

// Column 10 gives 2.25 and column 30 gives 4.75. Column -40 would be -4 and column 90 would be
// 12.25, and the value is held to 1 and 8. Column 28 gives 4.5, and the place of the release
// counts too: column 56 gives 8.
TEST_F(GaugeDrag, PressSetsTheValueAtOnceAndDragFollowsPastBothEnds) {
    EXPECT_EQ(Replay({[this] { Press(10); }, [this] { Move(30); }, [this] { Move(-40); },
                      [this] { Move(90); }, [this] { Move(28); }, [this] { Release(56); },
                      [this] {
                          // The drag is over, so the value stays at 8, although column 0 would
                          // stand for 1.
                          Move(0);
                      }}),
              (std::vector<double>{2.25, 4.75, 1, 8, 4.5, 8, 8}));
    EXPECT_FALSE(gauge().MouseCapture());
}

TEST_F(GaugeDrag, PressFocusesTheSpinEditAndTheReleaseSelectsAllWithAutoSelect) {
    for (const bool autoSelect : {true, false}) {
        SCOPED_TRACE(autoSelect ? "AutoSelect" : "no AutoSelect");
        // Repeated in each pass, since the press of the first one leaves the focus in the spin
        // edit.
        other->setFocus();
        edit->SetAutoSelect(autoSelect);
        Press(10);
        EXPECT_TRUE(edit->hasFocus());
        // While the button is held nothing is selected, even with AutoSelect on. The selection
        // waits for the release.
        EXPECT_EQ(edit->SelLength(), 0);
        EXPECT_TRUE(gauge().MouseCapture());
        Release(20);
        // The release at column 20 sets 1 + 20 * 7 / 56 = 3.5, shown with two decimals. Those four
        // characters are the length of the full selection.
        EXPECT_EQ(edit->Text(), QStringLiteral("3.50"));
        EXPECT_EQ(edit->SelLength(), autoSelect ? 4 : 0);
    }
}

// Column 10 is 2.25, or 4.5 steps, and goes down to 4 steps. Column 14 is 2.75, or 5.5 steps, and
// goes up to 6. Columns 13 and 11 are 5.25 and 4.75 steps, and both land on 5 steps, which is 2.5.
TEST_F(GaugeDrag, IncrementGaugeSnapsHalvesToEvenMultiples) {
    edit->SetIncrementGauge(0.5);
    EXPECT_EQ(Replay({[this] { Press(10); }, [this] { Move(14); }, [this] { Move(13); },
                      [this] {
                          Release(11);
                      }}),
              (std::vector<double>{2, 3, 2.5, 2.5}));
}

// With a button held, columns 10 and 50 would give 2.25 and 7.25. Merely passing over the gauge
// leaves the 4.
TEST_F(GaugeDrag, MovesWithoutAPressChangeNothing) {
    EXPECT_EQ(Replay({[this] { Move(10); }, [this] { Move(50); },
                      [this] {
                          Move(-5);
                      }}),
              (std::vector<double>{4, 4, 4}));
}

struct SetsNothingRow {
    const char* name;
    double gaugeMinValue;
    double gaugeMaxValue;
    int gaugeWidth;
};

void PrintTo(const SetsNothingRow& row, std::ostream* out) {
    *out << row.name;
}

class GaugeSetsNothing : public GaugeDrag, public testing::WithParamInterface<SetsNothingRow> {};

TEST_P(GaugeSetsNothing, ThroughPressDragAndRelease) {
    const SetsNothingRow& row = GetParam();
    edit->SetGaugeMinValue(row.gaugeMinValue);
    edit->SetGaugeMaxValue(row.gaugeMaxValue);
    // Overrides the width that the fixture set, so the narrow rows really take the mouse on a
    // gauge of that size.
    gauge().SetBounds(0, 18, row.gaugeWidth, 7);
    EXPECT_EQ(Replay({[this] { Press(1); }, [this] { Move(30); }, [this] { Move(-30); },
                      [this] {
                          Release(0);
                      }}),
              (std::vector<double>{4, 4, 4, 4}));
    // The press still focuses the spin edit.
    EXPECT_TRUE(edit->hasFocus());
}

// The first two rows have a range that does not rise. The last two leave both bounds at zero and
// so follow 1..8, but their width less two is 0 and -1, which leaves no columns to spread the
// range over.
INSTANTIATE_TEST_SUITE_P(QorGauge, GaugeSetsNothing,
                         testing::Values(SetsNothingRow{"reversed_gauge_range", 8, 1, 58},
                                         SetsNothingRow{"empty_gauge_range", 3, 3, 58},
                                         SetsNothingRow{"two_pixels_wide", 0, 0, 2},
                                         SetsNothingRow{"one_pixel_wide", 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(QorGauge, OwnerMustBeASpinEditElseNoGaugeIsMade) {
    TForm form(nullptr);
    try {
        TQorGauge gauge(&form);
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "a gauge was made on a form";
    } catch (const EInvalidCast& error) {
        EXPECT_EQ(error.Message(),
                  QStringLiteral("Invalid class typecast: TForm is not a TQorSpinEdit"));
    }
    // The failed constructor must not leave an entry in the form's component list, which would
    // point to an object that no longer exists.
    EXPECT_EQ(form.ComponentCount(), 0);
    // A missing owner is refused in the same way as one of the wrong class.
    EXPECT_THROW(TQorGauge(nullptr), EInvalidCast);

    TQorSpinEdit edit(nullptr);
    // The spin edit comes with components of its own, so the count is taken first. Indexes start
    // at zero, which makes the old count the index of the new gauge.
    const int before = edit.ComponentCount();
    // Belongs to the spin edit as its component, so the test does not delete it.
    auto* gauge = new TQorGauge(&edit);
    EXPECT_EQ(edit.ComponentCount(), before + 1);
    EXPECT_EQ(edit.Components(before), gauge);
}

} // namespace
