#include "controls/PopupForm.h"

#include "platform/widgets/Application.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <QtGlobal>

// This static library carries the drop button's glyphs, "DropDown" and "DropLeft", and a linker
// leaves a library's resources out of a program unless the library names them. Every spin edit
// makes its popup before it loads its first glyph, so the popup registers them. File-static
// rather than in an anonymous namespace: Q_INIT_RESOURCE must stand outside every namespace.
static void RegisterGlyphs() {
    Q_INIT_RESOURCE(glyphs);
}

namespace nerilo {

TPopupForm::TPopupForm(TComponent* owner)
    : TForm(owner) {
    RegisterGlyphs();
}

// The classic popup masks its form's window style with 0x7F3BFFFF, which removes WS_POPUP
// (0x80000000), WS_BORDER (0x00800000), WS_DLGFRAME (0x00400000) and WS_THICKFRAME
// (0x00040000), adds WS_CHILD (0x40000000) and the extended WS_EX_PALETTEWINDOW (0x188:
// WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW, WS_EX_TOPMOST), and makes the window a child of the
// desktop. In Qt the window type that is all of that, placed relative to a parent window on
// every platform and given neither the keyboard nor the mouse, is the tool tip's: on X11 an
// override-redirect window, on Wayland a popup surface of the parent that takes no grab.
void TPopupForm::CreateParams(TCreateParams& params) {
    TForm::CreateParams(params);
    params.WindowFlags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus;
    params.Attributes.emplace_back(Qt::WA_ShowWithoutActivating, true);
    params.Attributes.emplace_back(Qt::WA_X11DoNotAcceptFocus, true);
}

void TPopupForm::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    const bool hiding = !visible && isVisible();
    if (showing) {
        HandleNeeded();
        // Before the window shows: a Wayland popup surface takes its parent when it is made.
        QWidget* holderWindow = FHolder ? FHolder->window() : nullptr;
        if (holderWindow && holderWindow->windowHandle())
            windowHandle()->setTransientParent(holderWindow->windowHandle());
        FEnding = false;
    }
    TForm::setVisible(visible);
    // The events that end a hold reach the holder, its window and whichever control has the
    // keyboard, so the popup watches the application, but only while it shows: a filter there
    // is paid by every event of the program.
    if (showing && isVisible())
        qApp->installEventFilter(this);
    if (hiding)
        qApp->removeEventFilter(this);
}

bool TPopupForm::EndsTheHold(const QObject* watched, const QEvent& event) const {
    const QWidget* holder = FHolder;
    const QWidget* holderWindow = holder->window();
    switch (event.type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
        return watched == holderWindow;
    case QEvent::Hide:
        return watched == holder;
    case QEvent::EnabledChange:
        return watched == holder && !holder->isEnabled();
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(event);
        return watched == holder && !(move.buttons() & Qt::LeftButton);
    }
    default:
        return false;
    }
}

bool TPopupForm::eventFilter(QObject* watched, QEvent* event) {
    const bool holding = FHolder && isVisible() && !FEnding;
    if (holding) {
        const bool isEscape = event->type() == QEvent::KeyPress &&
                              static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (isEscape) {
            End(peEscaped);
            return true;
        }
        if (EndsTheHold(watched, *event))
            End(peMouseLost);
    }
    return TForm::eventFilter(watched, event);
}

void TPopupForm::End(TPopupEnd reason) {
    FEnding = true;
    const auto end = [popup = QPointer<TPopupForm>(this), reason] {
        if (popup && popup->isVisible() && popup->FOnEnd)
            popup->FOnEnd(reason);
    };
    if (Application)
        Application->AfterDelivery(end);
    else
        end();
}

} // namespace nerilo
