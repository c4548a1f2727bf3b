#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"

#include <algorithm>
#include <limits>

namespace {

constexpr double kEmptySpan = 100;
constexpr int kColorSteps = 256;

int NarrowToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Bits 8..15 of the product decide floor(product / 256) modulo 256, so the product is taken
// modulo 2^64 in unsigned arithmetic: exact for every factor, also the huge ones a reversed
// range can give.
std::uint8_t BlendChannel(std::uint8_t begin, std::uint8_t end, std::int64_t t) {
    const auto difference = static_cast<std::uint64_t>(static_cast<std::int64_t>(end) - begin);
    const std::uint64_t product = difference * static_cast<std::uint64_t>(t);
    return static_cast<std::uint8_t>(begin + ((product >> 8) & 0xFF));
}

} // namespace

TQorGauge::TRange TQorGauge::GaugeRange(double minValue, double maxValue, double gaugeMinValue,
                                        double gaugeMaxValue) {
    const bool followsValueRange = gaugeMinValue == 0 && gaugeMaxValue == 0;
    if (followsValueRange)
        return {minValue, maxValue};
    return {gaugeMinValue, gaugeMaxValue};
}

int TQorGauge::BarPixel(double u, TRange range, int w) {
    const double span = range.Hi - range.Lo > 0 ? range.Hi - range.Lo : kEmptySpan;
    const std::int64_t pixel = Round((u - range.Lo) * w / span + 1);
    return NarrowToInt(std::min<std::int64_t>(pixel, w));
}

std::int64_t TQorGauge::ColorFactor(double v, TRange range, std::optional<double> center) {
    const double span = range.Hi - range.Lo > 0 ? range.Hi - range.Lo : kEmptySpan;
    if (!(v >= range.Lo))
        v = range.Lo;
    if (v > range.Hi)
        v = range.Hi;
    double scaled = 0;
    if (!center)
        scaled = (v - range.Lo) * kColorSteps / span;
    else if (v > *center)
        scaled = (v - *center) * kColorSteps / (range.Hi - *center);
    else
        scaled = (*center - v) * kColorSteps / (*center - range.Lo);
    return std::min<std::int64_t>(Round(scaled + 1), kColorSteps);
}

TColor TQorGauge::BlendColor(TColor begin, TColor end, std::int64_t t) {
    const auto channel = [t](TColor b, TColor e, int shift) {
        return BlendChannel(static_cast<std::uint8_t>(b >> shift),
                            static_cast<std::uint8_t>(e >> shift), t);
    };
    return RGBToColor(channel(begin, end, 0), channel(begin, end, 8), channel(begin, end, 16));
}

std::optional<double> TQorGauge::ValueAtPixel(int x, TRange range, int width, double increment) {
    const bool isEmptyRange = !(range.Hi - range.Lo > 0);
    const bool hasNoColumns = width <= 2;
    if (isEmptyRange || hasNoColumns)
        return std::nullopt;
    double value = range.Lo + x * (range.Hi - range.Lo) / (width - 2);
    if (increment > 0)
        value = static_cast<double>(Round(value / increment)) * increment;
    return value;
}
