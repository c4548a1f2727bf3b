#pragma once
// The arithmetic of a value range that the gauge and the popup's track bar share, apart from
// any widget: how wide a range counts when it has no room, and the snapping of a value to an
// increment.

namespace nerilo {

// The width of minValue..maxValue: maxValue - minValue, or 100 for a range that is not above
// zero (empty, reversed or not a number), so that a bar or a thumb still moves with the value.
double RangeSpan(double minValue, double maxValue);

// The multiple of increment nearest to value, halves to even; value itself when increment is
// not above zero.
double SnapToIncrement(double value, double increment);

} // namespace nerilo
