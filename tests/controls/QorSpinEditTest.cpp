/*
 * Drives a numeric edit control through its text and checks the number read back, the text left
 * behind and the ordered log of repaints and change events. Reading is not passive: Value and
 * Position can rewrite the text, so the order of the expectations inside a test matters. Setups
 * are stored functions that configure a fresh probe, and table rows pair a setup with an input or
 * an action and the result expected of it. The decimal separator lives outside the control, so the
 * base fixture fixes it for each test and puts it back afterwards.
 */
#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"
#include "tests/platform/PrintQString.h"

#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Events = std::vector<std::string>;
using Texts = std::vector<QString>;

// A spin edit that logs, in order, every gauge repaint it asks for and every OnChange it
// fires, and the text at every Change.
class ProbeSpinEdit : public TQorSpinEdit {
public:
    // The handler goes in once the base constructor has finished, and virtual calls made during
    // that constructor do not reach the overrides below, so both logs start empty.
    ProbeSpinEdit()
        : TQorSpinEdit(nullptr) {
        SetOnChange([this](TComponent* sender) {
            events.push_back(sender == this ? "OnChange " + Text().toStdString()
                                            : "OnChange from another sender");
        });
    }
    Events events;
    Texts changeTexts;

protected:
    void RepaintGauge() override { events.push_back("repaint"); }
    void Change() override {
        changeTexts.push_back(Text());
        TQorSpinEdit::Change();
    }
};

using Setup = std::function<void(ProbeSpinEdit&)>;
using Action = std::function<void(ProbeSpinEdit&)>;

// The main form's density box: its stored settings, applied in stored order while loading.
void LoadDensity(TQorSpinEdit& se) {
    // Between BeginLoading and EndLoading no OnChange is fired, though gauge repaints are still
    // asked for. The text goes in first, while the range is still 0 to 100 with two decimals, so
    // the later steps work on a text that is already there.
    se.BeginLoading();
    se.SetText("4");
    se.SetIncrement(1);
    se.SetMaxValue(8);
    se.SetMinValue(1);
    se.SetValue(4);
    se.SetPosition(4);
    se.SetPrecision(0);
    se.SetTrackBarEnabled(false);
    se.EndLoading();
}

// The minimum is set while a fresh probe still has its maximum of 100 and its value of 0, so
// Range(3, 3, 2) pulls the text up to 3.00 before the row's own input arrives.
Setup Range(double min, double max, int precision) {
    return [=](ProbeSpinEdit& se) {
        se.SetPrecision(precision);
        se.SetMinValue(min);
        se.SetMaxValue(max);
    };
}

Setup WithUnit(const QString& unit, int precision) {
    // The capture is by copy: the function is kept in a row and runs long after the arguments of
    // this call are gone.
    return [=](ProbeSpinEdit& se) {
        se.SetPrecision(precision);
        se.SetValueUnit(unit);
    };
}

Setup DensityAt(double value) {
    return [=](ProbeSpinEdit& se) {
        LoadDensity(se);
        se.SetValue(value);
    };
}

const Setup Density = DensityAt(4);

// Every test starts and ends with "." as the decimal separator.
class SpinEdit : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(u'.'); }
    // Google Test runs this after a failed assertion as well, so a test that switches to a comma
    // does not pass it on to the next.
    void TearDown() override { SetDecimalSeparator(FSeparator); }

private:
    // Read when the fixture is constructed, which comes before SetUp replaces the separator, so it
    // holds the value to restore.
    QChar FSeparator = DecimalSeparator();
};

template <typename Row>
class SpinEditTable : public SpinEdit, public testing::WithParamInterface<Row> {};

// Rows print as their names in failure messages.
template <typename Row>
requires requires(const Row& row) {
    row.name;
}
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Google Test builds test names from this, so row names must be unique within a suite and keep to
// letters, digits and underscores.
template <typename Row> std::string RowName(const testing::TestParamInfo<Row>& info) {
    return info.param.name;
}

TEST_F(SpinEdit, StartsAtZeroInTheRangeZeroToHundred) {
    ProbeSpinEdit se;
    EXPECT_EQ(se.Text(), "0.00");
    EXPECT_EQ(se.MinValue(), 0);
    EXPECT_EQ(se.MaxValue(), 100);
    EXPECT_EQ(se.Precision(), 2);
    EXPECT_EQ(se.Increment(), 1);
    EXPECT_EQ(se.ValueUnit(), "");
    EXPECT_TRUE(se.EditorEnabled());
    EXPECT_TRUE(se.TrackBarEnabled());
    EXPECT_EQ(se.TrackBarWidth(), 150);
    EXPECT_EQ(se.GaugeHeight(), 5);
    EXPECT_EQ(se.Position(), 0);
    EXPECT_EQ(se.Text(), "0.00");
}

// --- Reads: text in, Value and Position out, text afterwards -----------------------------

struct ReadRow {
    const char* name;
    Setup setup;
    QString text;
    double value;
    int position;
    // Same as text when the number parses and lies in the range, however it is spelt, as with
    // "007" or "4."; otherwise the replacement value in the control's own format.
    QString textAfter;
};

using Reads = SpinEditTable<ReadRow>;

// ShownValue has to be asked first, while the text is untouched, as Value repairs it. Position
// then reads the repaired text, so the last check shows that a second read changes nothing more.
TEST_P(Reads, ParseClampAndRewrite) {
    const ReadRow& row = GetParam();
    ProbeSpinEdit se;
    row.setup(se);
    se.SetText(row.text);
    // The look without the repair: the same value, and the text as it was.
    EXPECT_EQ(se.ShownValue(), row.value);
    EXPECT_EQ(se.Text(), row.text);
    EXPECT_EQ(se.Value(), row.value);
    EXPECT_EQ(se.Text(), row.textAfter);
    EXPECT_EQ(se.Position(), row.position);
    EXPECT_EQ(se.Text(), row.textAfter);
}

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// The text is cleaned before it is parsed: letters, blanks and a plus sign are dropped. So "1e2"
// becomes 12, which the density range holds to 8. A text wholly in the control's own notation,
// such as "1.235E0004", is read with its exponent instead; "1e4" is not in that form and gives 14,
// and "1.5E2x" gives 1.52. What cannot be parsed, such as "1.2.3", ends at the minimum in the
// density box.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Reads,
    testing::Values(
        ReadRow{"density_empty", Density, "", 1, 1, "1"},
        ReadRow{"density_lone_minus_is_zero_clamped", Density, "-", 1, 1, "1"},
        ReadRow{"density_plus_sign_dropped", Density, "+3", 3, 3, "+3"},
        ReadRow{"density_trailing_separator", Density, "4.", 4, 4, "4."},
        ReadRow{"density_leading_separator_clamped", Density, ".5", 1, 1, "1"},
        ReadRow{"density_exponent_letter_dropped", Density, "1e2", 8, 8, "8"},
        ReadRow{"density_spaces_around", Density, " 4 ", 4, 4, " 4 "},
        ReadRow{"density_trailing_space", Density, "4 ", 4, 4, "4 "},
        ReadRow{"density_leading_space", Density, " 4", 4, 4, " 4"},
        ReadRow{"density_inner_space_joins_digits", Density, "4 5", 8, 8, "8"},
        ReadRow{"density_fraction_truncated", Density, "4.5", 4.5, 4, "4.5"},
        ReadRow{"density_just_below_max", Density, "7.99", 7.99, 7, "7.99"},
        ReadRow{"density_max_with_decimals", Density, "8.0", 8, 8, "8.0"},
        ReadRow{"density_fraction_above_max", Density, "8.5", 8, 8, "8"},
        ReadRow{"density_zero", Density, "0", 1, 1, "1"},
        ReadRow{"density_negative", Density, "-4", 1, 1, "1"},
        ReadRow{"density_above_max", Density, "9", 8, 8, "8"},
        ReadRow{"density_far_above_max", Density, "12", 8, 8, "8"},
        ReadRow{"density_double_minus", Density, "--4", 1, 1, "1"},
        ReadRow{"density_trailing_minus", Density, "4-", 1, 1, "1"},
        ReadRow{"density_two_separators", Density, "1.2.3", 1, 1, "1"},
        ReadRow{"density_letters", Density, "abc", 1, 1, "1"},
        ReadRow{"density_blanks", Density, "   ", 1, 1, "1"},
        ReadRow{"density_leading_zeros", Density, "007", 7, 7, "007"},
        ReadRow{"density_beyond_a_double", Density, "1" + QString(400, u'0'), 1, 1, "1"},
        ReadRow{"range_with_zero_lone_minus_stays", Range(-10, 10, 0), "-", 0, 0, "-"},
        ReadRow{"negative_half_truncates_to_zero", Range(-10, 10, 0), "-0.5", -0.5, 0, "-0.5"},
        ReadRow{"negative_truncates_towards_zero", Range(-10, 10, 0), "-1.5", -1.5, -1, "-1.5"},
        ReadRow{"empty_range_reads_its_bound", Range(3, 3, 2), "7", 3, 3, "3.00"},
        ReadRow{"scientific_keeps_its_exponent", Range(0, 100000, -1), "1.235E0004", 12350, 12350,
                "1.235E0004"},
        ReadRow{"scientific_without_fraction", Range(0, 100000, -1), "1E0005", 100000, 100000,
                "1E0005"},
        ReadRow{"scientific_below_fixed_notation", Range(0, 1, -1), "9.999E-0005", 9.999e-5, 0,
                "9.999E-0005"},
        ReadRow{"scientific_negative", Range(-100000, 0, -1), "-1.235E0004", -12350, -12350,
                "-1.235E0004"},
        ReadRow{"scientific_beyond_a_double", Range(0, 100000, -1), "1E9999", 0, 0, "0"},
        ReadRow{"scientific_below_a_double", Range(0, 1, -1), "1E-9999", 0, 0, "1E-9999"},
        ReadRow{"scientific_lowercase_is_cleaned", Range(0, 100000, -1), "1e4", 14, 14, "1e4"},
        ReadRow{"scientific_with_other_text_is_cleaned", Range(0, 100000, -1), "1.5E2x", 1.52, 1,
                "1.5E2x"},
        ReadRow{"position_held_to_32_bits_above", Range(0, 1e12, 0), "5000000000", 5e9, IntMax,
                "5000000000"},
        ReadRow{"position_held_to_32_bits_below", Range(-1e12, 0, 0), "-5000000000", -5e9, IntMin,
                "-5000000000"}),
    RowName<ReadRow>);

// Only an inverted range tells the order apart: 7 is below 10 and above 5.
TEST_F(SpinEdit, ReadClampsToTheLowerBoundFirst) {
    ProbeSpinEdit se;
    Range(10, 5, 0)(se);
    se.SetText("7");
    // A read stops at the first bound it breaks. Testing the maximum first would give 5 here.
    EXPECT_EQ(se.Value(), 10);
    EXPECT_EQ(se.Text(), "10");
}

// With MinValue above MaxValue every read rewrites the text to the other bound; with a unit,
// each rewrite used to re-format and so read again, until the stack ran out. Every write
// ends in the formatted MaxValue, which an inverted range always clamps to.
TEST_F(SpinEdit, InvertedRangeWithUnitSettles) {
    ProbeSpinEdit se;
    se.SetValueUnit("cm");
    se.SetMinValue(200);
    EXPECT_EQ(se.Text(), "100.00 cm");
    se.SetText("150 cm");
    EXPECT_EQ(se.Text(), "100.00 cm");
}

// With Precision -1 the text holds four significant digits, so a value read back from it reads
// back the same once more and lies within half a unit of the fourth digit of the value written.
TEST_F(SpinEdit, ScientificTextSurvivesItsOwnReading) {
    ProbeSpinEdit se;
    Range(-1e300, 1e300, -1)(se);
    for (const double written :
         {12345.0, 99995.0, 123456789.0, 0.00009999, -0.000012345, 5e-300, -9.87654e299}) {
        SCOPED_TRACE(written);
        se.SetValue(written);
        const double read = se.Value();
        // 12345 is written as 1.235E0004 and read as 12350, off by 5 where 12345 * 5e-4 allows
        // about 6.17. The share is largest for digits such as 1000, where half a unit is 0.5 /
        // 1000, hence 5e-4.
        EXPECT_LE(std::abs(read - written), std::abs(written) * 5e-4);
        se.SetValue(read);
        EXPECT_EQ(se.Value(), read);
    }
}

TEST_F(SpinEdit, ScientificTextWithAUnitKeepsItsValue) {
    ProbeSpinEdit se;
    Range(0, 100000, -1)(se);
    se.SetValueUnit("cm");
    se.SetText("12345 cm");
    // No read has happened yet: with a unit, changing the text is enough to have it re-formatted,
    // and rounding to four digits makes 12345 into 12350.
    EXPECT_EQ(se.Text(), "1.235E0004 cm");
    EXPECT_EQ(se.Value(), 12350);
}

TEST_F(SpinEdit, CommaSeparatorDropsTheDot) {
    SetDecimalSeparator(u',');
    ProbeSpinEdit se;
    se.SetText("4.5");
    // The dot is no longer the separator, so it is dropped like a letter and the digits join to
    // 45.
    EXPECT_EQ(se.Value(), 45);
    se.SetText("4,5");
    EXPECT_EQ(se.Value(), 4.5);
    se.SetValue(4.25);
    EXPECT_EQ(se.Text(), "4,25");
    se.SetPrecision(-1);
    se.SetText("1,235E0001");
    EXPECT_EQ(se.Value(), 12.35);
}

// --- Writes: text after a write, then the value read back --------------------------------

struct WriteRow {
    const char* name;
    Setup setup;
    Action action;
    QString text;
    double value;
};

using Writes = SpinEditTable<WriteRow>;

TEST_P(Writes, FormatIntoTheText) {
    const WriteRow& row = GetParam();
    ProbeSpinEdit se;
    row.setup(se);
    row.action(se);
    // The text comes first because reading Value may rewrite it. For the range 3 to 3 a write of 7
    // leaves "7.00", as equal bounds do not limit a write, and the read then gives 3.
    EXPECT_EQ(se.Text(), row.text);
    EXPECT_EQ(se.Value(), row.value);
}

// Value comes back from the text, not from the number written: at Precision 0, 4.5 is written as
// "5" and read as 5. 2.5 becomes 3, so halves go up and not to the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Writes,
    testing::Values(
        WriteRow{"density_half_rounds_up", Density, [](auto& se) { se.SetValue(4.5); }, "5", 5},
        WriteRow{"density_half_rounds_away_from_even", Density, [](auto& se) { se.SetValue(2.5); },
                 "3", 3},
        WriteRow{"density_above_max", Density, [](auto& se) { se.SetValue(100); }, "8", 8},
        WriteRow{"density_position_below_min", Density, [](auto& se) { se.SetPosition(-3); }, "1",
                 1},
        WriteRow{"empty_range_writes_unclamped", Range(3, 3, 2), [](auto& se) { se.SetValue(7); },
                 "7.00", 3},
        WriteRow{"general_format_scientific", Range(0, 100000, -1),
                 [](auto& se) { se.SetValue(12345); }, "1.235E0004", 12350},
        WriteRow{"general_format_fixed", Range(0, 100000, -1), [](auto& se) { se.SetValue(12.5); },
                 "12.5", 12.5},
        WriteRow{"unit_after_one_space", WithUnit("cm", 2), [](auto& se) { se.SetValue(4); },
                 "4.00 cm", 4},
        WriteRow{"unit_cleared", WithUnit("cm", 2),
                 [](auto& se) {
                     se.SetValue(4);
                     se.SetValueUnit("");
                 },
                 "4.00", 4},
        WriteRow{"unit_replaced", WithUnit("cm", 2),
                 [](auto& se) {
                     se.SetValue(4);
                     se.SetValueUnit("mm");
                 },
                 "4.00 mm", 4},
        WriteRow{"max_below_value_pulls_it_down", Range(0, 100, 2),
                 [](auto& se) {
                     se.SetValue(50);
                     // 50 lies above the new maximum, so the setter rewrites the text itself; the
                     // text is compared before any read could do it.
                     se.SetMaxValue(20);
                 },
                 "20.00", 20},
        WriteRow{"min_above_value_pulls_it_up", Range(0, 100, 2),
                 [](auto& se) {
                     se.SetValue(5);
                     se.SetMinValue(10);
                 },
                 "10.00", 10},
        WriteRow{"precision_held_to_six", Range(0, 100, 2),
                 [](auto& se) {
                     se.SetValue(1.5);
                     se.SetPrecision(10);
                 },
                 "1.500000", 1.5},
        WriteRow{"precision_held_to_general", Range(0, 100, 2),
                 [](auto& se) {
                     se.SetValue(1.5);
                     se.SetPrecision(-5);
                 },
                 "1.5", 1.5}),
    RowName<WriteRow>);

TEST_F(SpinEdit, PrecisionAndTrackBarWidthAreHeldToTheirLimits) {
    ProbeSpinEdit se;
    const std::vector<std::pair<int, int>> precisions{{10, 6}, {-5, -1}, {0, 0}, {6, 6}};
    for (const auto& [requested, held] : precisions) {
        se.SetPrecision(requested);
        EXPECT_EQ(se.Precision(), held) << "requested " << requested;
    }
    const std::vector<std::pair<int, int>> widths{{20, 50}, {1000, 300}, {51, 51}, {299, 299}};
    for (const auto& [requested, held] : widths) {
        se.SetTrackBarWidth(requested);
        EXPECT_EQ(se.TrackBarWidth(), held) << "requested " << requested;
    }
}

// --- The pure operations ------------------------------------------------------------------

struct ClampRow {
    const char* name;
    double min;
    double max;
    double value;
    double expected;
};

using Clamps = SpinEditTable<ClampRow>;

TEST_P(Clamps, HoldToTheRange) {
    const ClampRow& row = GetParam();
    ProbeSpinEdit se;
    se.SetMaxValue(row.max);
    se.SetMinValue(row.min);
    EXPECT_EQ(se.ClampValue(row.value), row.expected);
}

// The results are those of applying the minimum first and the maximum last: for 10 to 5 the value
// 0 rises to 10 and then drops to 5. That differs from reading a text, where 7 in the same range
// gives 10. Equal bounds switch the limit off, so 7 stays 7 in 5 to 5.
INSTANTIATE_TEST_SUITE_P(SpinEdit, Clamps,
                         testing::Values(ClampRow{"inside", 0, 10, 5, 5},
                                         ClampRow{"below", 0, 10, -1, 0},
                                         ClampRow{"above", 0, 10, 11, 10},
                                         ClampRow{"empty_range_holds_nothing", 5, 5, 7, 7},
                                         ClampRow{"inverted_range_gives_max_below", 10, 5, 0, 5},
                                         ClampRow{"inverted_range_gives_max_between", 10, 5, 7, 5},
                                         ClampRow{"inverted_range_gives_max_above", 10, 5, 20, 5}),
                         RowName<ClampRow>);

struct StripRow {
    const char* name;
    QString unit;
    QString text;
    QString expected;
};

using Strips = SpinEditTable<StripRow>;

// The unit counts when it stands far enough into the text: "4.00 cm" is cut there and trimmed to
// "4.00". In "4cm 5" it stands too early, so the cut falls at the first space and leaves "4cm". A
// space at the very start does not count either, so " 4 mm" is kept whole. Without a unit nothing
// is cut, not even at a space.
TEST_P(Strips, CutTheUnit) {
    const StripRow& row = GetParam();
    ProbeSpinEdit se;
    se.SetValueUnit(row.unit);
    EXPECT_EQ(se.StripValueUnit(row.text), row.expected);
}

// The literal with \x01 is in two pieces because a hex escape takes in every hex digit after it,
// and the c of cm is one.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Strips,
    testing::Values(StripRow{"no_unit_keeps_everything", "", "4 cm", "4 cm"},
                    StripRow{"before_the_unit", "cm", "4.00 cm", "4.00"},
                    StripRow{"blanks_trimmed", "cm",
                             " \t4 \x01"
                             "cm",
                             "4"},
                    StripRow{"first_occurrence", "cm", "12 cm cm", "12"},
                    StripRow{"unit_too_early_cut_at_space", "cm", "4cm 5", "4cm"},
                    StripRow{"unit_too_early_without_space", "cm", "4cm", "4cm"},
                    StripRow{"unit_absent_cut_at_space", "cm", "4 mm", "4"},
                    StripRow{"space_first_keeps_everything", "cm", " 4 mm", " 4 mm"},
                    StripRow{"case_sensitive", "cm", "4 CM", "4"}),
    RowName<StripRow>);

// --- OnChange and gauge repaints, as sequences --------------------------------------------

struct NotifyRow {
    const char* name;
    Setup setup;
    Action action;
    Events expected;
};

using Notifies = SpinEditTable<NotifyRow>;

TEST_P(Notifies, InOrder) {
    const NotifyRow& row = GetParam();
    ProbeSpinEdit se;
    row.setup(se);
    // Setups fire events too, such as the write in DensityAt(8); without this they would stand
    // before those of the action.
    se.events.clear();
    row.action(se);
    EXPECT_EQ(se.events, row.expected);
}

void TypeBackspaceAt(ProbeSpinEdit& se, int caret) {
    se.SetSelStart(caret);
    QTest::keyClick(&se, Qt::Key_Backspace);
}

// The lists are exact, so one event too many or too few fails a row. Each OnChange follows a
// repaint; a repaint without one comes from a range or gauge change or from loading. SetValue(100)
// at 8 still fires once although the clamped text stays "8", while asking for the value already
// held fires nothing.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Notifies,
    testing::Values(
        NotifyRow{"value_changing_write_fires_twice",
                  Density,
                  [](auto& se) { se.SetValue(5); },
                  {"repaint", "OnChange 5", "repaint", "OnChange 5"}},
        NotifyRow{"request_beyond_bound_at_bound_fires_once",
                  DensityAt(8),
                  [](auto& se) { se.SetValue(100); },
                  {"repaint", "OnChange 8"}},
        NotifyRow{"equal_write_fires_nothing", Density, [](auto& se) { se.SetPosition(4); }, {}},
        NotifyRow{"keystroke_fires_once",
                  Density,
                  [](auto& se) {
                      // Typing is not clamped: the text becomes "45", above the maximum of 8, and
                      // stays so until a read or leaving the box.
                      se.SetSelStart(1);
                      QTest::keyClicks(&se, "5");
                  },
                  {"repaint", "OnChange 45"}},
        NotifyRow{"keystroke_reformatted_by_unit_fires_twice",
                  [](auto& se) {
                      // The Backspace leaves "4.0 cm", which is re-formatted before either event
                      // is fired, so both report "4.00 cm".
                      WithUnit("cm", 2)(se);
                      se.SetValue(4);
                  },
                  [](auto& se) { TypeBackspaceAt(se, 4); },
                  {"repaint", "OnChange 4.00 cm", "repaint", "OnChange 4.00 cm"}},
        NotifyRow{"keystroke_leaving_a_separator_last_is_not_reformatted",
                  [](auto& se) {
                      WithUnit("cm", 2)(se);
                      se.SetValue(4.1);
                  },
                  [](auto& se) {
                      // "4. cm" is left alone because a digit may still follow; re-formatting
                      // would turn it into 4.00 in the middle of typing.
                      se.setSelection(2, 2); // the "10" of "4.10 cm"
                      QTest::keyClick(&se, Qt::Key_Backspace);
                  },
                  {"repaint", "OnChange 4. cm"}},
        NotifyRow{"rewriting_read_fires_once",
                  [](auto& se) {
                      Density(se);
                      se.SetText("abc");
                  },
                  [](auto& se) { se.Position(); },
                  {"repaint", "OnChange 1"}},
        NotifyRow{"plain_read_fires_nothing",
                  [](auto& se) {
                      Density(se);
                      se.SetText("4.5");
                  },
                  [](auto& se) { se.Value(); },
                  {}},
        NotifyRow{"loading_fires_nothing",
                  [](auto&) {},
                  [](auto& se) { LoadDensity(se); },
                  {"repaint", "repaint", "repaint", "repaint", "repaint"}},
        NotifyRow{"max_above_value_repaints_only",
                  Range(0, 100, 2),
                  [](auto& se) { se.SetMaxValue(80); },
                  {"repaint"}},
        NotifyRow{"max_below_value_rewrites_then_repaints",
                  [](auto& se) { se.SetValue(50); },
                  [](auto& se) { se.SetMaxValue(20); },
                  {"repaint", "OnChange 20.00", "repaint"}},
        NotifyRow{"gauge_range_repaints_when_it_changes",
                  Density,
                  [](auto& se) {
                      se.SetGaugeMinValue(2);
                      se.SetGaugeMinValue(2);
                      se.SetGaugeMaxValue(6);
                  },
                  {"repaint", "repaint"}}),
    RowName<NotifyRow>);

TEST_F(SpinEdit, UnitReformatKeepsTheCaret) {
    ProbeSpinEdit se;
    WithUnit("cm", 2)(se);
    se.SetValue(4);
    TypeBackspaceAt(se, 4);
    EXPECT_EQ(se.Text(), "4.00 cm");
    // Setting the text of a Qt line edit sends the caret to the end, here 7. It has to be put back
    // to 3, where Backspace left it.
    EXPECT_EQ(se.SelStart(), 3);
}

TEST_F(SpinEdit, LoadingTheDensityBoxPassesThroughItsTexts) {
    ProbeSpinEdit se;
    ASSERT_EQ(se.Text(), "0.00");
    LoadDensity(se);
    EXPECT_EQ(se.changeTexts, (Texts{"4", "4.00", "4"}));
    EXPECT_EQ(se.Text(), "4");
    EXPECT_EQ(se.Position(), 4);
    EXPECT_FALSE(se.TrackBarEnabled());
    for (const std::string& event : se.events)
        EXPECT_EQ(event, "repaint");
}

// --- Leaving the control --------------------------------------------------------------------

class LeavingSpinEdit : public SpinEdit {
protected:
    void SetUp() override {
        // Has to be called by hand because this override replaces it, and has to come first so
        // that the probe formats with ".".
        SpinEdit::SetUp();
        other = new QLineEdit(&window);
        se = new ProbeSpinEdit;
        se->SetParent(&window);
        se->SetBounds(0, 40, 75, 28);
        LoadDensity(*se);
        window.show();
        window.activateWindow();
        // A fatal failure in SetUp keeps the test body from running; without an active window the
        // focus changes below would not reach the controls.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QLineEdit* other = nullptr;
    ProbeSpinEdit* se = nullptr;
};

TEST_F(LeavingSpinEdit, WritesBackWhatAReadWould) {
    const std::vector<std::pair<QString, QString>> rows{
        {"12", "8"}, {"abc", "1"}, {"", "1"}, {"4.5", "4.5"}, {" 4", " 4"}};
    for (const auto& [typed, left] : rows) {
        se->setFocus(Qt::TabFocusReason);
        se->SetText(typed);
        other->setFocus(Qt::TabFocusReason);
        // Text does not repair anything, so what is compared was written by the loss of focus.
        // "4.5" and " 4" are in the range and stay as typed.
        EXPECT_EQ(se->Text(), left) << "typed \"" << typed.toStdString() << '"';
    }
}

TEST_F(LeavingSpinEdit, SwitchingWindowsKeepsTheText) {
    se->setFocus(Qt::TabFocusReason);
    se->SetText("abc");
    QWidget second;
    second.show();
    second.activateWindow();
    // Waiting makes sure that the first window has lost activation. Qt gives this focus-out a
    // reason of its own, and the box must not treat it as leaving, so "abc" remains.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    EXPECT_EQ(se->Text(), "abc");
}

} // namespace
