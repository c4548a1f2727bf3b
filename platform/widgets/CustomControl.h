#pragma once
// TCustomControl: a windowed control that draws itself on its own canvas.
//
// Every paint first sends the control the erase-background message, whose default handling
// fills the canvas with Color, then runs Paint, and then puts the canvas on the screen in one
// copy; Qt never erases the control. The canvas keeps its picture from one paint to the next,
// so a control that swallows the erase message and draws only part of itself shows its
// earlier picture elsewhere, never a blank.
//
// The left button and the pointer's moves arrive as the classic mouse messages, also moves
// with no button held. A press captures the mouse and the release ends the capture (the
// default handling of the two messages); while it is captured every message goes to the
// control, with client coordinates that may be negative or beyond its size. Hiding the control
// or a modal window opening over it ends the capture too.
//
// Paint and the message handlers run synchronously, inside Qt's delivery of the event; an
// exception from one is held until Qt has finished with the event and raised then, under the
// application object once the delivery has returned.

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/widgets/Control.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace nerilo {

constexpr std::uint32_t WM_ERASEBKGND = 0x0014;
constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;

// The key state of a mouse message: the buttons and modifier keys held down after it.
constexpr int MK_LBUTTON = 0x0001;
constexpr int MK_RBUTTON = 0x0002;
constexpr int MK_SHIFT = 0x0004;
constexpr int MK_CONTROL = 0x0008;
constexpr int MK_MBUTTON = 0x0010;

struct TWMMouse {
    std::uint32_t Msg;
    int Keys;
    // Client coordinates, in 16 bits each as the classic message carries them.
    std::int16_t XPos;
    std::int16_t YPos;
};

struct TWMEraseBkgnd {
    std::uint32_t Msg = WM_ERASEBKGND;
};

class TCustomControl : public QWidget, public TControl {
public:
    explicit TCustomControl(TComponent* owner);

    // What the erase-background message fills the control with, resolved at every paint.
    // Setting it invalidates the control.
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

    // The control's picture, the size of the control from the first paint on; what Paint
    // draws on it shows when Paint returns.
    TCanvas* Canvas() { return &FCanvas; }

    // Whether every mouse message goes to this control, wherever the pointer is.
    bool MouseCapture() const;
    // Takes the capture from whichever control holds it; a hidden control cannot take it.
    void SetCapture();
    void ReleaseCapture();

protected:
    // Draws the control on Canvas.
    virtual void Paint() {}
    // Fills the canvas with Color. An override that does not call it leaves the canvas as
    // the last paint left it.
    virtual void WMEraseBkgnd(TWMEraseBkgnd& message);
    // Captures the mouse.
    virtual void WMLButtonDown(TWMMouse& message);
    // Ends the capture.
    virtual void WMLButtonUp(TWMMouse& message);
    virtual void WMMouseMove(TWMMouse& message);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    using Handler = void (TCustomControl::*)(TWMMouse&);
    void DispatchMouse(Handler handler, std::uint32_t message, const QMouseEvent& event);
    void StopWatchingWindow();

    // The window watched for a modal window while the capture lasts, and only then: a filter
    // on a window is paid by every event the window gets.
    QPointer<QWidget> FCaptureWindow;
    QImage FPicture;
    TCanvas FCanvas{FPicture};
    TColor FColor = clBtnFace;
};

} // namespace nerilo
