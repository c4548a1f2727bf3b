#include "controls/QorValueText.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <optional>

namespace nerilo {

namespace {

constexpr int GeneralPrecision = 4;
constexpr int GeneralExponentDigits = 4;
constexpr int FixedSignificantDigits = 15;

// Spaces and control characters: every code up to the space.
bool IsBlank(QChar c) {
    return c.unicode() <= u' ';
}

QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Keeps the characters a number can be made of, in their order.
QString KeepNumberCharacters(const QString& text, QChar separator) {
    QString kept;
    for (const QChar c : text) {
        if (IsAsciiDigit(c) || c == u'-' || c == separator)
            kept += c;
    }
    return kept;
}

// Where the run of ASCII digits from `at` ends.
qsizetype SkipDigits(const QString& text, qsizetype at) {
    while (at < text.size() && IsAsciiDigit(text[at]))
        ++at;
    return at;
}

// The scientific form FormatValue writes with Precision -1 ("1.235E0004", "-9.999E-0005"),
// rewritten as the plain decimal it stands for ("12350", "-0.00009999"), so that the value
// survives its own text; nullopt for any other text, which the cleaning then deals with.
// Every read of the value passes here, so it scans by hand rather than through a pattern.
std::optional<QString> ExpandExponentForm(const QString& number, QChar separator) {
    const bool isNegative = number.startsWith(u'-');
    const qsizetype integerStart = isNegative ? 1 : 0;
    const qsizetype integerEnd = SkipDigits(number, integerStart);
    if (integerEnd == integerStart)
        return std::nullopt;
    qsizetype at = integerEnd;
    QString digits = number.mid(integerStart, integerEnd - integerStart);
    if (at < number.size() && number[at] == separator) {
        const qsizetype fractionEnd = SkipDigits(number, at + 1);
        if (fractionEnd == at + 1)
            return std::nullopt;
        digits += number.mid(at + 1, fractionEnd - at - 1);
        at = fractionEnd;
    }
    if (at >= number.size() || number[at] != u'E')
        return std::nullopt;
    ++at;
    const bool isExponentNegative = at < number.size() && number[at] == u'-';
    if (isExponentNegative)
        ++at;
    const qsizetype exponentEnd = SkipDigits(number, at);
    if (exponentEnd == at || exponentEnd != number.size())
        return std::nullopt;

    // Beyond this every digit lies outside a double's range either way (overflow or zero), so
    // a longer exponent need not be spelled out in zeros.
    const qsizetype exponentLimit = 400 + digits.size();
    qsizetype exponent = 0;
    for (; at < exponentEnd && exponent <= exponentLimit; ++at)
        exponent = exponent * 10 + (number[at].unicode() - u'0');
    exponent = std::min(exponent, exponentLimit);
    if (isExponentNegative)
        exponent = -exponent;

    const qsizetype pointAt = (integerEnd - integerStart) + exponent;
    QString plain = isNegative ? QStringLiteral("-") : QString();
    if (pointAt <= 0)
        plain += u'0' + QString(separator) + QString(-pointAt, u'0') + digits;
    else if (pointAt >= digits.size())
        plain += digits + QString(pointAt - digits.size(), u'0');
    else
        plain += digits.left(pointAt) + separator + digits.mid(pointAt);
    return plain;
}

} // namespace

bool IsAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

QString FormatValueText(double value, int precision, const QString& unit) {
    const bool isGeneral = precision < 0;
    QString text =
        isGeneral
            ? FloatToStrF(value, TFloatFormat::ffGeneral, GeneralPrecision, GeneralExponentDigits)
            : FloatToStrF(value, TFloatFormat::ffFixed, FixedSignificantDigits, precision);
    if (!unit.isEmpty())
        text += u' ' + unit;
    return text;
}

QString StripValueUnitText(const QString& text, const QString& unit) {
    if (unit.isEmpty())
        return text;
    // 1-based positions, 0 when absent.
    const qsizetype unitAt = text.indexOf(unit) + 1;
    if (unitAt >= 3)
        return TrimBlanks(text.left(unitAt - 1));
    const qsizetype spaceAt = text.indexOf(u' ') + 1;
    if (spaceAt >= 2)
        return text.left(spaceAt - 1);
    return text;
}

double ParseValueText(const QString& text, const QString& unit) {
    const QChar separator = DecimalSeparator();
    QString number = StripValueUnitText(text, unit);
    const bool meansZero = number.isEmpty() || number == u"-";
    if (meansZero)
        return 0;
    if (std::optional<QString> expanded = ExpandExponentForm(number, separator)) {
        number = *expanded;
    } else {
        number = KeepNumberCharacters(number, separator);
        if (!number.isEmpty()) {
            if (number.front() == separator)
                number.prepend(u'0');
            if (number.back() == separator)
                number.append(u'0');
        }
    }
    return StrToFloat(number);
}

TValueRead HoldReadToRange(double number, double minValue, double maxValue) {
    if (number < minValue)
        return {minValue, true};
    if (number > maxValue)
        return {maxValue, true};
    return {number, false};
}

TValueRead ReadValueText(const QString& text, const QString& unit, double minValue,
                         double maxValue) {
    if (text.isEmpty())
        return {minValue, true};
    try {
        return HoldReadToRange(ParseValueText(text, unit), minValue, maxValue);
    } catch (const EConvertError&) {
        return {minValue, true};
    }
}

double ClampValueToRange(double value, double minValue, double maxValue) {
    const bool isEmptyRange = maxValue == minValue;
    if (isEmptyRange)
        return value;
    const double aboveMin = value <= minValue ? minValue : value;
    return aboveMin >= maxValue ? maxValue : aboveMin;
}

} // namespace nerilo
