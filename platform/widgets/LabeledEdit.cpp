#include "platform/widgets/LabeledEdit.h"

#include "platform/widgets/Delivery.h"
#include "platform/widgets/EditMenu.h"

#include <QAction>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QRegion>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionFrame>

namespace nerilo {

TBoundLabel::TBoundLabel(TLabeledEdit& edit)
    : TControl(*this, &edit)
    , FEdit(edit) {
    adjustSize();
}

void TBoundLabel::SetCaption(const QString& caption) {
    setText(caption);
    adjustSize();
    ApplyVisibility();
    FEdit.PlaceLabel();
}

void TBoundLabel::setVisible(bool visible) {
    const bool hasPlace = FEdit.FLabelPlace != TLabeledEdit::lpLeftOut;
    QLabel::setVisible(visible && !text().isEmpty() && hasPlace && !FEdit.isHidden());
}

void TBoundLabel::ApplyVisibility() {
    // Without a parent the label would show as a window of its own.
    if (parentWidget())
        setVisible(Visible());
}

void TBoundLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustSize();
        FEdit.PlaceLabel();
    }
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
    FitLabelToLayout(false);
    if (FLabelPlace != lpAbove)
        return;
    const int labelHeight = FEditLabel->height();
    FEditLabel->setGeometry(x(), y() - labelHeight - LabelSpacing, FEditLabel->width(),
                            labelHeight);
}

namespace {

// The form layout among `layout` and the layouts inside it that holds the widget itself.
QFormLayout* FormLayoutHolding(QLayout* layout, QWidget& widget) {
    if (!layout)
        return nullptr;
    auto* form = qobject_cast<QFormLayout*>(layout);
    if (form && form->indexOf(&widget) >= 0)
        return form;
    for (int i = 0; i < layout->count(); ++i)
        if (QFormLayout* inner = FormLayoutHolding(layout->itemAt(i)->layout(), widget))
            return inner;
    return nullptr;
}

} // namespace

void TLabeledEdit::FitLabelToLayout(bool mayChangeLayout) {
    if (!FEditLabel)
        return;
    QFormLayout* form =
        parentWidget() ? FormLayoutHolding(parentWidget()->layout(), *this) : nullptr;
    TLabelPlace place = lpAbove;
    if (form) {
        int row = -1;
        QFormLayout::ItemRole role = QFormLayout::FieldRole;
        form->getWidgetPosition(this, &row, &role);
        const bool isField = role == QFormLayout::FieldRole;
        QLayoutItem* rowLabel = isField ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
        if (rowLabel && rowLabel->widget() == FEditLabel)
            place = lpRowLabel;
        else if (isField && !rowLabel && mayChangeLayout) {
            form->setWidget(row, QFormLayout::LabelRole, FEditLabel);
            place = lpRowLabel;
        } else if (isField && !rowLabel) {
            // Called while the layout places its widgets, which a new item would disturb.
            place = lpRowLabel;
            if (!std::exchange(FLabelFitQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        FLabelFitQueued = false;
                        FitLabelToLayout(true);
                    },
                    Qt::QueuedConnection);
        } else
            place = lpLeftOut;
    }
    if (place == FLabelPlace)
        return;
    FLabelPlace = place;
    FEditLabel->ApplyVisibility();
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

void TLabeledEdit::SetColor(TColor color) {
    FColor = color;
    FColorSet = true;
    ApplyColor();
}

void TLabeledEdit::ApplyColor() {
    const QColor color = ColorToQColor(FColor);
    if (palette().color(QPalette::Base) == color &&
        palette().isBrushSet(QPalette::Active, QPalette::Base))
        return;
    QPalette background = palette();
    background.setColor(QPalette::Base, color);
    setPalette(background);
}

void TLabeledEdit::SetOnMouseMove(TMouseMoveEvent handler) {
    FOnMouseMove = std::move(handler);
    if (FOnMouseMove)
        setMouseTracking(true);
}

void TLabeledEdit::CMEnter() {
    if (FAutoSelect && !LButtonDown())
        SelectAll();
    if (FOnEnter)
        FOnEnter(this);
}

void TLabeledEdit::CMExit() {
    if (FOnExit)
        FOnExit(this);
}

void TLabeledEdit::KeyDown(int& key, TShiftState shift) {
    if (FOnKeyDown)
        FOnKeyDown(this, key, shift);
}

void TLabeledEdit::KeyPress(QChar& key) {
    if (FOnKeyPress)
        FOnKeyPress(this, key);
}

void TLabeledEdit::KeyUp(int& key, TShiftState shift) {
    if (FOnKeyUp)
        FOnKeyUp(this, key, shift);
}

void TLabeledEdit::WMCut() {
    // QLineEdit's own cut and paste would change a read-only text.
    if (const std::function<void()> pending = std::exchange(FPendingCut, nullptr))
        pending();
    else if (!isReadOnly())
        cut();
}

void TLabeledEdit::WMPaste() {
    if (const std::function<void()> pending = std::exchange(FPendingPaste, nullptr))
        pending();
    else if (!isReadOnly())
        paste();
}

bool TLabeledEdit::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && FEditLabel) {
        FEditLabel->SetParent(parentWidget());
        PlaceLabel();
    }
    const bool shownOrHidden =
        event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent;
    if (shownOrHidden && FEditLabel)
        FEditLabel->ApplyVisibility();
    // Before the first layout of a form that holds the edit, so its label is in it at once.
    if (event->type() == QEvent::Polish)
        FitLabelToLayout(true);
    // The base may free the edit (a deferred delete); then nothing of it may be touched.
    const QPointer<TLabeledEdit> alive(this);
    const bool handled = QLineEdit::event(event);
    if (!alive)
        return handled;
    const bool paletteChanged =
        event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange;
    if (paletteChanged && FColorSet && IsSystemColor(FColor))
        ApplyColor();
    // From an event, the exception must not unwind through Qt's delivery either: under the
    // application object it is raised once the delivery has returned.
    RaiseAfterDelivery(std::exchange(FHeldException, nullptr));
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

namespace {

// Whether a key types its text, as the classic edit receives it as characters: printable text,
// unless Ctrl makes the key a command (Qt inserts none then), and the editing characters of
// Backspace, Enter and Escape.
bool TypesCharacters(const QKeyEvent& event) {
    const QString typed = event.text();
    if (typed.isEmpty())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool isCommand =
        modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const QChar first = typed.front();
    const bool isEditingCharacter = first == u'\b' || first == u'\r' || first == u'\x1b';
    return !isCommand && (first.isPrint() || isEditingCharacter);
}

} // namespace

QString TLabeledEdit::FilterTyped(const QString& typed) {
    QString kept;
    for (QChar character : typed) {
        KeyPress(character);
        if (!character.isNull())
            kept += character;
    }
    return kept;
}

void TLabeledEdit::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    KeyDown(key, event->modifiers());
    if (key == 0)
        return;
    // Qt's own handling of the shortcut is the cut or paste it asks for.
    if (event->matches(QKeySequence::Cut)) {
        RouteCut([this, event] { QLineEdit::keyPressEvent(event); });
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        RoutePaste([this, event] { QLineEdit::keyPressEvent(event); });
        return;
    }
    if (!TypesCharacters(*event)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QString kept = FilterTyped(event->text());
    if (kept.isEmpty())
        return;
    if (kept == event->text()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent filtered(event->type(), event->key(), event->modifiers(), kept, event->isAutoRepeat(),
                       static_cast<ushort>(event->count()));
    QLineEdit::keyPressEvent(&filtered);
}

void TLabeledEdit::inputMethodEvent(QInputMethodEvent* event) {
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The preedit and the replacement of surrounding text stand as the input method sent them.
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(FilterTyped(committed), event->replacementStart(),
                             event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TLabeledEdit::RouteCut(std::function<void()> carryOut) {
    const std::function<void()> outer = std::exchange(FPendingCut, std::move(carryOut));
    const auto restore = qScopeGuard([&] { FPendingCut = outer; });
    WMCut();
}

void TLabeledEdit::RoutePaste(std::function<void()> carryOut) {
    const std::function<void()> outer = std::exchange(FPendingPaste, std::move(carryOut));
    const auto restore = qScopeGuard([&] { FPendingPaste = outer; });
    WMPaste();
}

void TLabeledEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = CreateEditMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

QMenu* TLabeledEdit::CreateEditMenu() {
    // Qt's own menu, for its translations, icons and accessibility; its Cut and Paste would
    // cut and paste past WMCut and WMPaste, so they are asked through them instead.
    QMenu* menu = createStandardContextMenu();
    const bool editsText = EditsText();
    const auto takeOver = [&](QKeySequence::StandardKey entry, std::function<void()> carryOut) {
        QAction* action = FindEditMenuEntry(*menu, entry);
        if (!action)
            return;
        action->setEnabled(action->isEnabled() && editsText);
        if (!carryOut)
            return;
        // Qt connects its entries to the edit; the menu's own connections stay.
        QObject::disconnect(action, nullptr, this, nullptr);
        connect(action, &QAction::triggered, this, carryOut);
    };
    takeOver(QKeySequence::Cut, [this] { RouteCut([this] { cut(); }); });
    takeOver(QKeySequence::Paste, [this] { RoutePaste([this] { paste(); }); });
    // A deletion is no cut: it only follows the lock.
    takeOver(QKeySequence::Delete, {});
    return menu;
}

void TLabeledEdit::dropEvent(QDropEvent* event) {
    const bool carriesText = event->mimeData()->hasText();
    if (!carriesText || isReadOnly()) {
        QLineEdit::dropEvent(event);
        return;
    }
    bool dropped = false;
    RoutePaste([this, event, &dropped] {
        dropped = true;
        QLineEdit::dropEvent(event);
    });
    // A refused drop must not let the source remove what was dragged.
    if (!dropped) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        update();
    }
}

void TLabeledEdit::keyReleaseEvent(QKeyEvent* event) {
    int key = event->key();
    KeyUp(key, event->modifiers());
    if (key != 0)
        QLineEdit::keyReleaseEvent(event);
}

QPoint TLabeledEdit::ClientPosition(const QMouseEvent& event) const {
    return event.position().toPoint() - contentsRect().topLeft();
}

void TLabeledEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        FClickPending = true;
    const QPoint at = ClientPosition(*event);
    if (FOnMouseDown)
        FOnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    const QPoint at = ClientPosition(*event);
    if (FOnMouseMove)
        FOnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Qt pastes X11's selection at a middle-button release; its handling is that paste.
    const bool pastesSelection = event->button() == Qt::MiddleButton && !isReadOnly() &&
                                 QGuiApplication::clipboard()->supportsSelection();
    if (pastesSelection)
        RoutePaste([this, event] { QLineEdit::mouseReleaseEvent(event); });
    else
        QLineEdit::mouseReleaseEvent(event);
    const bool isClick = event->button() == Qt::LeftButton && std::exchange(FClickPending, false) &&
                         contentsRect().contains(event->position().toPoint());
    if (isClick && FOnClick)
        FOnClick(this);
    const QPoint at = ClientPosition(*event);
    if (FOnMouseUp)
        FOnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    // The classic order: the double click first, then its press; its release is no click.
    if (event->button() == Qt::LeftButton && FOnDblClick)
        FOnDblClick(this);
    const QPoint at = ClientPosition(*event);
    if (FOnMouseDown)
        FOnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::TextChanged(const QString& text) {
    if (text == FChangedText)
        return;
    FChangedText = text;
    // Called from inside QLineEdit's signal emission, which must not be unwound.
    const std::exception_ptr thrown = HoldException([this] { Change(); });
    if (thrown && !FHeldException)
        FHeldException = thrown;
}

void TLabeledEdit::RethrowHeldException() {
    if (std::exception_ptr held = std::exchange(FHeldException, nullptr))
        std::rethrow_exception(held);
}

} // namespace nerilo
