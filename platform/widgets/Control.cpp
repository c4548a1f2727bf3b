#include "platform/widgets/Control.h"

#include "platform/widgets/Application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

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

// Watches the control's widget for its posted messages and for a new parent, and, while the
// control is aligned, its parent for changes of the client area.
class TControl::TEventWatch : public QObject {
public:
    explicit TEventWatch(TControl& control)
        : FControl(control) {
        FControl.FWidget.installEventFilter(this);
    }

    void WatchParent(QWidget* parent) {
        if (FParent)
            FParent->removeEventFilter(this);
        FParent = parent;
        if (FParent)
            FParent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &FControl.FWidget)
            return OwnEvent(*event);
        const bool clientAreaChanged =
            event->type() == QEvent::Resize || event->type() == QEvent::ContentsRectChange;
        if (watched == FParent && clientAreaChanged && FControl.FAlign == alClient)
            FControl.ApplyAlign();
        return false;
    }

private:
    bool OwnEvent(QEvent& event) {
        if (event.type() == QEvent::ParentChange && FControl.FAlign == alClient) {
            WatchParent(FControl.FWidget.parentWidget());
            FControl.ApplyAlign();
            return false;
        }
        if (event.type() != MessageEventType())
            return false;
        TMessage message = static_cast<TMessageEvent&>(event).Message;
        if (!Application) {
            FControl.Dispatch(message);
            return true;
        }
        Application->AfterDelivery([watch = QPointer<TEventWatch>(this), message]() mutable {
            if (watch)
                watch->FControl.Dispatch(message);
        });
        return true;
    }

    TControl& FControl;
    QPointer<QWidget> FParent;
};

TControl::TControl(QWidget& widget, TComponent* owner)
    : TComponent(owner)
    , FWidget(widget) {}

TControl::~TControl() = default;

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
}

void TControl::SetAlign(TAlign align) {
    if (align == FAlign)
        return;
    FAlign = align;
    EventWatch().WatchParent(align == alClient ? FWidget.parentWidget() : nullptr);
    ApplyAlign();
}

void TControl::ApplyAlign() {
    const QWidget* parent = FWidget.parentWidget();
    if (FAlign != alClient || !parent || FWidget.isWindow())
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
        FWidget.setVisible(FVisible);
}

void TControl::SetVisible(bool visible) {
    FVisible = visible;
    if (FWidget.parentWidget())
        FWidget.setVisible(visible);
}

void TControl::Invalidate() {
    FWidget.update();
}

void TControl::Repaint() {
    FWidget.repaint();
}

void TControl::PostMessage(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) {
    EventWatch();
    QCoreApplication::postEvent(&FWidget, new TMessageEvent({msg, wParam, lParam, 0}));
}

void TControl::Dispatch(TMessage& /*message*/) {}

TControl::TEventWatch& TControl::EventWatch() {
    if (!FEventWatch)
        FEventWatch = std::make_unique<TEventWatch>(*this);
    return *FEventWatch;
}
