#pragma once
// The popup track bar's arithmetic, apart from any widget: where the thumb stands for a value,
// where the popup goes so that the thumb lies under the press point and the popup on the
// screen, and which value the pointer's place along the track stands for. All coordinates are
// whole screen pixels; the track bar runs over positions 0..1000.

#include "platform/graphics/Rect.h"
#include "platform/widgets/TrackBar.h"

#include <optional>

namespace nerilo {

// The positions of the popup's track bar.
constexpr int TrackBarPositions = 1000;

// The track bar position that shows value: 0..1000 along minValue..maxValue, rounded halves to
// even. (The popup's vertical bar is reversed, so that its maximum is at the top.) A range that
// is not above zero counts as 100 wide. Values beyond the range give the nearer end.
int TrackBarPositionFor(double value, double minValue, double maxValue);

// The popup's top-left corner on the screen. Across the track it lies beside the drop button
// (screen rectangle button): below it for trHorizontal, right of it for trVertical, or on the
// other side of the button when that side of the screen has no room for it. Along the track it
// brings the thumb's middle, thumbMiddle pixels from the popup's left (top) edge, to the press
// point, and then moves as little as keeps the whole popup of width x height inside screen, the
// screen's available area. A popup larger than the screen keeps its left (top) edge on it.
TPoint PopupCorner(const TRect& button, TPoint press, int width, int height, int thumbMiddle,
                   const TRect& screen, TTrackBarOrientation orientation);

// A drag along the track: screen pixels along it (x on a horizontal popup, y on a vertical
// one) where the pointer sets each end of the range and where it was pressed.
struct TTrackDrag {
    int Minimum = 0;
    int Press = 0;
    int Maximum = 0;
    double PressValue = 0;

    friend constexpr bool operator==(const TTrackDrag&, const TTrackDrag&) = default;
};

// The drag that a press at press (along the track) starts with the value pressValue, when the
// thumb's middle stands at thumbAtPress, and at thumbAtMinimum and thumbAtMaximum for the ends
// of the range, on a screen whose pixels along the track run from first to last. The ends lie
// as far from the press point as the thumb's ends from the thumb, so that the thumb moves with
// the pointer; where the popup could not put its thumb under the press point they keep that
// distance, brought in to the screen's edge where they would lie beyond it, so that every
// value stays reachable.
TTrackDrag DragFromPress(int press, int thumbAtPress, int thumbAtMinimum, int thumbAtMaximum,
                         int first, int last, double pressValue);

// The value the pointer at along sets: PressValue at the press point, from there linear to
// minValue at Minimum and to maxValue at Maximum, and held at the ends beyond them. With an
// incrementGauge above 0 it is then rounded to a multiple of it, halves to even, but never to
// the far side of PressValue, so that no move goes against the pointer. Nothing when the ends
// are the same pixel.
std::optional<double> DragValueAt(const TTrackDrag& drag, int along, double minValue,
                                  double maxValue, double incrementGauge);

} // namespace nerilo
