/*
 * Turns doubles into text by way of Decimal, a digit string with a power of ten: FloatToStrF
 * answers NaN and infinities itself, Expand writes 18 digits, RoundToDigits cuts them, and
 * General, Fixed or Scientific lays out the result. Rounding and layout thus work on characters,
 * not on further floating-point arithmetic. StrToFloat goes the other way, rewriting the text as
 * plain ASCII before the standard parser sees it. Both directions share the separator held by
 * CurrentSeparator. Round ends in Trunc, so the two integer conversions have the same limits.
 */
#include "platform/runtime/NumberText.h"

#include "platform/runtime/Exception.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace nerilo {

namespace {

QChar SystemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    // The separator is a single QChar, so a locale whose decimal point is empty or longer than one
    // UTF-16 unit gets "." instead.
    return point.size() == 1 ? point.front() : QChar(u'.');
}

QChar& CurrentSeparator() {
    // Initialised on the first call, even one made by SetDecimalSeparator; the returned reference
    // lets the setter write the variable that readers use.
    static QChar separator = SystemDecimalSeparator();
    return separator;
}

constexpr int ExpansionDigits = 18;

// |value| = 0.d1 d2 ... dn x 10^exponent, n <= 18, no trailing zeros; no digits for zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool IsZero() const { return digits.empty(); }
};

void DropTrailingZeros(Decimal& x) {
    while (!x.digits.empty() && x.digits.back() == '0')
        x.digits.pop_back();
}

// The 18-significant-digit expansion of a finite |value|, correctly rounded (as "%.17e").
Decimal Expand(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, ExpansionDigits - 1);
    // text is "d.ddddddddddddddddde[+-]xx".
    const std::string_view written(text, static_cast<std::size_t>(result.ptr - text));
    const std::size_t exponentMark = written.find('e');
    Decimal x;
    // 1234.5 is written "1.23450000000000000e+03" and ends as digits "12345" with exponent 4. The
    // point at index 1 is stepped over.
    x.digits.push_back(written[0]);
    x.digits.append(written.substr(2, exponentMark - 2));
    int exponent = 0;
    const char* exponentText = written.data() + exponentMark + 1;
    // from_chars takes a leading "-" but not a "+", which would leave the exponent at 0.
    if (*exponentText == '+')
        ++exponentText;
    std::from_chars(exponentText, written.data() + written.size(), exponent);
    x.exponent = exponent + 1;
    DropTrailingZeros(x);
    return x;
}

// Keeps `keep` significant digits; the digit after them decides, 5 or more rounding away from
// zero. That digit is the remainder's lead digit in the 18-digit expansion, so a remainder of
// exactly one half there rounds up too.
Decimal RoundToDigits(Decimal x, int keep) {
    if (keep >= static_cast<int>(x.digits.size()))
        return x;
    // Happens when the value lies wholly below the last place wanted: 0.0004 at two decimals has
    // exponent -3, so Fixed asks for -1 digits and gets zero.
    if (keep < 0)
        return {};
    const std::size_t kept = static_cast<std::size_t>(keep);
    const bool roundsUp = x.digits[kept] >= '5';
    x.digits.resize(kept);
    if (roundsUp) {
        // Carries through trailing nines. 99.5 kept to two digits turns "99" into "00", runs out
        // of digits, gains a leading 1 and a higher exponent, and is trimmed to "1" with exponent
        // 3, which is 100.
        std::size_t i = kept;
        while (i > 0 && x.digits[i - 1] == '9')
            x.digits[--i] = '0';
        if (i == 0) {
            x.digits.insert(x.digits.begin(), '1');
            ++x.exponent;
        } else {
            ++x.digits[i - 1];
        }
    }
    DropTrailingZeros(x);
    return x;
}

// Places outside the stored digits read as "0"; this restores trimmed zeros, so "12" with exponent
// 4 prints as 1200.
char DigitAt(const Decimal& x, int index) {
    const bool isStored = index >= 0 && index < static_cast<int>(x.digits.size());
    return isStored ? x.digits[static_cast<std::size_t>(index)] : '0';
}

QString IntegerPart(const Decimal& x) {
    if (x.exponent <= 0)
        return QStringLiteral("0");
    QString part;
    for (int i = 0; i < x.exponent; ++i)
        part += QLatin1Char(DigitAt(x, i));
    return part;
}

// Needs a nonzero value, since it reads the first digit; General returns before this for zero.
// Digits "123", exponent 7 and four exponent digits give "1.23E0006". Padding never shortens a
// longer exponent.
QString Scientific(const Decimal& x, bool negative, int exponentDigits) {
    QString text = negative ? QStringLiteral("-") : QString();
    text += QLatin1Char(x.digits.front());
    if (x.digits.size() > 1) {
        text += DecimalSeparator();
        text += QLatin1String(x.digits.substr(1));
    }
    const int exponent = x.exponent - 1;
    text += u'E';
    if (exponent < 0)
        text += u'-';
    text += QString::number(std::abs(exponent)).rightJustified(exponentDigits, u'0');
    return text;
}

QString General(const Decimal& rounded, bool negative, int precision, int exponentDigits) {
    if (rounded.IsZero())
        return QStringLiteral("0");
    // Tested after rounding, so a carry counts: 999.5 at precision 3 becomes 1000, whose exponent
    // 4 exceeds 3, and prints as "1E3" when no exponent padding is asked for.
    const bool isFixedRange = rounded.exponent >= -3 && rounded.exponent <= precision;
    if (!isFixedRange)
        return Scientific(rounded, negative, exponentDigits);
    QString text = negative ? QStringLiteral("-") : QString();
    text += IntegerPart(rounded);
    const int firstFraction = std::max(rounded.exponent, 0);
    if (static_cast<int>(rounded.digits.size()) > firstFraction) {
        text += DecimalSeparator();
        // A negative exponent counts the zeros between the separator and the first digit: 0.0001
        // has exponent -3 and gets three.
        text += QString(std::max(-rounded.exponent, 0), u'0');
        text += QLatin1String(rounded.digits.substr(static_cast<std::size_t>(firstFraction)));
    }
    return text;
}

QString Fixed(const Decimal& x, bool negative, int precision, int decimals) {
    // exponent + decimals is how many significant digits reach the last decimal place; precision
    // caps it. 0.125 at two decimals keeps 2 digits of "125" and gives 0.13.
    const Decimal rounded = RoundToDigits(x, std::min(x.exponent + decimals, precision));
    if (rounded.exponent > precision)
        return General(RoundToDigits(x, precision), negative, precision, 0);
    QString text = negative && !rounded.IsZero() ? QStringLiteral("-") : QString();
    text += IntegerPart(rounded);
    if (decimals > 0) {
        text += DecimalSeparator();
        // The index starts negative for values below 0.1: 0.05 has exponent -1, so the first place
        // reads "0" and the second "5".
        for (int i = 0; i < decimals; ++i)
            text += QLatin1Char(DigitAt(rounded, rounded.exponent + i));
    }
    return text;
}

[[noreturn]] void ThrowNotANumber(const QString& text) {
    throw EConvertError(QStringLiteral("\"%1\" is not a number").arg(text));
}

} // namespace

QChar DecimalSeparator() {
    return CurrentSeparator();
}

void SetDecimalSeparator(QChar separator) {
    CurrentSeparator() = separator;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    precision = std::clamp(precision, 1, ExpansionDigits);
    digits = std::clamp(digits, 0, ExpansionDigits);
    const bool negative = std::signbit(value);
    const Decimal x = Expand(value);
    // Fixed gets the unrounded digits because its cut depends on the decimals; rounding to
    // precision first could round twice.
    if (format == TFloatFormat::ffFixed)
        return Fixed(x, negative, precision, digits);
    return General(RoundToDigits(x, precision), negative, precision, digits);
}

double StrToFloat(const QString& text) {
    const QChar separator = DecimalSeparator();
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()) + 2);
    bool hasDigit = false;
    bool hasSeparator = false;
    bool integerPartIsZero = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            hasDigit = true;
            if (!hasSeparator && c != u'0')
                integerPartIsZero = false;
            ascii.push_back(static_cast<char>(c));
        } else if (c == u'-' && i == 0) {
            ascii.push_back('-');
        } else if (c == separator && !hasSeparator) {
            hasSeparator = true;
            ascii.push_back('.');
        } else {
            ThrowNotANumber(text);
        }
    }
    if (!hasDigit)
        ThrowNotANumber(text);

    double value = 0;
    const char* first = ascii.data();
    const char* last = first + ascii.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::fixed);
    // from_chars reports overflow and underflow alike. A nonzero integer part means at least 1,
    // hence overflow; otherwise the value was too small and becomes a zero that keeps its sign.
    if (error == std::errc::result_out_of_range) {
        if (!integerPartIsZero)
            throw EConvertError(QStringLiteral("\"%1\" is out of range").arg(text));
        return ascii.front() == '-' ? -0.0 : 0.0;
    }
    if (error != std::errc() || end != last)
        ThrowNotANumber(text);
    return value;
}

std::int64_t Trunc(double value) {
    if (std::isnan(value))
        return 0;
    // 2^63 is exact as a double while the largest int64 is not. Casting a value outside the range
    // is undefined, so both ends are tested first; -2^63 itself fits.
    constexpr double twoTo63 = 9223372036854775808.0;
    if (value >= twoTo63)
        return std::numeric_limits<std::int64_t>::max();
    if (value < -twoTo63)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

std::int64_t Round(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    const bool belowIsEven = std::fmod(below, 2.0) == 0.0;
    // Works for negatives too: -2.5 has floor -3, fraction 0.5 and an odd floor, so it goes up to
    // -2. For infinities and NaN the comparisons are false and Trunc settles the result.
    const bool roundsUp = fraction > 0.5 || (fraction == 0.5 && !belowIsEven);
    return Trunc(roundsUp ? below + 1.0 : below);
}

int NarrowToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace nerilo
