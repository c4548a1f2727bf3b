#pragma once
// TUpDown: a pair of arrow buttons that steps an integer position, on QWidget with two
// QToolButtons that the Qt style draws, press and repeat.
//
// A press on the up arrow (udVertical) or the right arrow (udHorizontal) moves Position by
// +Increment, one on the other arrow by -Increment; a step past Max or Min stops there, or
// with Wrap goes to the other end. The click then reports how the position moved: btNext when
// it rose, btPrev when it fell, nothing when it stayed, so with Wrap a press beyond an end is
// reported in the opposite direction. An arrow held down repeats with Qt's usual delay and
// interval, one step and one click each time. OnClick runs once Qt has finished with the
// event, under the application object. The control never takes the keyboard focus.

#include "platform/widgets/Control.h"
#include "platform/widgets/Orientation.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace nerilo {

enum TUDBtnType { btNext, btPrev };

using TUDClickEvent = std::function<void(TComponent* sender, TUDBtnType button)>;

class TUpDown : public QWidget, public TControl {
public:
    explicit TUpDown(TComponent* owner);

    int Min() const { return FMin; }
    void SetMin(int min);
    int Max() const { return FMax; }
    void SetMax(int max);
    // Held to Min..Max; setting it raises no click.
    int Position() const { return FPosition; }
    void SetPosition(int position);
    int Increment() const { return FIncrement; }
    void SetIncrement(int increment) { FIncrement = increment; }
    bool Wrap() const { return FWrap; }
    void SetWrap(bool wrap) { FWrap = wrap; }

    // A change exchanges the control's width and height.
    TUDOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TUDOrientation orientation);

    const TUDClickEvent& OnClick() const { return FOnClick; }
    void SetOnClick(TUDClickEvent handler) { FOnClick = std::move(handler); }

protected:
    // Fires OnClick.
    virtual void Click(TUDBtnType button);

    void resizeEvent(QResizeEvent* event) override;

private:
    // The step of one press (or repeat) on the arrow that raises the position, or the other.
    void Press(bool raising);
    void PlaceArrows();

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    bool FWrap = false;
    TUDOrientation FOrientation = udVertical;
    TUDClickEvent FOnClick;
    // Up or right, and down or left.
    QToolButton* FNextArrow;
    QToolButton* FPrevArrow;
};

} // namespace nerilo
