#include "controls/QorTrack.h"

#include "controls/QorRange.h"
#include "platform/runtime/NumberText.h"

#include <algorithm>

namespace nerilo {

namespace {

// Where a run of length pixels that should start at wanted starts inside first..last (both
// included): moved as little as keeps it inside, or at first when it is longer than that.
int HeldInside(int wanted, int length, int first, int last) {
    return std::max(first, std::min(wanted, last + 1 - length));
}

} // namespace

int TrackBarPositionFor(double value, double minValue, double maxValue) {
    const double along = (value - minValue) * TrackBarPositions / RangeSpan(minValue, maxValue);
    // The track bar would hold a position below 0 at 0 itself; stopping here as well keeps the
    // narrowing to int defined for any value.
    const double held = along > 0 ? std::min(along, double{TrackBarPositions}) : 0.0;
    return static_cast<int>(Round(held));
}

TPoint PopupCorner(const TRect& button, TPoint press, int width, int height, int thumbMiddle,
                   const TRect& screen, TTrackBarOrientation orientation) {
    if (orientation == trVertical) {
        const bool roomOnTheRight = button.Right + width <= screen.Right;
        const bool roomOnTheLeft = button.Left - width >= screen.Left;
        const int left = roomOnTheRight || !roomOnTheLeft ? button.Right : button.Left - width;
        return {HeldInside(left, width, screen.Left, screen.Right - 1),
                HeldInside(press.Y - thumbMiddle, height, screen.Top, screen.Bottom - 1)};
    }
    const bool roomBelow = button.Bottom + height <= screen.Bottom;
    const bool roomAbove = button.Top - height >= screen.Top;
    const int top = roomBelow || !roomAbove ? button.Bottom : button.Top - height;
    return {HeldInside(press.X - thumbMiddle, width, screen.Left, screen.Right - 1),
            HeldInside(top, height, screen.Top, screen.Bottom - 1)};
}

TTrackDrag DragFromPress(int press, int thumbAtPress, int thumbAtMinimum, int thumbAtMaximum,
                         int first, int last, double pressValue) {
    const int shift = press - thumbAtPress;
    return {std::clamp(thumbAtMinimum + shift, first, last), press,
            std::clamp(thumbAtMaximum + shift, first, last), pressValue};
}

std::optional<double> DragValueAt(const TTrackDrag& drag, int along, double minValue,
                                  double maxValue, double incrementGauge) {
    const bool trackHasRoom = drag.Minimum != drag.Maximum;
    if (!trackHasRoom)
        return std::nullopt;
    // +1 where the maximum lies at the larger coordinate (a horizontal popup), -1 otherwise.
    const int towardsMaximum = drag.Maximum > drag.Minimum ? 1 : -1;
    const int travelled = (along - drag.Press) * towardsMaximum;
    if (travelled == 0)
        return drag.PressValue;
    const bool upwards = travelled > 0;
    const int room = ((upwards ? drag.Maximum : drag.Minimum) - drag.Press) * towardsMaximum;
    const double end = upwards ? maxValue : minValue;
    const bool pastTheEnd = upwards ? travelled >= room : -travelled >= -room;
    double value = pastTheEnd ? end : drag.PressValue + (end - drag.PressValue) * travelled / room;
    if (incrementGauge > 0) {
        const double snapped = SnapToIncrement(value, incrementGauge);
        const bool behindThePress = upwards ? snapped < drag.PressValue : snapped > drag.PressValue;
        value = behindThePress ? drag.PressValue : snapped;
    }
    return value;
}

} // namespace nerilo
