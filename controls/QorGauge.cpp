/*
 * Paints the bar and turns mouse positions into values, holding no value of its own: both
 * directions go through the spin edit that owns the gauge. For painting, ShownValue and Range feed
 * BarPixel and ColorFactor, and BlendColor turns the factor into one flat colour for the whole
 * bar. For the mouse, ValueAtPixel maps a column to a value for SetValue, and the spin edit asks
 * for the repaint when that value differs. The static functions work on their arguments alone.
 */
#include "controls/QorGauge.h"

#include "controls/QorRange.h"
#include "controls/QorSpinEdit.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"

#include <QPalette>

#include <algorithm>

namespace nerilo {

namespace {

constexpr int ColorSteps = 256;

// Bits 8..15 of the product decide floor(product / 256) modulo 256, so the product is taken
// modulo 2^64 in unsigned arithmetic: exact for every factor, also the huge ones a reversed
// range can give.
std::uint8_t BlendChannel(std::uint8_t begin, std::uint8_t end, std::int64_t t) {
    // A falling channel gives a negative difference, which wraps and still comes out right: from
    // 200 to 100 at t = 128 the product is -12800, its bits 8..15 are 206 (-50 modulo 256), and
    // 200 + 206 = 406 is cut to 150.
    const auto difference = static_cast<std::uint64_t>(static_cast<std::int64_t>(end) - begin);
    const std::uint64_t product = difference * static_cast<std::uint64_t>(t);
    return static_cast<std::uint8_t>(begin + ((product >> 8) & 0xFF));
}

TQorSpinEdit* SpinEditOwner(TComponent* owner) {
    // The type test lets no object through as no object; a gauge without its spin edit would
    // have nothing to show or set.
    if (!owner)
        throw EInvalidCast(QStringLiteral("Invalid class typecast: a gauge without an owner has "
                                          "no TQorSpinEdit"));
    return CheckedCast<TQorSpinEdit>(owner);
}

} // namespace

TQorGauge::TQorGauge(TComponent* owner)
    : TCustomControl(owner)
    , FEdit(SpinEditOwner(owner)) {}

void TQorGauge::SetBeginColor(TColor color) {
    if (color == FBeginColor)
        return;
    FBeginColor = color;
    Invalidate();
}

void TQorGauge::SetEndColor(TColor color) {
    if (color == FEndColor)
        return;
    FEndColor = color;
    Invalidate();
}

void TQorGauge::SetAroundCenter(double center) {
    FAroundCenter = center;
    Repaint();
}

void TQorGauge::Paint() {
    TBitmap target;
    target.SetWidth(Width());
    target.SetHeight(Height());
    TBitmap work;
    work.SetWidth(Width());
    work.SetHeight(Height());
    ClearBitmap(target);

    PaintBar(work, Rect(0, 0, ClientWidth(), ClientHeight()));
    // The frame comes after the bar, which starts at the top left corner and would paint over it.
    work.Canvas()->Brush()->SetColor(clBtnFace);
    work.Canvas()->FrameRect(Rect(0, 0, Width(), Height()));

    // XOR onto black is the work picture itself.
    target.Canvas()->SetCopyMode(cmSrcInvert);
    target.Canvas()->Draw(0, 0, work);
    target.Canvas()->SetCopyMode(cmSrcCopy);

    Canvas()->SetCopyMode(cmSrcCopy);
    Canvas()->Draw(0, 0, target);
}

void TQorGauge::WMEraseBkgnd(TWMEraseBkgnd& /*message*/) {}

void TQorGauge::ClearBitmap(TBitmap& bitmap) {
    TCanvas& canvas = *bitmap.Canvas();
    const TRect whole = Rect(0, 0, Width(), Height());
    canvas.SetCopyMode(cmBlackness);
    canvas.CopyRect(whole, canvas, whole);
    canvas.SetCopyMode(cmSrcCopy);
}

void TQorGauge::PaintBar(TBitmap& bitmap, const TRect& rect) {
    TCanvas& canvas = *bitmap.Canvas();
    const int w = rect.Right - rect.Left - 1;
    canvas.Brush()->SetColor(EditColor());
    canvas.FillRect(rect);

    const TRange range = Range();
    const double value = FEdit->ShownValue();
    const int valuePixel = BarPixel(value, range, w);
    // The bar covers one row past the bottom, which clipping drops.
    const int barBottom = rect.Bottom - rect.Top + 1;

    // Strictly inside, so that ColorFactor, which divides by the length of either side of the
    // centre, never gets a zero divisor.
    const bool isAroundCenter = range.Lo < FAroundCenter && FAroundCenter < range.Hi;
    const int centerPixel = BarPixel(FAroundCenter, range, w);
    TRect bar = Rect(rect.Left, rect.Top, valuePixel, barBottom);
    // In plain mode a value at Lo still shows one column, since BarPixel gives 1 there; a value
    // far enough below gives 0 or less and no bar.
    bool isBarDrawn = valuePixel > 0;
    if (isAroundCenter) {
        bar.Left = std::min(valuePixel, centerPixel);
        bar.Right = std::max(valuePixel, centerPixel);
        isBarDrawn = value != FAroundCenter;
    }

    const std::int64_t t =
        ColorFactor(value, range, isAroundCenter ? std::optional(FAroundCenter) : std::nullopt);
    // The blend works on colour bytes, so system colours such as the default clHighlight are
    // resolved first.
    const TColor barColor = BlendColor(ColorToRGB(FBeginColor), ColorToRGB(FEndColor), t);
    canvas.Pen()->SetColor(barColor);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetColor(barColor);
    if (isBarDrawn)
        canvas.FillRect(bar);

    if (isAroundCenter) {
        canvas.Pen()->SetColor(clWindowFrame);
        canvas.MoveTo(centerPixel, rect.Top);
        canvas.LineTo(centerPixel, barBottom);
    }
}

void TQorGauge::WMLButtonDown(TWMMouse& message) {
    // The capture must come first: WMMouseMove ignores the pointer without it, and the press point
    // would set nothing.
    SetCapture();
    WMMouseMove(message);
    FEdit->SetFocus();
    // Taking the focus can select the whole text (CMEnter with AutoSelect), so the selection is
    // dropped after it and comes back at the release.
    FEdit->SetSelLength(0);
    TCustomControl::WMLButtonDown(message);
}

void TQorGauge::WMLButtonUp(TWMMouse& message) {
    // The release point counts while the capture still holds.
    WMMouseMove(message);
    ReleaseCapture();
    if (FEdit->AutoSelect() && !FEdit->LButtonDown())
        FEdit->SelectAll();
    TCustomControl::WMLButtonUp(message);
}

void TQorGauge::WMMouseMove(TWMMouse& message) {
    if (!MouseCapture())
        return;
    const std::optional<double> value =
        ValueAtPixel(message.XPos, Range(), Width(), FIncrementGauge);
    if (!value)
        return;
    FEdit->SetValue(*value);
    TCustomControl::WMMouseMove(message);
}

TQorGauge::TRange TQorGauge::Range() const {
    return GaugeRange(FEdit->MinValue(), FEdit->MaxValue(), FEdit->GaugeMinValue(),
                      FEdit->GaugeMaxValue());
}

TColor TQorGauge::EditColor() const {
    const QColor base = FEdit->palette().color(QPalette::Base);
    return RGBToColor(static_cast<std::uint8_t>(base.red()),
                      static_cast<std::uint8_t>(base.green()),
                      static_cast<std::uint8_t>(base.blue()));
}

TQorGauge::TRange TQorGauge::GaugeRange(double minValue, double maxValue, double gaugeMinValue,
                                        double gaugeMaxValue) {
    const bool followsValueRange = gaugeMinValue == 0 && gaugeMaxValue == 0;
    if (followsValueRange)
        return {minValue, maxValue};
    return {gaugeMinValue, gaugeMaxValue};
}

int TQorGauge::BarPixel(double u, TRange range, int w) {
    // With range 0..100 and w = 99, value 0 gives 1, 50 gives Round(50.5) = 50, and 100 gives 100,
    // which is lowered to 99. RangeSpan keeps the divisor above zero for an empty or reversed
    // range.
    const std::int64_t pixel = Round((u - range.Lo) * w / RangeSpan(range.Lo, range.Hi) + 1);
    return NarrowToInt(std::min<std::int64_t>(pixel, w));
}

std::int64_t TQorGauge::ColorFactor(double v, TRange range, std::optional<double> center) {
    const double span = RangeSpan(range.Lo, range.Hi);
    // The negated test also takes a v that is not a number to Lo. The order matters for a reversed
    // range, where v ends at Hi: 10..0 with v = 5 goes to 10, then to 0.
    if (!(v >= range.Lo))
        v = range.Lo;
    if (v > range.Hi)
        v = range.Hi;
    double scaled = 0;
    if (!center)
        scaled = (v - range.Lo) * ColorSteps / span;
    else if (v > *center)
        scaled = (v - *center) * ColorSteps / (range.Hi - *center);
    else
        scaled = (*center - v) * ColorSteps / (*center - range.Lo);
    // The added 1 makes the factor start at 1, and the cap takes the 257 at the far end back to
    // 256. For 0..100 around centre 25, v = 10 gives 15 * 256 / 25 + 1 = 154.6, so 155.
    return std::min<std::int64_t>(Round(scaled + 1), ColorSteps);
}

TColor TQorGauge::BlendColor(TColor begin, TColor end, std::int64_t t) {
    const auto channel = [t](TColor b, TColor e, int shift) {
        return BlendChannel(static_cast<std::uint8_t>(b >> shift),
                            static_cast<std::uint8_t>(e >> shift), t);
    };
    return RGBToColor(channel(begin, end, 0), channel(begin, end, 8), channel(begin, end, 16));
}

std::optional<double> TQorGauge::ValueAtPixel(int x, TRange range, int width, double increment) {
    // Negated so that a width that is not a number counts as empty too.
    const bool isEmptyRange = !(range.Hi - range.Lo > 0);
    const bool hasNoColumns = width <= 2;
    if (isEmptyRange || hasNoColumns)
        return std::nullopt;
    // x is not limited, so a captured pointer outside the gauge gives values beyond the range. For
    // 0..50 and width 102, x = 30 gives 15, which increment 4 snaps to 16, and x = 110 gives 55
    // before snapping.
    return SnapToIncrement(range.Lo + x * (range.Hi - range.Lo) / (width - 2), increment);
}

} // namespace nerilo
