/*
 * Stateless arithmetic that gives callers a positive divisor and leaves values unsnapped without a
 * positive increment.
 */
#include "controls/QorRange.h"

#include "platform/runtime/NumberText.h"

namespace nerilo {

namespace {

constexpr double EmptyRangeSpan = 100;

} // namespace

double RangeSpan(double minValue, double maxValue) {
    const double span = maxValue - minValue;
    return span > 0 ? span : EmptyRangeSpan;
}

double SnapToIncrement(double value, double increment) {
    if (!(increment > 0))
        return value;
    // With increment 0.5, 1.3 gives Round(2.6) = 3, so 1.5.
    return static_cast<double>(Round(value / increment)) * increment;
}

} // namespace nerilo
