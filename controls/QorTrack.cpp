#include "controls/QorTrack.h"

#include "controls/QorRange.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>

namespace nerilo {

int TrackBarPositionFor(double value, double minValue, double maxValue,
                        TTrackBarOrientation orientation) {
    const double along = (value - minValue) * TrackBarPositions / RangeSpan(minValue, maxValue);
    // The track bar would hold a position below 0 at 0 itself; stopping here as well keeps the
    // narrowing to int defined for any value.
    const double held = along > 0 ? std::min(along, double{TrackBarPositions}) : 0.0;
    const int position = static_cast<int>(Round(held));
    return orientation == trVertical ? TrackBarPositions - position : position;
}

int PopupEdgeForThumb(TPoint drop, const TRect& thumb, TTrackBarOrientation orientation) {
    constexpr int BevelAndBorder = 4;
    if (orientation == trVertical)
        return drop.Y - thumb.Top - thumb.Height() / 2 - BevelAndBorder;
    return drop.X - thumb.Left - thumb.Width() / 2 - BevelAndBorder;
}

std::optional<double> TrackValueAt(const TTrackGeometry& track, TPoint pointer, double minValue,
                                   double maxValue, double incrementGauge) {
    const TRect& channel = track.Channel;
    const TPoint origin = track.ClientOrigin;
    int room = 0;
    int travelled = 0;
    if (track.Orientation == trVertical) {
        // The channel's axes come exchanged: Left and Right run down the bar.
        const int top = origin.Y + channel.Left;
        const int bottom = origin.Y + channel.Right;
        const int thumb = track.Thumb.Height();
        room = bottom - top - thumb;
        travelled = bottom - pointer.Y;
    } else {
        const int left = origin.X + channel.Left;
        const int right = origin.X + channel.Right;
        const int thumb = track.Thumb.Width();
        room = right - left - thumb;
        travelled = pointer.X - left - thumb;
    }
    const bool channelHasRoom = room > 0;
    if (!channelHasRoom)
        return std::nullopt;
    travelled = std::clamp(travelled, 0, room);
    return SnapToIncrement(minValue + (maxValue - minValue) * travelled / room, incrementGauge);
}

} // namespace nerilo
