#pragma once
// TControl: the classic geometry, parent, visibility, alignment, focus, redraw requests and
// posted messages, given to a QWidget.
//
// A platform control derives from its Qt widget class first and from TControl second, and
// hands itself to TControl's constructor: `class TButton : public QPushButton, public TControl`.
// Bounds are in the parent's client coordinates: the parent widget's contentsRect() is its
// client area, so a parent with contents margins places its children inside them.
//
// Posted messages: PostMessage posts a Qt event to the control's own widget. It is delivered
// from the application's queue, after the handler that posted it has returned (or inside a
// ProcessMessages that handler runs), in the order of posting. The control's event filter takes
// it to Dispatch, which runs after Qt's delivery under
// the application object, so that its exceptions reach the application's handler. A control
// that is freed first drops its pending messages with its widget.

#include "platform/widgets/Component.h"

#include <QString>
#include <Qt>

#include <cstdint>
#include <functional>
#include <memory>

class QFont;
class QWidget;

namespace nerilo {

// The modifier keys held during a key or mouse event.
using TShiftState = Qt::KeyboardModifiers;

// A key-down or key-up notification with the Qt key code; the handler may set key to 0 to
// swallow the key.
using TKeyEvent = std::function<void(TComponent* sender, int& key, TShiftState shift)>;

// A mouse press or release at (x, y) of the control's client area.
using TMouseEvent = std::function<void(TComponent* sender, Qt::MouseButton button,
                                       TShiftState shift, int x, int y)>;
// A mouse move to (x, y) of the control's client area.
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;

// A numbered message with its two parameters, as a control posts it to itself.
struct TMessage {
    unsigned Msg;
    std::intptr_t WParam;
    std::intptr_t LParam;
    std::intptr_t Result;
};

// The first message number free for a control's private use.
constexpr unsigned WM_USER = 0x0400;

// The height of text in a font: its ascent plus its descent, in pixels.
int TextHeight(const QFont& font);
// The same for the screen's default font, the application's (QApplication::font()).
int SystemTextHeight();
// The height of a thin window border. Qt has no such metric; a classic desktop draws it one
// pixel high, and a sunken edit frame is two of them.
int BorderHeight();

// alClient fills the parent's client area and follows it when the parent is resized.
enum TAlign { alNone, alClient };

class TControl : public TComponent {
public:
    TControl(QWidget& widget, TComponent* owner);
    ~TControl() override;

    int Left() const;
    void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
    int Top() const;
    void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
    int Width() const;
    void SetWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
    int Height() const;
    void SetHeight(int height) { SetBounds(Left(), Top(), Width(), height); }
    int ClientWidth() const;
    int ClientHeight() const;

    // Every change of position or size goes through here, so controls can lay out children.
    virtual void SetBounds(int left, int top, int width, int height);

    TAlign Align() const;
    void SetAlign(TAlign align);

    QWidget* Parent() const;
    // A control on a parent shows with it unless Visible was set false.
    void SetParent(QWidget* parent);

    bool Visible() const;
    void SetVisible(bool visible);

    // A disabled control takes no input and is drawn greyed, and so are its children.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Until set, the font is the parent's.
    QFont Font() const;
    void SetFont(const QFont& font);

    // The hint is the control's tool tip, shown only while ShowHint is on.
    const QString& Hint() const;
    void SetHint(const QString& hint);
    bool ShowHint() const;
    void SetShowHint(bool showHint);

    // Whether Tab stops at the control; a click focuses it either way.
    bool TabStop() const;
    void SetTabStop(bool tabStop);
    // The control's place in its form's tab order, 0 first; -1 until set. It takes effect
    // once the control is on a form.
    int TabOrder() const;
    void SetTabOrder(int order);

    // Gives the control the keyboard focus (at once if its window is active, else when it
    // becomes active).
    void SetFocus();
    // Whether the left mouse button went down on this control itself, not on one of its
    // children, and is still held.
    bool LButtonDown() const;

    // Redraw at the next paint.
    void Invalidate();
    // Redraw now, before returning; asked while the control paints, at the next paint.
    void Repaint();

    // Queues the message for Dispatch; returns at once.
    void PostMessage(unsigned msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

    QWidget& Widget() { return FWidget; }
    const QWidget& Widget() const { return FWidget; }

protected:
    // Fits the alClient children to the client area; every change of the bounds runs it.
    void AlignControls();
    // Receives the posted messages; the base does nothing with them.
    virtual void Dispatch(TMessage& message);

private:
    // The control's state and its watch on the widget, out of the header.
    class TPrivate;

    // Fits an alClient control to its parent's client area.
    void ApplyAlign();
    void ApplyTabOrder();

    QWidget& FWidget;
    const std::unique_ptr<TPrivate> d;
};

} // namespace nerilo
