#include "platform/widgets/LabeledEdit.h"

#include "platform/widgets/Application.h"

#include <QChildEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegion>
#include <QStyle>
#include <QStyleOptionFrame>

TBoundLabel::TBoundLabel(TLabeledEdit& edit)
    : TControl(*this, &edit)
    , FEdit(edit) {}

void TBoundLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
    FEdit.PlaceLabel();
}

void TBoundLabel::SetBounds(int /*left*/, int /*top*/, int width, int height) {
    resize(width, height);
    FEdit.PlaceLabel();
}

TLabeledEdit::TLabeledEdit(TComponent* owner)
    : TControl(*this, owner)
    , FEditLabel(new TBoundLabel(*this)) {
    setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UpdateTextArea();
    FTextChangedConnection = connect(this, &QLineEdit::textChanged, this,
                                     [this](const QString& text) { TextChanged(text); });
}

TLabeledEdit::~TLabeledEdit() {
    // Change is virtual: nothing may reach it once the derived parts are gone.
    disconnect(FTextChangedConnection);
}

void TLabeledEdit::SetText(const QString& text) {
    if (text == Text())
        return;
    setText(text);
    RethrowHeldException();
}

int TLabeledEdit::SelStart() const {
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TLabeledEdit::SetSelStart(int position) {
    setCursorPosition(position);
}

int TLabeledEdit::SelLength() const {
    return static_cast<int>(selectedText().size());
}

void TLabeledEdit::SetSelLength(int length) {
    setSelection(SelStart(), length);
}

void TLabeledEdit::SetBounds(int left, int top, int width, int height) {
    TControl::SetBounds(left, top, width, height);
    PlaceLabel();
}

void TLabeledEdit::PlaceLabel() {
    if (!FEditLabel)
        return;
    const int labelHeight = FEditLabel->height();
    FEditLabel->setGeometry(x(), y() - labelHeight - LabelSpacing, FEditLabel->width(),
                            labelHeight);
}

void TLabeledEdit::initStyleOption(QStyleOptionFrame* option) const {
    QLineEdit::initStyleOption(option);
    option->rect = rect();
}

void TLabeledEdit::UpdateTextArea() {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect styleContents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const QRect client = contentsRect();
    setTextMargins(client.left() - styleContents.left(), client.top() - styleContents.top(),
                   styleContents.right() - client.right(),
                   styleContents.bottom() - client.bottom());
}

void TLabeledEdit::ClipChild(QWidget& child) const {
    const QRect visible = contentsRect().intersected(child.geometry()).translated(-child.pos());
    if (visible == child.rect())
        child.clearMask();
    else if (visible.isEmpty())
        // An empty region would remove the mask; one pixel outside the child hides all of it.
        child.setMask(QRegion(-1, -1, 1, 1));
    else
        child.setMask(QRegion(visible));
}

void TLabeledEdit::Change() {
    NotifyChange();
}

void TLabeledEdit::NotifyChange() {
    if (!Loading() && FOnChange)
        FOnChange(this);
}

void TLabeledEdit::CMEnter() {
    if (FAutoSelect && !LButtonDown())
        SelectAll();
}

void TLabeledEdit::CMExit() {}

void TLabeledEdit::KeyDown(int& /*key*/, TShiftState /*shift*/) {}

void TLabeledEdit::KeyPress(QChar& /*key*/) {}

void TLabeledEdit::WMCut() {
    cut();
}

void TLabeledEdit::WMPaste() {
    paste();
}

bool TLabeledEdit::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && FEditLabel) {
        FEditLabel->SetParent(parentWidget());
        PlaceLabel();
    }
    const bool handled = QLineEdit::event(event);
    // From an event, the exception must not unwind through Qt's delivery either: under the
    // application object it is raised once the delivery has returned.
    std::exception_ptr held = std::exchange(FHeldException, nullptr);
    if (held && Application)
        Application->AfterDelivery([held] { std::rethrow_exception(held); });
    else if (held)
        std::rethrow_exception(held);
    return handled;
}

bool TLabeledEdit::eventFilter(QObject* watched, QEvent* event) {
    const bool geometryChanged = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    if (geometryChanged && watched->parent() == this && watched->isWidgetType())
        ClipChild(static_cast<QWidget&>(*watched));
    return QLineEdit::eventFilter(watched, event);
}

void TLabeledEdit::childEvent(QChildEvent* event) {
    QLineEdit::childEvent(event);
    // A child being destroyed is no QWidget any more, so qobject_cast fails for it; windows
    // owned by the edit, such as a popup, are not clipped by it.
    auto* child = qobject_cast<QWidget*>(event->child());
    if (!child || child->isWindow())
        return;
    if (event->added() || event->polished()) {
        child->installEventFilter(this);
        ClipChild(*child);
    } else if (event->removed()) {
        child->removeEventFilter(this);
        child->clearMask();
    }
}

void TLabeledEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        UpdateTextArea();
}

void TLabeledEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    UpdateTextArea();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            ClipChild(*child);
}

void TLabeledEdit::moveEvent(QMoveEvent* event) {
    QLineEdit::moveEvent(event);
    PlaceLabel();
}

namespace {

// Losing the active window or opening a popup keeps the focus with the control in classic
// terms: it is still the window's focused control when the window comes back.
bool IsWindowLevel(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

void TLabeledEdit::focusInEvent(QFocusEvent* event) {
    const bool hadSelection = hasSelectedText();
    QLineEdit::focusInEvent(event);
    if (FEntered)
        return;
    FEntered = true;
    // QLineEdit selects everything on a Tab entry by itself; here AutoSelect decides that.
    if (!hadSelection && hasSelectedText())
        deselect();
    CMEnter();
}

void TLabeledEdit::focusOutEvent(QFocusEvent* event) {
    if (FEntered && !IsWindowLevel(event->reason())) {
        FEntered = false;
        CMExit();
    }
    QLineEdit::focusOutEvent(event);
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    KeyDown(key, event->modifiers());
    if (key == 0)
        return;
    if (event->matches(QKeySequence::Cut)) {
        WMCut();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        WMPaste();
        return;
    }
    const QString typed = event->text();
    const bool isTyping = !typed.isEmpty() && typed.front().isPrint();
    if (!isTyping) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QString kept;
    for (QChar character : typed) {
        KeyPress(character);
        if (!character.isNull())
            kept += character;
    }
    if (kept.isEmpty())
        return;
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&filtered);
}

void TLabeledEdit::TextChanged(const QString& text) {
    if (text == FChangedText)
        return;
    FChangedText = text;
    // Called from inside QLineEdit's signal emission, which must not be unwound.
    try {
        Change();
    } catch (...) {
        if (!FHeldException)
            FHeldException = std::current_exception();
    }
}

void TLabeledEdit::RethrowHeldException() {
    if (std::exception_ptr held = std::exchange(FHeldException, nullptr))
        std::rethrow_exception(held);
}
