#pragma once
// TQorGauge: the strip under a spin edit's text that shows where its Value lies in the gauge
// range, as a bar whose colour runs from GaugeBeginColor towards GaugeEndColor, and that sets
// the value when pressed and dragged. It paints the spin edit's ShownValue, so painting while
// the user types never rewrites the text.
//
// The gauge range is GaugeMinValue..GaugeMaxValue, or MinValue..MaxValue while both of those
// are 0. In plain mode the bar grows from the left end; when the centre (GaugeAroundCenter)
// lies strictly inside the range, it grows from the centre, which a line in clWindowFrame
// marks. Every paint composes the whole picture off-screen (the background is never erased)
// and puts it on the screen in one copy, so a drag never shows a half-drawn gauge.
//
// A press captures the mouse: the press point and every move until the release set the value
// (snapped to multiples of IncrementGauge when that is positive), also beyond the gauge's ends,
// where the spin edit holds it to MinValue..MaxValue. An empty or reversed gauge range, or a
// gauge 2 pixels wide or narrower, has no column to map, and the mouse sets nothing.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Rect.h"
#include "platform/widgets/CustomControl.h"

#include <cstdint>
#include <optional>

namespace nerilo {

class TQorSpinEdit;

class TQorGauge : public TCustomControl {
public:
    // The owner is the spin edit the gauge shows and sets; any other owner, or none, raises
    // EInvalidCast and no gauge is made.
    explicit TQorGauge(TComponent* owner);

    // The spin edit's four gauge properties live here. A new colour invalidates the gauge when
    // it differs; a new centre repaints it at once.
    TColor BeginColor() const { return FBeginColor; }
    void SetBeginColor(TColor color);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor color);
    double IncrementGauge() const { return FIncrementGauge; }
    void SetIncrementGauge(double increment) { FIncrementGauge = increment; }
    double AroundCenter() const { return FAroundCenter; }
    void SetAroundCenter(double center);

    // The arithmetic of painting and dragging, each rule on its own. Rounding is to the
    // nearest integer, halves to the even neighbour.

    // The range the gauge draws and sets: GaugeMinValue..GaugeMaxValue, or MinValue..MaxValue
    // while both gauge bounds are exactly 0.
    struct TRange {
        double Lo;
        double Hi;
    };
    static TRange GaugeRange(double minValue, double maxValue, double gaugeMinValue,
                             double gaugeMaxValue);

    // The column where the bar for value u ends (exclusive) on a gauge whose client width less
    // one is w: Round((u - lo) * w / span + 1), lowered to w. No lower limit: a value below lo
    // gives 0 or less. A span that is not positive counts as 100.
    static int BarPixel(double u, TRange range, int w);

    // The colour factor 1..256 of the bar for value v: from the range's lo (plain mode) or from
    // the centre (around-centre mode, each side over its own length), v held to the range first.
    // Only a reversed range gives a factor below 0.
    static std::int64_t ColorFactor(double v, TRange range, std::optional<double> center);

    // Each of red, green and blue: the low 8 bits of b + floor((e - b) * t / 256), for plain
    // colours b and e; t = 256 gives e exactly.
    static TColor BlendColor(TColor begin, TColor end, std::int64_t t);

    // The value for the pointer at client column x of a gauge `width` pixels wide: column 0
    // gives lo and column width - 2 gives hi, snapped to multiples of increment when it is
    // positive. Nothing (nullopt) for an empty or reversed range, or a gauge 2 pixels wide or
    // narrower, which has no column to map.
    static std::optional<double> ValueAtPixel(int x, TRange range, int width, double increment);

protected:
    void Paint() override;
    // Press, drag and release set the value; see above.
    void WMLButtonDown(TWMMouse& message) override;
    void WMLButtonUp(TWMMouse& message) override;
    void WMMouseMove(TWMMouse& message) override;
    // Swallowed: Paint covers every pixel.
    void WMEraseBkgnd(TWMEraseBkgnd& message) override;

    // Blackens the bitmap's rectangle of the gauge's size, by copying it onto itself in
    // cmBlackness.
    void ClearBitmap(TBitmap& bitmap);
    // The spin edit's background, the bar and the centre line, within rect.
    void PaintBar(TBitmap& bitmap, const TRect& rect);

private:
    TRange Range() const;
    // The background of the spin edit's box.
    TColor EditColor() const;

    // Not owned: the spin edit owns the gauge.
    TQorSpinEdit* FEdit;
    TColor FBeginColor = clHighlight;
    TColor FEndColor = clHighlight;
    double FIncrementGauge = 0;
    double FAroundCenter = 0;
};

} // namespace nerilo
