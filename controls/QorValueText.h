#pragma once
// The spin edit's value as text, apart from any widget: the text for a number, the number part
// of a text, and the one parse that turns a text into the value it stands for. Everything that
// reads the value goes through ReadValueText: Value and Position, which then write the repair it
// names into the text, and everything that only looks (the gauge's paint, the accessible value,
// the popup's thumb), which leaves the text as typed. So a screen reader, the gauge and the
// program never disagree about what a text means.
//
// The decimal separator is DecimalSeparator(), read at every call. A parse costs one pass over
// the text; nothing is cached.

#include <QChar>
#include <QString>

namespace nerilo {

// The digits 0 to 9, compared by code, so that no other script's digits pass.
bool IsAsciiDigit(QChar c);

// Precision -1..6: decimals, or -1 for four significant digits ("12.5", "1.235E0004"); with a
// unit, one space and the unit follow the number.
QString FormatValueText(double value, int precision, const QString& unit);

// The number part of a text: what stands before the unit, blanks trimmed, when at least two
// characters come before it; otherwise what stands before the first space, unless the text
// starts with it; with no unit, or when neither applies, the whole text.
QString StripValueUnitText(const QString& text, const QString& unit);

// The number a text stands for, before any range: the unit stripped; the scientific form that
// Precision -1 writes read as it stands; from any other text every character but the digits,
// "-" and the decimal separator dropped where it stands ("+5" is 5, "1 2" is 12, "12abc" is 12),
// a separator at either end completed with a "0". An empty number part, or a lone "-", is 0.
// Throws EConvertError when what is left is not a number or lies beyond a double.
double ParseValueText(const QString& text, const QString& unit);

// A value read from a text, and whether a read that repairs writes the formatted Value over
// the text (the text was empty, not a number, or beyond a bound).
struct TValueRead {
    double Value = 0;
    bool RewritesText = false;
};

// A parsed number held to minValue..maxValue, the lower bound first, so with minValue above
// maxValue everything below minValue reads minValue and the rest maxValue.
TValueRead HoldReadToRange(double number, double minValue, double maxValue);

// The value of a text: ParseValueText held by HoldReadToRange; an empty text or one that is not
// a number reads as minValue, to be rewritten. Never throws.
TValueRead ReadValueText(const QString& text, const QString& unit, double minValue,
                         double maxValue);

// A value written into the text: held to minValue..maxValue, except that an empty range
// (minValue == maxValue) holds nothing, and with minValue above maxValue everything gives
// maxValue.
double ClampValueToRange(double value, double minValue, double maxValue);

} // namespace nerilo
