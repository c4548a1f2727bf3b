#include "platform/widgets/Control.h"

#include "platform/widgets/Delivery.h"
#include "platform/widgets/Form.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace nerilo {

int TextHeight(const QFont& font) {
    return QFontMetrics(font).height();
}

int SystemTextHeight() {
    return TextHeight(QApplication::font());
}

int BorderHeight() {
    return 1;
}

namespace {

QEvent::Type MessageEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class TMessageEvent : public QEvent {
public:
    explicit TMessageEvent(const TMessage& message)
        : QEvent(MessageEventType())
        , Message(message) {}

    const TMessage Message;
};

// Where (0, 0) of the parent's client area lies in the parent widget.
QPoint ClientOrigin(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    if (!parent || widget.isWindow())
        return {};
    return parent->contentsRect().topLeft();
}

} // namespace

// The control's state, and the watch on its widget for its posted messages, its left button
// and a new parent; while the control is aligned, on its parent for changes of the client area;
// and, once shown, on its window for presses, which arrive there before a press moves the focus.
class TControl::TPrivate : public QObject {
public:
    explicit TPrivate(TControl& control)
        : FControl(control) {
        FControl.FWidget.installEventFilter(this);
    }
    ~TPrivate() override;

    void WatchParent(QWidget* parent) {
        if (FParent)
            FParent->removeEventFilter(this);
        FParent = parent;
        if (FParent)
            FParent->installEventFilter(this);
    }

    void WatchWindow(QWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FControl.FWidget)
            return OwnEvent(*event);
        const bool clientAreaChanged =
            event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange;
        if (watched == FParent && clientAreaChanged && FAlign == alClient)
            FControl.ApplyAlign();
        return false;
    }

private:
    bool OwnEvent(QEvent& event) {
        TrackLeftButton(event);
        if (event.type() == QEvent::Show)
            WatchWindow(FControl.FWidget.window()->windowHandle());
        if (event.type() == QEvent::ParentChange)
            FControl.ApplyTabOrder();
        if (event.type() == QEvent::ParentChange && FAlign == alClient) {
            WatchParent(FControl.FWidget.parentWidget());
            FControl.ApplyAlign();
            return false;
        }
        if (event.type() != MessageEventType())
            return false;
        TMessage message = static_cast<TMessageEvent&>(event).Message;
        RunAfterDelivery(*this, [this, message]() mutable { FControl.Dispatch(message); });
        return true;
    }

    // A press that a child ignored reaches the widget too, as Qt passes it on to the parent;
    // it did not go down on the control itself.
    void TrackLeftButton(const QEvent& event) {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto& mouse = static_cast<const QMouseEvent&>(event);
            const bool onItself = !FControl.FWidget.childAt(mouse.position().toPoint());
            if (mouse.button() == Qt::LeftButton && onItself)
                FLButtonDown = true;
            break;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<const QMouseEvent&>(event).button() == Qt::LeftButton)
                FLButtonDown = false;
            break;
        default:
            break;
        }
    }

    class TWindowPresses;

public:
    bool FVisible = true;
    TAlign FAlign = alNone;
    bool FLButtonDown = false;
    QString FHint;
    bool FShowHint = false;
    int FTabOrder = -1;

private:
    TControl& FControl;
    QPointer<QWidget> FParent;
    QPointer<TWindowPresses> FWindowPresses;
};

// Qt gives the focus to the pressed control before the press reaches it, so a control entered
// by a press learns of the press from its window, where it arrives first. One watch on the
// window tells every control shown on it: a filter of each control's own on a shared window
// would be paid by every event the window gets, once for each control.
class TControl::TPrivate::TWindowPresses : public QObject {
public:
    // The window's watch, made with the first control shown on it and freed with the window.
    static TWindowPresses& Of(QWindow& window) {
        for (QObject* child : window.children())
            if (auto* presses = dynamic_cast<TWindowPresses*>(child))
                return *presses;
        return *new TWindowPresses(window);
    }

    void Add(TPrivate& control) { FControls.push_back(&control); }
    void Remove(TPrivate& control) { std::erase(FControls, &control); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        const bool isPress = event->type() == QEvent::MouseButtonPress ||
                             event->type() == QEvent::MouseButtonDblClick;
        if (!isPress)
            return false;
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        if (mouse.button() != Qt::LeftButton)
            return false;
        // Each control asks its own window where the press went; they nearly always share it.
        const QWidget* window = nullptr;
        const QWidget* pressed = nullptr;
        for (TPrivate* control : FControls) {
            const QWidget& widget = control->FControl.FWidget;
            if (widget.window() != window) {
                window = widget.window();
                const QPoint position = window->mapFromGlobal(mouse.globalPosition().toPoint());
                const QWidget* child = window->childAt(position);
                pressed = child ? child : window;
            }
            control->FLButtonDown = pressed == &widget;
        }
        return false;
    }

private:
    explicit TWindowPresses(QWindow& window)
        : QObject(&window) {
        window.installEventFilter(this);
    }

    std::vector<TPrivate*> FControls;
};

TControl::TPrivate::~TPrivate() {
    WatchWindow(nullptr);
}

void TControl::TPrivate::WatchWindow(QWindow* window) {
    TWindowPresses* presses = window ? &TWindowPresses::Of(*window) : nullptr;
    if (presses == FWindowPresses)
        return;
    if (FWindowPresses)
        FWindowPresses->Remove(*this);
    FWindowPresses = presses;
    if (FWindowPresses)
        FWindowPresses->Add(*this);
}

TControl::TControl(QWidget& widget, TComponent* owner)
    : TComponent(owner)
    , FWidget(widget)
    , d(std::make_unique<TPrivate>(*this)) {}

TControl::~TControl() = default;

TAlign TControl::Align() const {
    return d->FAlign;
}
bool TControl::Visible() const {
    return d->FVisible;
}
const QString& TControl::Hint() const {
    return d->FHint;
}
bool TControl::ShowHint() const {
    return d->FShowHint;
}
int TControl::TabOrder() const {
    return d->FTabOrder;
}

int TControl::Left() const {
    return FWidget.x() - ClientOrigin(FWidget).x();
}
int TControl::Top() const {
    return FWidget.y() - ClientOrigin(FWidget).y();
}
int TControl::Width() const {
    return FWidget.width();
}
int TControl::Height() const {
    return FWidget.height();
}
int TControl::ClientWidth() const {
    return FWidget.contentsRect().width();
}
int TControl::ClientHeight() const {
    return FWidget.contentsRect().height();
}

void TControl::SetBounds(int left, int top, int width, int height) {
    const QPoint origin = ClientOrigin(FWidget);
    FWidget.setGeometry(origin.x() + left, origin.y() + top, width, height);
    AlignControls();
}

void TControl::AlignControls() {
    // Qt holds a hidden widget's resize event back until it shows, so aligned children would
    // keep their old size until then; they follow the new client area now.
    for (QObject* child : FWidget.children())
        if (auto* control = dynamic_cast<TControl*>(child))
            control->ApplyAlign();
}

void TControl::SetAlign(TAlign align) {
    if (align == d->FAlign)
        return;
    d->FAlign = align;
    d->WatchParent(align == alClient ? FWidget.parentWidget() : nullptr);
    ApplyAlign();
}

void TControl::ApplyAlign() {
    const QWidget* parent = FWidget.parentWidget();
    if (d->FAlign != alClient || !parent || FWidget.isWindow())
        return;
    const QRect client = parent->contentsRect();
    SetBounds(0, 0, client.width(), client.height());
}

QWidget* TControl::Parent() const {
    return FWidget.parentWidget();
}

void TControl::SetParent(QWidget* parent) {
    FWidget.setParent(parent);
    if (parent)
        FWidget.setVisible(d->FVisible);
}

void TControl::SetVisible(bool visible) {
    d->FVisible = visible;
    if (FWidget.parentWidget())
        FWidget.setVisible(visible);
}

bool TControl::Enabled() const {
    return FWidget.isEnabled();
}

void TControl::SetEnabled(bool enabled) {
    FWidget.setEnabled(enabled);
}

QFont TControl::Font() const {
    return FWidget.font();
}

void TControl::SetFont(const QFont& font) {
    FWidget.setFont(font);
}

void TControl::SetHint(const QString& hint) {
    d->FHint = hint;
    FWidget.setToolTip(d->FShowHint ? d->FHint : QString());
}

void TControl::SetShowHint(bool showHint) {
    d->FShowHint = showHint;
    SetHint(d->FHint);
}

bool TControl::TabStop() const {
    return FWidget.focusPolicy() & Qt::TabFocus;
}

void TControl::SetTabStop(bool tabStop) {
    const Qt::FocusPolicy policy = FWidget.focusPolicy();
    FWidget.setFocusPolicy(tabStop ? static_cast<Qt::FocusPolicy>(policy | Qt::TabFocus)
                                   : static_cast<Qt::FocusPolicy>(policy & ~Qt::TabFocus));
}

void TControl::SetTabOrder(int order) {
    d->FTabOrder = order;
    ApplyTabOrder();
}

void TControl::ApplyTabOrder() {
    auto* form = dynamic_cast<TForm*>(FWidget.window());
    if (d->FTabOrder >= 0 && form && form != this)
        form->SetTabOrder(*this, d->FTabOrder);
}

void TControl::SetFocus() {
    FWidget.setFocus(Qt::OtherFocusReason);
}

bool TControl::LButtonDown() const {
    // A release that went elsewhere (the widget was hidden while the button was held) must
    // not leave the state set.
    return d->FLButtonDown && QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

void TControl::Invalidate() {
    FWidget.update();
}

void TControl::Repaint() {
    // A paint that reads state may change it and ask for another paint of the same control (a
    // gauge that reads its edit's value rewrites the text, which repaints the gauge). Qt paints
    // no widget inside its own paint, so that request is kept for the next paint instead.
    if (FWidget.testAttribute(Qt::WA_WState_InPaintEvent))
        FWidget.update();
    else
        FWidget.repaint();
}

void TControl::PostMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
    QCoreApplication::postEvent(&FWidget, new TMessageEvent({msg, wParam, lParam, 0}));
}

void TControl::Dispatch(TMessage& /*message*/) {}

} // namespace nerilo
