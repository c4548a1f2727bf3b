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

#include <QMetaObject>
#include <QPointer>

#include <exception>
#include <utility>

namespace nerilo {

namespace {

// lpAbove: PlaceLabel places the label; lpRowLabel: a form layout places it in the edit's row;
// lpLeftOut: the edit's row in a form layout has its own label, or none.
enum TLabelPlace { lpAbove, lpRowLabel, lpLeftOut };

} // namespace

class TLabeledEdit::TPrivate {
public:
    // Owned through TComponent; a parent widget that dies first may free it earlier.
    QPointer<TBoundLabel> FEditLabel;
    TLabelPlace FLabelPlace = lpAbove;
    bool FLabelFitQueued = false;
    TNotifyEvent FOnChange;
    TNotifyEvent FOnEnter;
    TNotifyEvent FOnExit;
    TKeyEvent FOnKeyDown;
    TKeyPressEvent FOnKeyPress;
    TKeyEvent FOnKeyUp;
    TNotifyEvent FOnClick;
    TNotifyEvent FOnDblClick;
    TMouseEvent FOnMouseDown;
    TMouseMoveEvent FOnMouseMove;
    TMouseEvent FOnMouseUp;
    TColor FColor = clWindow;
    bool FColorSet = false;
    // A left press went down on the edit and has not been released yet.
    bool FClickPending = false;
    // The cut or paste the current path asks for, carried out by the base WMCut or WMPaste.
    std::function<void()> FPendingCut;
    std::function<void()> FPendingPaste;
    bool FAutoSelect = true;
    // The focus came in and has not yet left for another control.
    bool FEntered = false;
    // The text Change last saw; edits that leave it unchanged are not changes.
    QString FChangedText;
    QMetaObject::Connection FTextChangedConnection;
    std::exception_ptr FHeldException;
};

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
    const bool hasPlace = FEdit.d->FLabelPlace != lpLeftOut;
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
    , d(std::make_unique<TPrivate>()) {
    d->FEditLabel = new TBoundLabel(*this);
    setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    UpdateTextArea();
    d->FTextChangedConnection = connect(this, &QLineEdit::textChanged, this,
                                        [this](const QString& text) { TextChanged(text); });
}

TLabeledEdit::~TLabeledEdit() {
    // Change is virtual: nothing may reach it once the derived parts are gone.
    disconnect(d->FTextChangedConnection);
}

TBoundLabel* TLabeledEdit::EditLabel() const {
    return d->FEditLabel.data();
}

bool TLabeledEdit::AutoSelect() const {
    return d->FAutoSelect;
}

TColor TLabeledEdit::Color() const {
    return d->FColor;
}

const TNotifyEvent& TLabeledEdit::OnChange() const {
    return d->FOnChange;
}

const TNotifyEvent& TLabeledEdit::OnEnter() const {
    return d->FOnEnter;
}

const TNotifyEvent& TLabeledEdit::OnExit() const {
    return d->FOnExit;
}

const TKeyEvent& TLabeledEdit::OnKeyDown() const {
    return d->FOnKeyDown;
}

const TKeyPressEvent& TLabeledEdit::OnKeyPress() const {
    return d->FOnKeyPress;
}

const TKeyEvent& TLabeledEdit::OnKeyUp() const {
    return d->FOnKeyUp;
}

const TNotifyEvent& TLabeledEdit::OnClick() const {
    return d->FOnClick;
}

const TNotifyEvent& TLabeledEdit::OnDblClick() const {
    return d->FOnDblClick;
}

const TMouseEvent& TLabeledEdit::OnMouseDown() const {
    return d->FOnMouseDown;
}

const TMouseMoveEvent& TLabeledEdit::OnMouseMove() const {
    return d->FOnMouseMove;
}

const TMouseEvent& TLabeledEdit::OnMouseUp() const {
    return d->FOnMouseUp;
}

void TLabeledEdit::SetAutoSelect(bool autoSelect) {
    d->FAutoSelect = autoSelect;
}

void TLabeledEdit::SetOnChange(TNotifyEvent handler) {
    d->FOnChange = std::move(handler);
}

void TLabeledEdit::SetOnEnter(TNotifyEvent handler) {
    d->FOnEnter = std::move(handler);
}

void TLabeledEdit::SetOnExit(TNotifyEvent handler) {
    d->FOnExit = std::move(handler);
}

void TLabeledEdit::SetOnKeyDown(TKeyEvent handler) {
    d->FOnKeyDown = std::move(handler);
}

void TLabeledEdit::SetOnKeyPress(TKeyPressEvent handler) {
    d->FOnKeyPress = std::move(handler);
}

void TLabeledEdit::SetOnKeyUp(TKeyEvent handler) {
    d->FOnKeyUp = std::move(handler);
}

void TLabeledEdit::SetOnClick(TNotifyEvent handler) {
    d->FOnClick = std::move(handler);
}

void TLabeledEdit::SetOnDblClick(TNotifyEvent handler) {
    d->FOnDblClick = std::move(handler);
}

void TLabeledEdit::SetOnMouseDown(TMouseEvent handler) {
    d->FOnMouseDown = std::move(handler);
}

void TLabeledEdit::SetOnMouseUp(TMouseEvent handler) {
    d->FOnMouseUp = std::move(handler);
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
    if (!d->FEditLabel)
        return;
    FitLabelToLayout(false);
    if (d->FLabelPlace != lpAbove)
        return;
    const int labelHeight = d->FEditLabel->height();
    d->FEditLabel->setGeometry(x(), y() - labelHeight - LabelSpacing, d->FEditLabel->width(),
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
    if (!d->FEditLabel)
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
        if (rowLabel && rowLabel->widget() == d->FEditLabel)
            place = lpRowLabel;
        else if (isField && !rowLabel && mayChangeLayout) {
            form->setWidget(row, QFormLayout::LabelRole, d->FEditLabel);
            place = lpRowLabel;
        } else if (isField && !rowLabel) {
            // Called while the layout places its widgets, which a new item would disturb.
            place = lpRowLabel;
            if (!std::exchange(d->FLabelFitQueued, true))
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        d->FLabelFitQueued = false;
                        FitLabelToLayout(true);
                    },
                    Qt::QueuedConnection);
        } else
            place = lpLeftOut;
    }
    if (place == d->FLabelPlace)
        return;
    d->FLabelPlace = place;
    d->FEditLabel->ApplyVisibility();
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
    if (!Loading() && d->FOnChange)
        d->FOnChange(this);
}

void TLabeledEdit::SetColor(TColor color) {
    d->FColor = color;
    d->FColorSet = true;
    ApplyColor();
}

void TLabeledEdit::ApplyColor() {
    const QColor color = ColorToQColor(d->FColor);
    if (palette().color(QPalette::Base) == color &&
        palette().isBrushSet(QPalette::Active, QPalette::Base))
        return;
    QPalette background = palette();
    background.setColor(QPalette::Base, color);
    setPalette(background);
}

void TLabeledEdit::SetOnMouseMove(TMouseMoveEvent handler) {
    d->FOnMouseMove = std::move(handler);
    if (d->FOnMouseMove)
        setMouseTracking(true);
}

void TLabeledEdit::CMEnter() {
    if (d->FAutoSelect && !LButtonDown())
        SelectAll();
    if (d->FOnEnter)
        d->FOnEnter(this);
}

void TLabeledEdit::CMExit() {
    if (d->FOnExit)
        d->FOnExit(this);
}

void TLabeledEdit::KeyDown(int& key, TShiftState shift) {
    if (d->FOnKeyDown)
        d->FOnKeyDown(this, key, shift);
}

void TLabeledEdit::KeyPress(QChar& key) {
    if (d->FOnKeyPress)
        d->FOnKeyPress(this, key);
}

void TLabeledEdit::KeyUp(int& key, TShiftState shift) {
    if (d->FOnKeyUp)
        d->FOnKeyUp(this, key, shift);
}

void TLabeledEdit::WMCut() {
    // QLineEdit's own cut and paste would change a read-only text.
    if (const std::function<void()> pending = std::exchange(d->FPendingCut, nullptr))
        pending();
    else if (!isReadOnly())
        cut();
}

void TLabeledEdit::WMPaste() {
    if (const std::function<void()> pending = std::exchange(d->FPendingPaste, nullptr))
        pending();
    else if (!isReadOnly())
        paste();
}

bool TLabeledEdit::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange && d->FEditLabel) {
        d->FEditLabel->SetParent(parentWidget());
        PlaceLabel();
    }
    const bool shownOrHidden =
        event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent;
    if (shownOrHidden && d->FEditLabel)
        d->FEditLabel->ApplyVisibility();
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
    if (paletteChanged && d->FColorSet && IsSystemColor(d->FColor))
        ApplyColor();
    // From an event, the exception must not unwind through Qt's delivery either: under the
    // application object it is raised once the delivery has returned.
    RaiseAfterDelivery(std::exchange(d->FHeldException, nullptr));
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
    if (d->FEntered)
        return;
    d->FEntered = true;
    // QLineEdit selects everything on a Tab entry by itself; here AutoSelect decides that.
    if (!hadSelection && hasSelectedText())
        deselect();
    CMEnter();
}

void TLabeledEdit::focusOutEvent(QFocusEvent* event) {
    if (d->FEntered && !IsWindowLevel(event->reason())) {
        d->FEntered = false;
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
    const std::function<void()> outer = std::exchange(d->FPendingCut, std::move(carryOut));
    const auto restore = qScopeGuard([&] { d->FPendingCut = outer; });
    WMCut();
}

void TLabeledEdit::RoutePaste(std::function<void()> carryOut) {
    const std::function<void()> outer = std::exchange(d->FPendingPaste, std::move(carryOut));
    const auto restore = qScopeGuard([&] { d->FPendingPaste = outer; });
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
        d->FClickPending = true;
    const QPoint at = ClientPosition(*event);
    if (d->FOnMouseDown)
        d->FOnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseMoveEvent(QMouseEvent* event) {
    QLineEdit::mouseMoveEvent(event);
    const QPoint at = ClientPosition(*event);
    if (d->FOnMouseMove)
        d->FOnMouseMove(this, event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseReleaseEvent(QMouseEvent* event) {
    // Qt pastes X11's selection at a middle-button release; its handling is that paste.
    const bool pastesSelection = event->button() == Qt::MiddleButton && !isReadOnly() &&
                                 QGuiApplication::clipboard()->supportsSelection();
    if (pastesSelection)
        RoutePaste([this, event] { QLineEdit::mouseReleaseEvent(event); });
    else
        QLineEdit::mouseReleaseEvent(event);
    const bool isClick = event->button() == Qt::LeftButton &&
                         std::exchange(d->FClickPending, false) &&
                         contentsRect().contains(event->position().toPoint());
    if (isClick && d->FOnClick)
        d->FOnClick(this);
    const QPoint at = ClientPosition(*event);
    if (d->FOnMouseUp)
        d->FOnMouseUp(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    // The classic order: the double click first, then its press; its release is no click.
    if (event->button() == Qt::LeftButton && d->FOnDblClick)
        d->FOnDblClick(this);
    const QPoint at = ClientPosition(*event);
    if (d->FOnMouseDown)
        d->FOnMouseDown(this, event->button(), event->modifiers(), at.x(), at.y());
}

void TLabeledEdit::TextChanged(const QString& text) {
    if (text == d->FChangedText)
        return;
    d->FChangedText = text;
    // Called from inside QLineEdit's signal emission, which must not be unwound.
    const std::exception_ptr thrown = HoldException([this] { Change(); });
    if (thrown && !d->FHeldException)
        d->FHeldException = thrown;
}

void TLabeledEdit::RethrowHeldException() {
    if (std::exception_ptr held = std::exchange(d->FHeldException, nullptr))
        std::rethrow_exception(held);
}

} // namespace nerilo
