#include "platform/widgets/Form.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Button.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>

namespace nerilo {

namespace {

bool IsArrowOrEnter(int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

// Keys that QWidget::event turns into a focus move before any key handler runs.
bool IsTabKey(const QKeyEvent& event) {
    const bool withCtrlOrAlt = event.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return !withCtrlOrAlt && (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab);
}

} // namespace

// A key press goes to the form that holds its receiver; a form inside another one sees it
// before the outer one.
class TForm::TKeyPreview : public QObject {
public:
    // Made with the first form, kept by the application.
    static void Install() {
        static QPointer<TKeyPreview> shared;
        if (shared)
            return;
        shared = new TKeyPreview(qApp);
        qApp->installEventFilter(shared);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto& keyEvent = static_cast<const QKeyEvent&>(*event);
        for (QObject* holder = watched; holder; holder = holder->parent())
            if (auto* form = dynamic_cast<TForm*>(holder);
                form && form->PreviewKeyPress(watched, keyEvent))
                return true;
        return false;
    }

private:
    using QObject::QObject;
};

TForm::TForm(TComponent* owner)
    : QWidget(nullptr)
    , TControl(*this, owner) {
    TKeyPreview::Install();
}

void TForm::SetBounds(int left, int top, int width, int height) {
    move(left, top);
    resize(width, height);
    AlignControls();
}

void TForm::SetColor(TColor color) {
    FColor = color;
    QPalette background = palette();
    background.setColor(QPalette::Window, ColorToQColor(color));
    setPalette(background);
}

void TForm::CreateParams(TCreateParams& params) {
    params.WindowFlags = windowFlags();
    if (FFormStyle == fsStayOnTop)
        params.WindowFlags |= Qt::WindowStaysOnTopHint;
    params.Attributes.emplace_back(Qt::WA_Moved, FPosition == poDesigned);
}

void TForm::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // Setting the flags makes Qt take the widget off its parent again: only when they differ.
    if (params.WindowFlags != windowFlags())
        setWindowFlags(params.WindowFlags);
    for (const auto& [attribute, on] : params.Attributes)
        setAttribute(attribute, on);
    // Qt takes a position given before the window existed for that of the client area once it
    // makes the window; Left and Top are the frame's.
    const QPoint framePosition = pos();
    create();
    if (testAttribute(Qt::WA_Moved))
        move(framePosition);
}

void TForm::HandleNeeded() {
    if (!HandleAllocated())
        CreateWnd();
}

TPoint TForm::ClientToScreen(const TPoint& point) const {
    const QPoint screen = mapToGlobal(QPoint(point.X, point.Y));
    return {screen.x(), screen.y()};
}

void TForm::setVisible(bool visible) {
    const bool showing = visible && !isVisible();
    if (showing) {
        HandleNeeded();
        if (FOnShow)
            FOnShow(this);
    }
    QWidget::setVisible(visible);
}

void TForm::SetTabOrder(TControl& control, int order) {
    FTabOrder[order] = &control.Widget();
    QWidget* previous = nullptr;
    for (const auto& [position, widget] : FTabOrder) {
        if (previous)
            setTabOrder(previous, widget);
        previous = widget;
    }
}

void TForm::ReadLayout(const std::function<void()>& read) {
    BeginLoading();
    read();
    for (TComponent* component : FReading)
        component->EndLoading();
    FReading.clear();
    EndLoading();
}

void TForm::closeEvent(QCloseEvent* event) {
    const bool isMainForm = Application && Application->MainForm() == this;
    if (!isMainForm) {
        QWidget::closeEvent(event);
        return;
    }
    event->ignore();
    Application->Terminate();
}

bool TForm::PreviewsKey(const QObject* receiver, const QKeyEvent& event) const {
    // A key goes to the focused control or, without one, to the form; while it propagates
    // to parents the filter sees it again, so only its first receiver counts.
    const QWidget* focus = focusWidget();
    const QWidget* firstReceiver = focus ? focus : this;
    if (receiver != firstReceiver || IsTabKey(event))
        return false;
    const bool buttonHasFocus = dynamic_cast<const TButton*>(focus) != nullptr;
    return !(buttonHasFocus && IsArrowOrEnter(event.key()));
}

bool TForm::PreviewKeyPress(const QObject* receiver, const QKeyEvent& event) {
    if (!FKeyPreview || !FOnKeyDown || !PreviewsKey(receiver, event))
        return false;
    int key = event.key();
    FOnKeyDown(this, key, event.modifiers());
    const bool swallowed = key == 0;
    return swallowed;
}

} // namespace nerilo
