#pragma once
// The runtime's number text: the decimal separator, float-to-text formatting, strict
// text-to-float parsing, the two ways of turning a double into an integer, and the one
// narrowing of such an integer to int.
//
// Formatting decides every rounding on the value's 18-significant-digit decimal expansion
// (what printf's "%.17e" shows) and rounds a remainder of one half or more away from zero, so
// 2.675 (stored as 2.67499999999999982...) gives "2.67" at two decimals and 0.125 gives "0.13".
// Nothing here depends on the C locale: the only separator used is DecimalSeparator().

#include <QChar>
#include <QString>

#include <cstdint>

namespace nerilo {

// The user's decimal separator, taken from the system locale on first use; one character,
// read anew by every call below.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

enum class TFloatFormat {
    // `precision` significant digits, trailing zeros dropped; fixed notation for
    // 0.0001 <= |x| < 10^precision, otherwise d.dddE-XXXX with at least `digits` exponent digits.
    ffGeneral,
    // Exactly `digits` decimals and at most `precision` significant digits (places beyond them
    // print as "0"); magnitudes of 10^precision and more fall back to ffGeneral.
    ffFixed,
};

// Infinities and NaN give "INF", "-INF" and "NAN". A value that rounds to zero has no sign.
// `precision` is held to 1..18 and `digits` to 0..18.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);

// Accepts exactly: an optional leading "-", decimal digits 0-9 and at most one decimal
// separator, with at least one digit ("-.5", "5.", "007"). Anything else, and any magnitude
// beyond a double's range, throws EConvertError. Magnitudes too small for a double give 0.
double StrToFloat(const QString& text);

// Towards zero (4.99 gives 4, -1.5 gives -1); values beyond the 64-bit range give its ends,
// NaN gives 0.
std::int64_t Trunc(double value);

// To the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4); the same
// limits as Trunc.
std::int64_t Round(double value);

// Held to int's range: values beyond it give its nearer end.
int NarrowToInt(std::int64_t value);

} // namespace nerilo
