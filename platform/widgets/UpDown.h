#pragma once
// TUpDown: a pair of arrow buttons that steps an integer position, on one QWidget that draws
// both arrows with the Qt style and handles their press and repeat itself.
//
// A press on the up arrow (udVertical) or the right arrow (udHorizontal) moves Position by
// +Increment, one on the other arrow by -Increment; a step past Max or Min stops there, or
// with Wrap goes to the other end. The click then reports how the position moved: btNext when
// it rose, btPrev when it fell, nothing when it stayed, so with Wrap a press beyond an end is
// reported in the opposite direction. OnClick runs once Qt has finished with the event, under
// the application object. The control never takes the keyboard focus.
//
// Only the left button presses, as on Qt's buttons. An arrow held down repeats after
// RepeatDelay and then every RepeatInterval, one step and one click each time, while the
// pointer stays on it; moved off it the arrow comes up, and coming back while the button is
// still held presses it again (a step, then the delay). The release, hiding or disabling the
// control, and another window taking the mouse (a modal box, a popup) end the press.
//
// Each arrow is half of the control (the upper and the lower, or the left and the right one)
// and is drawn as a QToolButton of that arrow draws itself, in the same states: raised, under
// the pointer, pressed, disabled. Every change repaints the half it concerns at the next paint.
// Fusion, the program's style, leaves the corners of a button panel to what lies beneath, so
// the control is not opaque. A screen reader sees a grouping of two buttons named by their
// direction (Accessible.cpp).

#include "platform/widgets/Control.h"
#include "platform/widgets/Orientation.h"

#include <QBasicTimer>
#include <QWidget>

#include <functional>

namespace nerilo {

enum TUDBtnType { btNext, btPrev };

using TUDClickEvent = std::function<void(TComponent* sender, TUDBtnType button)>;

class TUpDown : public QWidget, public TControl {
public:
    // QAbstractButton's defaults, in milliseconds: the Qt style has no hint for a button's
    // repeat, so Qt's own buttons repeat at these.
    static constexpr int RepeatDelay = 300;
    static constexpr int RepeatInterval = 100;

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

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Presents the arrows to a screen reader as two buttons, which press like a click.
    friend class TUpDownAccessible;

    // The arrows, by the way they move the position: up or right, and down or left.
    enum TArrow { arNone, arNext, arPrev };

    QRect ArrowRect(TArrow arrow) const;
    // The arrow under a point of the control, or arNone outside it.
    TArrow ArrowAt(const QPoint& point) const;
    Qt::ArrowType ArrowType(TArrow arrow) const;
    // Pressed: held by the left button, with the pointer on it.
    bool ArrowDown(TArrow arrow) const { return arrow != arNone && arrow == FHeld && FDown; }

    // Puts the held arrow down, which starts its repeat, or up, which stops it.
    void SetDown(bool down);
    // The arrow that shows the style's look under the pointer.
    void SetHot(TArrow arrow);
    // Ends a press in progress: the arrow comes up and repeats no more.
    void LetGo();
    // Whether the press still has the mouse, which a window can take without a release or a
    // leave reaching the control.
    bool StillHeld() const;
    // The step of a press, a repeat or a screen reader's press, once Qt's delivery is done.
    void StepAfterDelivery(TArrow arrow);
    // The step of one press (or repeat) on the arrow that raises the position, or the other.
    void Press(bool raising);

    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    int FIncrement = 1;
    bool FWrap = false;
    TUDOrientation FOrientation = udVertical;
    TUDClickEvent FOnClick;
    // The arrow the left button went down on, until the press ends; whether it is down, which
    // it is while the pointer stays on it; and the arrow under the pointer.
    TArrow FHeld = arNone;
    bool FDown = false;
    TArrow FHot = arNone;
    QBasicTimer FRepeat;
};

} // namespace nerilo
