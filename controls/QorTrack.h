#pragma once
// The popup track bar's arithmetic, apart from any widget: where the thumb stands for a value,
// where the popup goes so that the thumb lies under the press point, and which value the
// pointer's place along the track stands for. All coordinates are whole pixels; the track bar
// runs over positions 0..1000.

#include "platform/graphics/Rect.h"
#include "platform/widgets/TrackBar.h"

#include <optional>

namespace nerilo {

// The positions of the popup's track bar.
constexpr int TrackBarPositions = 1000;

// The track bar position that shows value: 0..1000 along minValue..maxValue, rounded halves to
// even, with the maximum at the top of a vertical bar (position 0). A range that is not above
// zero counts as 100 wide. Values beyond the range give the nearer end.
int TrackBarPositionFor(double value, double minValue, double maxValue,
                        TTrackBarOrientation orientation);

// The popup's Left (horizontal) or Top (vertical) in screen coordinates that brings the middle
// of thumb, a rectangle in the track bar's client coordinates, to the press point drop along
// the track. The 4 pixels are those of the popup's bevel and border as the classic control
// counted them; the panel in fact insets the track bar by 5, so the thumb's middle ends one
// pixel beyond the press point.
int PopupEdgeForThumb(TPoint drop, const TRect& thumb, TTrackBarOrientation orientation);

// What the popup's track bar reports, as the drag needs it.
struct TTrackGeometry {
    TTrackBarOrientation Orientation = trHorizontal;
    // The popup form's client (0, 0) on the screen. The channel is placed from there, without
    // the track bar's own offset inside the popup, as the classic control placed it.
    TPoint ClientOrigin;
    // The track bar's channel rectangle; a vertical bar's comes with its axes exchanged.
    TRect Channel;
    TRect Thumb;
};

// The value that the pointer, in screen coordinates, sets along the track: minValue at the
// channel's start plus one thumb length (its bottom end on a vertical bar), maxValue at its
// other end, linear between and held at the ends beyond them; then, with an incrementGauge
// above 0, rounded to a multiple of it, halves to even. Nothing when the channel is not longer
// than the thumb.
std::optional<double> TrackValueAt(const TTrackGeometry& track, TPoint pointer, double minValue,
                                   double maxValue, double incrementGauge);

} // namespace nerilo
