#pragma once
// TTrackBar: the classic track bar on QSlider, a thumb sliding along a channel over Min..Max
// with a tick mark every Frequency positions.
//
// A new track bar is 150 x 45 with range 0..10, Frequency 1, ThumbLength 20 and its ticks
// below (tmBottomRight), reachable by Tab. A vertical bar has its minimum at the top, and the
// Up key moves its thumb up. Changing the orientation exchanges the bar's width and height,
// except while a stored layout is applied.
//
// ThumbLength is the thumb's extent across the channel, which the bar's style is asked for as
// PM_SliderControlThickness; a style that draws a thumb of one size (Fusion: 15 x 15) keeps
// it. For that the bar draws with a copy of the application's style at its creation (one copy
// for all the bars made under that style), which also draws the tick marks in one colour, a
// darker shade of the window's, at every paint.
//
// GetThumbRect and GetChannelRect are the style's slider handle and groove in client
// coordinates; GetThumbRectAt is the handle at another position. The channel of a vertical bar
// comes with its axes exchanged, Left and Right along the bar and Top and Bottom across it, as the
// classic channel request reports it.

#include "platform/graphics/Rect.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/Orientation.h"

#include <QSlider>
#include <QStyle>

namespace nerilo {

// Where the tick marks stand: below a horizontal bar or right of a vertical one, or above it
// or left of it.
enum TTickMark { tmBottomRight, tmTopLeft };

class TTrackBar : public QSlider, public TControl {
public:
    explicit TTrackBar(TComponent* owner);

    // The range follows Qt's rule: a Min above Max moves Max up to it, and the reverse.
    int Min() const { return minimum(); }
    void SetMin(int min) { setMinimum(min); }
    int Max() const { return maximum(); }
    void SetMax(int max) { setMaximum(max); }
    // Held within Min..Max.
    int Position() const { return value(); }
    void SetPosition(int position) { setValue(position); }

    int Frequency() const { return tickInterval(); }
    void SetFrequency(int frequency) { setTickInterval(frequency); }

    int ThumbLength() const { return FThumbLength; }
    void SetThumbLength(int length);

    TTickMark TickMarks() const;
    void SetTickMarks(TTickMark tickMarks);

    TTrackBarOrientation Orientation() const;
    void SetOrientation(TTrackBarOrientation orientation);

    // A reversed vertical bar has its minimum at the bottom, as a scale reads, and the Up key
    // moves its thumb up; the style fills the groove from the minimum's end either way. A
    // horizontal bar keeps its minimum at the left.
    bool Reversed() const { return FReversed; }
    void SetReversed(bool reversed);

    // Whether Tab stops at the bar; a click focuses it either way.
    bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool tabStop);

    TRect GetThumbRect() const;
    // Where the thumb would stand at position, which is held within Min..Max.
    TRect GetThumbRectAt(int position) const;
    TRect GetChannelRect() const;

private:
    QRect SubControlRect(QStyle::SubControl part, int position) const;

    // Applies Reversed to a vertical bar's appearance and keys.
    void UpdateDirection();

    int FThumbLength = 20;
    bool FReversed = false;
};

} // namespace nerilo
