#include "platform/widgets/CustomControl.h"

#include "platform/widgets/Delivery.h"

#include <QMouseEvent>
#include <QPainter>

namespace nerilo {

namespace {

int KeyState(const QMouseEvent& event) {
    int keys = 0;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (event.modifiers() & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (event.modifiers() & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// The message keeps the low 16 bits of a coordinate, read back as a signed number.
std::int16_t ClientCoordinate(int coordinate) {
    return static_cast<std::int16_t>(coordinate);
}

} // namespace

TCustomControl::TCustomControl(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner) {
    // Paint always covers the whole control from the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void TCustomControl::SetColor(TColor color) {
    FColor = color;
    Invalidate();
}

bool TCustomControl::MouseCapture() const {
    return QWidget::mouseGrabber() == this;
}

void TCustomControl::SetCapture() {
    if (MouseCapture() || !isVisible())
        return;
    grabMouse();
    // A modal window tells only the windows it blocks, not their children.
    StopWatchingWindow();
    FCaptureWindow = window();
    FCaptureWindow->installEventFilter(this);
}

void TCustomControl::ReleaseCapture() {
    if (MouseCapture())
        releaseMouse();
    StopWatchingWindow();
}

void TCustomControl::StopWatchingWindow() {
    if (FCaptureWindow)
        FCaptureWindow->removeEventFilter(this);
    FCaptureWindow = nullptr;
}

void TCustomControl::WMEraseBkgnd(TWMEraseBkgnd& /*message*/) {
    FCanvas.Brush()->SetColor(FColor);
    FCanvas.FillRect(Rect(0, 0, FPicture.width(), FPicture.height()));
}

void TCustomControl::WMLButtonDown(TWMMouse& /*message*/) {
    SetCapture();
}

void TCustomControl::WMLButtonUp(TWMMouse& /*message*/) {
    ReleaseCapture();
}

void TCustomControl::WMMouseMove(TWMMouse& /*message*/) {}

bool TCustomControl::event(QEvent* event) {
    if (event->type() == QEvent::Hide)
        ReleaseCapture();
    return QWidget::event(event);
}

bool TCustomControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FCaptureWindow) {
        // A modal window takes the mouse, as a disabled classic window loses its capture.
        if (event->type() == QEvent::WindowBlocked)
            ReleaseCapture();
        // A capture that ended another way (another widget took the mouse) needs no watch.
        else if (!MouseCapture())
            StopWatchingWindow();
    }
    return QWidget::eventFilter(watched, event);
}

void TCustomControl::paintEvent(QPaintEvent* /*event*/) {
    if (FPicture.size() != size()) {
        FPicture = QImage(size(), QImage::Format_RGB32);
        FPicture.fill(ColorToQColor(FColor));
    }
    const std::exception_ptr held = HoldException([this] {
        TWMEraseBkgnd message;
        WMEraseBkgnd(message);
        Paint();
    });
    // Whatever was drawn before a failure still shows, rather than stale screen contents.
    QPainter painter(this);
    painter.drawImage(0, 0, FPicture);
    painter.end();
    RaiseAfterDelivery(held);
}

void TCustomControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    DispatchMouse(&TCustomControl::WMLButtonDown, WM_LBUTTONDOWN, *event);
}

void TCustomControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    DispatchMouse(&TCustomControl::WMLButtonUp, WM_LBUTTONUP, *event);
}

void TCustomControl::mouseMoveEvent(QMouseEvent* event) {
    DispatchMouse(&TCustomControl::WMMouseMove, WM_MOUSEMOVE, *event);
}

void TCustomControl::DispatchMouse(Handler handler, std::uint32_t message,
                                   const QMouseEvent& event) {
    const QPoint position = event.position().toPoint();
    TWMMouse mouse{message, KeyState(event), ClientCoordinate(position.x()),
                   ClientCoordinate(position.y())};
    RaiseAfterDelivery(HoldException([this, handler, &mouse] { (this->*handler)(mouse); }));
}

} // namespace nerilo
