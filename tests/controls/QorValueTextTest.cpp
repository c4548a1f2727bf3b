// The value's text without a widget: the one read that every reader of the value shares, and
// the format it reads back.

#include "controls/QorValueText.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"

#include <gtest/gtest.h>

#include <string>

using namespace nerilo;

namespace {

// The decimal separator is state outside the fixture that parsing and formatting depend on, so
// each test runs with a point and then puts back the separator it found.
class ValueText : public testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator(u'.'); }
    void TearDown() override { SetDecimalSeparator(FSeparator); }

private:
    // Initialised while the fixture is constructed, before SetUp sets the point, so it holds the
    // separator to restore.
    QChar FSeparator = DecimalSeparator();
};

struct ReadRow {
    // Becomes the last part of the gtest name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
    QString text;
    QString unit;
    double minValue, maxValue;
    double value;
    // True in the rows where a bound replaces what the text gave; text that merely differs in
    // form, such as "+5" or "12abc", leaves it false.
    bool rewritesText;
};

// gtest finds this by argument-dependent lookup, so it must stay in ReadRow's namespace; otherwise
// a failure would print the row as raw bytes.
void PrintTo(const ReadRow& row, std::ostream* out) {
    *out << row.name;
}

class Read : public ValueText, public testing::WithParamInterface<ReadRow> {};

TEST_P(Read, ParsesAndHoldsToTheRange) {
    const ReadRow& row = GetParam();
    const TValueRead read = ReadValueText(row.text, row.unit, row.minValue, row.maxValue);
    // Exact comparison works because the expected values are whole numbers or halves, which a
    // double holds without error.
    EXPECT_EQ(read.Value, row.value);
    EXPECT_EQ(read.RewritesText, row.rewritesText);
}

INSTANTIATE_TEST_SUITE_P(
    ValueText, Read,
    testing::Values(
        ReadRow{"in_range_stays", "4", "", 1, 8, 4, false},
        ReadRow{"plus_sign_dropped", "+5", "", 1, 8, 5, false},
        ReadRow{"inner_space_joins_digits", "1 2", "", 1, 20, 12, false},
        ReadRow{"trailing_letters_dropped", "12abc", "", 1, 20, 12, false},
        ReadRow{"scientific_form_read_as_it_stands", "1.235E0004", "", 0, 1000000, 12350, false},
        ReadRow{"unit_stripped", "12.5 cm", "cm", 0, 100, 12.5, false},
        ReadRow{"number_without_its_unit", "12.5", "cm", 0, 100, 12.5, false},
        ReadRow{"separator_last_completed", "4.", "", 1, 8, 4, false},
        ReadRow{"empty_reads_the_minimum", "", "", 1, 8, 1, true},
        ReadRow{"lone_minus_is_zero", "-", "", -10, 10, 0, false},
        ReadRow{"lone_minus_below_the_range", "-", "", 1, 8, 1, true},
        ReadRow{"not_a_number_reads_the_minimum", "1.2.3", "", 1, 8, 1, true},
        ReadRow{"letters_only_read_the_minimum", "abc", "", 1, 8, 1, true},
        ReadRow{"beyond_a_double_reads_the_minimum", "1" + QString(400, u'0'), "", 1, 8, 1, true},
        ReadRow{"above_the_range_reads_the_maximum", "45", "", 1, 8, 8, true},
        ReadRow{"below_the_range_reads_the_minimum", "0", "", 1, 8, 1, true},
        // 7 lies below 10 and above 5: the lower bound is asked first.
        ReadRow{"inverted_range_lower_bound_first", "7", "", 10, 5, 10, true},
        ReadRow{"empty_range_reads_its_bound", "7", "", 3, 3, 3, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The read and the repairing read of TQorSpinEdit share this parse; only the caller writes.
TEST_F(ValueText, ParseThrowsWhereTheReadFallsBackToTheMinimum) {
    EXPECT_THROW(ParseValueText(QStringLiteral("--4"), QString()), EConvertError);
    EXPECT_THROW(ParseValueText(QStringLiteral("abc"), QString()), EConvertError);
    // Empty text gives 0 instead of throwing; 0 lies below 1..8, which agrees with the minimum the
    // table expects for it.
    EXPECT_EQ(ParseValueText(QString(), QString()), 0);
}

TEST_F(ValueText, FormattedTextReadsBackItsValue) {
    for (const int precision : {-1, 0, 2, 6}) {
        SCOPED_TRACE(precision);
        const QString text = FormatValueText(12.5, precision, QStringLiteral("cm"));
        EXPECT_TRUE(text.endsWith(QStringLiteral(" cm"))) << text.toStdString();
        const TValueRead read = ReadValueText(text, QStringLiteral("cm"), 0, 100);
        // 12.5 is an exact tie at precision 0 and is written as 13, away from zero; the fraction
        // is then gone from the text, so 13 is what reads back.
        EXPECT_EQ(read.Value, precision == 0 ? 13 : 12.5);
        EXPECT_FALSE(read.RewritesText);
    }
}

TEST_F(ValueText, WrittenValueHeldUnlessTheRangeIsEmpty) {
    EXPECT_EQ(ClampValueToRange(12, 1, 8), 8);
    EXPECT_EQ(ClampValueToRange(-3, 1, 8), 1);
    // Equal bounds leave a written 12 alone, whereas reading "7" in 3..3 gives 3.
    EXPECT_EQ(ClampValueToRange(12, 3, 3), 12);
    // An inverted range yields the upper bound here, while the read of the same 7 in 10..5 yields
    // 10; the two must not be merged into one clamp.
    EXPECT_EQ(ClampValueToRange(7, 10, 5), 5);
}

} // namespace
