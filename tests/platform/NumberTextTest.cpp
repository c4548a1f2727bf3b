/*
 * Pins down how doubles become text, text becomes doubles, and doubles become 64-bit integers,
 * mostly through tables of named rows that each run as a separate test. The decimal separator is
 * process-wide state read by both formatting and parsing, so tests that depend on a particular one
 * set it through a scope object that restores the old value. That keeps them independent of the
 * user's locale and of each other, and leaves the startup value intact for the locale test.
 */
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Exception.h"
#include "tests/platform/PrintQString.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace nerilo;

namespace {

// Sets the decimal separator for one test and puts the previous one back.
class SeparatorScope {
public:
    // The old separator is saved in the initializer list, before the body overwrites it. Give the
    // object a name: an unnamed temporary would restore the separator at the end of its own
    // statement.
    explicit SeparatorScope(QChar separator)
        : FPrevious(DecimalSeparator()) {
        SetDecimalSeparator(separator);
    }
    ~SeparatorScope() { SetDecimalSeparator(FPrevious); }

private:
    QChar FPrevious;
};

struct FormatRow {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    double value;
    TFloatFormat format;
    // Significant digits kept: with 15, 123456789012.3456789 becomes 123456789012.346 and is then
    // padded with zeros to the decimals asked for.
    int precision;
    // Meaning depends on the format: decimals after the separator for ffFixed, digits of the
    // exponent for ffGeneral, so 4 gives "1E0004".
    int digits;
    const char* expected;
};

// GoogleTest finds this by argument type, so it stays in the row's namespace; without it a failure
// would print the row's raw bytes.
void PrintTo(const FormatRow& row, std::ostream* os) {
    *os << row.name;
}

class FloatToStrFTable : public testing::TestWithParam<FormatRow> {};

// Ties round away from zero, judged on the stored binary value: 0.125 is an exact tie and gives
// 0.13, while 2.675 is stored slightly low and gives 2.67. Rounding to 15 digits first would turn
// that into 2.68. General format picks its notation after rounding: 9999.5 rounds to 10000, which
// needs five digits where four are allowed, so it prints as 1E0004. A negative that rounds to zero
// loses its sign.
TEST_P(FloatToStrFTable, Formats) {
    const SeparatorScope dot(u'.');
    const FormatRow& row = GetParam();
    EXPECT_EQ(FloatToStrF(row.value, row.format, row.precision, row.digits),
              QString::fromLatin1(row.expected));
}

constexpr auto ffFixed = TFloatFormat::ffFixed;
constexpr auto ffGeneral = TFloatFormat::ffGeneral;

// Fixed rows use 15 significant digits and general rows 4 digits with a 4-digit exponent: the
// spin edit's two formats.
INSTANTIATE_TEST_SUITE_P(
    NumberText, FloatToStrFTable,
    testing::Values(
        FormatRow{"fixed_half_rounds_up", 4.5, ffFixed, 15, 0, "5"},
        FormatRow{"fixed_half_rounds_away_not_to_even", 2.5, ffFixed, 15, 0, "3"},
        FormatRow{"fixed_exact_binary_tie", 0.125, ffFixed, 15, 2, "0.13"},
        FormatRow{"fixed_binary_near_tie_below", 2.675, ffFixed, 15, 2, "2.67"},
        FormatRow{"fixed_binary_near_tie_above", 2.345, ffFixed, 15, 2, "2.35"},
        FormatRow{"fixed_negative_half_away", -2.5, ffFixed, 15, 0, "-3"},
        FormatRow{"fixed_negative_rounds_to_zero", -0.4, ffFixed, 15, 0, "0"},
        FormatRow{"fixed_small_negative_rounds_to_zero", -0.004, ffFixed, 15, 2, "0.00"},
        FormatRow{"fixed_negative_zero", -0.0, ffFixed, 15, 2, "0.00"},
        FormatRow{"fixed_smallest_kept_negative", -0.005, ffFixed, 15, 2, "-0.01"},
        FormatRow{"fixed_carry_adds_a_digit", 999.996, ffFixed, 15, 2, "1000.00"},
        FormatRow{"fixed_pads_decimals", 4, ffFixed, 15, 6, "4.000000"},
        FormatRow{"fixed_below_one_keeps_leading_zero", 0.05, ffFixed, 15, 1, "0.1"},
        FormatRow{"fixed_beyond_15_digits_prints_zero", 123456789012.3456789, ffFixed, 15, 6,
                  "123456789012.346000"},
        FormatRow{"fixed_1e15_turns_scientific", 1e15, ffFixed, 15, 2, "1E15"},
        FormatRow{"fixed_rounding_up_to_1e15_turns_scientific", 999999999999999.9, ffFixed, 15, 0,
                  "1E15"},
        FormatRow{"general_zero", 0, ffGeneral, 4, 4, "0"},
        FormatRow{"general_lowest_fixed", 0.0001, ffGeneral, 4, 4, "0.0001"},
        FormatRow{"general_below_lowest_fixed", 0.00009999, ffGeneral, 4, 4, "9.999E-0005"},
        FormatRow{"general_single_digit_mantissa", 0.00009, ffGeneral, 4, 4, "9E-0005"},
        FormatRow{"general_small_with_leading_zeros", 0.00012346, ffGeneral, 4, 4, "0.0001235"},
        FormatRow{"general_highest_fixed", 9999, ffGeneral, 4, 4, "9999"},
        FormatRow{"general_rounds_into_scientific", 9999.5, ffGeneral, 4, 4, "1E0004"},
        FormatRow{"general_five_digits", 99995, ffGeneral, 4, 4, "1E0005"},
        FormatRow{"general_tie_in_scientific", 12345, ffGeneral, 4, 4, "1.235E0004"},
        FormatRow{"general_drops_trailing_zeros", 12.5, ffGeneral, 4, 4, "12.5"},
        FormatRow{"general_negative", -3.14159, ffGeneral, 4, 4, "-3.142"},
        FormatRow{"general_large_exponent", 1e300, ffGeneral, 4, 4, "1E0300"},
        FormatRow{"not_a_number", std::nan(""), ffFixed, 15, 2, "NAN"},
        FormatRow{"negative_infinity", -HUGE_VAL, ffGeneral, 4, 4, "-INF"}),
    [](const testing::TestParamInfo<FormatRow>& info) { return std::string(info.param.name); });

TEST(NumberText, FormattingUsesTheCurrentSeparator) {
    const SeparatorScope comma(u',');
    EXPECT_EQ(FloatToStrF(4.25, ffFixed, 15, 2), "4,25");
    EXPECT_EQ(FloatToStrF(12.5, ffGeneral, 4, 4), "12,5");
    // The separator also applies inside a scientific mantissa.
    EXPECT_EQ(FloatToStrF(12345, ffGeneral, 4, 4), "1,235E0004");
}

struct ParseRow {
    const char* name;
    // UTF-16, so that rows can hold digits from outside ASCII.
    const char16_t* text;
    double expected;
};

void PrintTo(const ParseRow& row, std::ostream* os) {
    *os << row.name;
}

class StrToFloatAccepts : public testing::TestWithParam<ParseRow> {};

TEST_P(StrToFloatAccepts, Converts) {
    const SeparatorScope dot(u'.');
    const ParseRow& row = GetParam();
    // Compared exactly: the parsed value must be the same double the compiler makes from the
    // literal, which 2.675 puts to the test.
    EXPECT_EQ(StrToFloat(QString::fromUtf16(row.text)), row.expected);
}

// Digits may be absent on one side of the separator but not on both: "-.5" and "5." convert, while
// a lone "." is among the rejected rows.
INSTANTIATE_TEST_SUITE_P(NumberText, StrToFloatAccepts,
                         testing::Values(ParseRow{"integer", u"12", 12},
                                         ParseRow{"leading_zeros", u"007", 7},
                                         ParseRow{"negative_fraction", u"-12.25", -12.25},
                                         ParseRow{"no_integer_digits", u"-.5", -0.5},
                                         ParseRow{"no_fraction_digits", u"5.", 5},
                                         ParseRow{"nearest_double", u"2.675", 2.675}),
                         [](const testing::TestParamInfo<ParseRow>& info) {
                             return std::string(info.param.name);
                         });

TEST(NumberText, StrToFloatReachesTheEndsOfADouble) {
    const SeparatorScope dot(u'.');
    // 17 digits followed by 292 zeros make a 309-digit number, 1.7976931348623157e308, which is
    // the largest finite double.
    EXPECT_EQ(StrToFloat(QStringLiteral("17976931348623157") + QString(292, u'0')),
              std::numeric_limits<double>::max());
    // This is -1e-401, far below the smallest double above zero. Underflow gives zero instead of
    // an exception.
    const double tiny = StrToFloat(QStringLiteral("-0.") + QString(400, u'0') + u'1');
    EXPECT_EQ(tiny, 0.0);
    // -0.0 equals 0.0, so only signbit can show that the minus was kept.
    EXPECT_TRUE(std::signbit(tiny));
}

class StrToFloatRejects : public testing::TestWithParam<ParseRow> {};

// Only the text of a row matters here; the zeros in the expected column are not read.
TEST_P(StrToFloatRejects, ThrowsConvertError) {
    const SeparatorScope dot(u'.');
    EXPECT_THROW(StrToFloat(QString::fromUtf16(GetParam().text)), EConvertError);
}

// Several of these, such as "1e2", "inf", "nan", "0x1A" and " 4", are accepted by the C library's
// strtod, so handing the text straight to such a parser would break this table.
INSTANTIATE_TEST_SUITE_P(
    NumberText, StrToFloatRejects,
    testing::Values(ParseRow{"empty", u"", 0}, ParseRow{"lone_minus", u"-", 0},
                    ParseRow{"lone_separator", u".", 0}, ParseRow{"minus_separator", u"-.", 0},
                    ParseRow{"double_minus", u"--4", 0}, ParseRow{"trailing_minus", u"4-", 0},
                    ParseRow{"two_separators", u"1.2.3", 0}, ParseRow{"plus_sign", u"+3", 0},
                    ParseRow{"leading_space", u" 4", 0}, ParseRow{"trailing_space", u"4 ", 0},
                    ParseRow{"exponent", u"1e2", 0}, ParseRow{"infinity", u"inf", 0},
                    ParseRow{"not_a_number", u"nan", 0}, ParseRow{"hexadecimal", u"0x1A", 0},
                    ParseRow{"comma_while_dot", u"4,5", 0},
                    ParseRow{"non_ascii_digit", u"\u0664", 0},
                    ParseRow{"fullwidth_digit", u"\uFF14", 0}),
    [](const testing::TestParamInfo<ParseRow>& info) { return std::string(info.param.name); });

TEST(NumberText, StrToFloatRejectsMagnitudesBeyondADouble) {
    const SeparatorScope dot(u'.');
    EXPECT_THROW(StrToFloat(QStringLiteral("1") + QString(400, u'0')), EConvertError);
    // 1e309 is just past the largest double, about 1.8e308; the sign and the fraction must not
    // hide the overflow.
    EXPECT_THROW(StrToFloat(QStringLiteral("-1") + QString(309, u'0') + QStringLiteral(".5")),
                 EConvertError);
}

TEST(NumberText, StrToFloatUsesTheCurrentSeparator) {
    const SeparatorScope comma(u',');
    EXPECT_EQ(StrToFloat(QStringLiteral("-4,5")), -4.5);
    // The dot is no fallback: once the comma is set, it is an error.
    EXPECT_THROW(StrToFloat(QStringLiteral("4.5")), EConvertError);
}

// Run by ctest a second time with LC_ALL=de_DE.UTF-8, where the separator must be ",".
TEST(NumberText, SeparatorComesFromTheUserLocale) {
    // Holds only while no earlier test has left a changed separator behind.
    EXPECT_EQ(DecimalSeparator(), QLocale::system().decimalPoint().front());
    if (qgetenv("LC_ALL") == "de_DE.UTF-8") {
        // The comparison above would also pass if both sides fell back to a dot; the literal comma
        // rules that out.
        EXPECT_EQ(DecimalSeparator(), u',');
    }
}

struct IntegerRow {
    const char* name;
    double value;
    std::int64_t truncated;
    std::int64_t rounded;
};

void PrintTo(const IntegerRow& row, std::ostream* os) {
    *os << row.name;
}

class TruncAndRound : public testing::TestWithParam<IntegerRow> {};

// Trunc drops the fraction towards zero. Round sends ties to the even neighbour, unlike
// FloatToStrF: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Values outside the 64-bit range stop at
// the nearest limit, and NaN gives 0.
TEST_P(TruncAndRound, Convert) {
    const IntegerRow& row = GetParam();
    EXPECT_EQ(Trunc(row.value), row.truncated);
    EXPECT_EQ(Round(row.value), row.rounded);
}

constexpr std::int64_t Int64Max = std::numeric_limits<std::int64_t>::max();
// This limit is exactly -2^63 and fits a double, so it has a row of its own; the upper limit, 2^63
// - 1, has no exact double.
constexpr std::int64_t Int64Min = std::numeric_limits<std::int64_t>::min();

INSTANTIATE_TEST_SUITE_P(
    NumberText, TruncAndRound,
    testing::Values(IntegerRow{"below_half", 4.49, 4, 4}, IntegerRow{"above_half", 4.99, 4, 5},
                    IntegerRow{"half_to_even_below", 2.5, 2, 2},
                    IntegerRow{"half_to_even_above", 3.5, 3, 4},
                    IntegerRow{"negative_half_to_even", -2.5, -2, -2},
                    IntegerRow{"negative_odd_half", -1.5, -1, -2},
                    IntegerRow{"smallest_half", 0.5, 0, 0},
                    IntegerRow{"beyond_64_bits", 1e19, Int64Max, Int64Max},
                    IntegerRow{"below_64_bits", -1e19, Int64Min, Int64Min},
                    IntegerRow{"lowest_64_bit", -9223372036854775808.0, Int64Min, Int64Min},
                    IntegerRow{"not_a_number", std::nan(""), 0, 0}),
    [](const testing::TestParamInfo<IntegerRow>& info) { return std::string(info.param.name); });

} // namespace
