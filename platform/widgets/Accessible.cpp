/*
 * Supplies Qt with accessibility interfaces for the layer's widgets. InstallPlatformAccessibility
 * registers PlatformFactory, which picks a wrapper by the widget's dynamic type or returns null to
 * leave the choice to Qt. The wrappers keep no copy of a control's state: each query reads the
 * live widget, and actions and setters go straight to it. A label and its edit reach each other
 * through Qt's interface lookup, so either may be asked for first. The up-down alone makes child
 * interfaces itself and must therefore register and delete them.
 */
#include "platform/widgets/Accessible.h"

#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/TrackBar.h"
#include "platform/widgets/UpDown.h"

#include <QCoreApplication>
#include <QFontMetrics>

namespace nerilo {

// The up-down: a grouping of its two arrows, each a button named by its direction, with the
// arrow's half of the control as its place, pressed while the mouse holds it, and a press action
// that steps as a click does. The arrows are no objects of their own, so their interfaces are
// the up-down's: it makes them, registers them with Qt, which owns them from then on, and
// frees them with itself, so that no reader is left holding one whose control has gone.
class TUpDownAccessible : public QAccessibleWidget {
public:
    explicit TUpDownAccessible(TUpDown* upDown);

    int childCount() const override;
    // Index 0 is the next arrow and 1 the prev arrow; other indexes give null.
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // What the arrow interfaces read, by their index among the children.
    QString ArrowText(int index) const;
    QRect ArrowScreenRect(int index) const;
    QAccessible::State ArrowState(int index) const;
    void PressArrow(int index);

protected:
    // Protected, so that code holding the interface cannot delete it directly; Qt's register does
    // that.
    ~TUpDownAccessible() override;

private:
    // The cast holds because PlatformFactory creates this interface only for a widget it has found
    // to be a TUpDown. widget() turns null once the control is destroyed, which is why the arrows
    // check isValid before they call in here.
    TUpDown* UpDown() const { return static_cast<TUpDown*>(widget()); }
    // Next first, then prev, in the order the arrows had as buttons of their own.
    static TUpDown::TArrow Arrow(int index) {
        return index == 0 ? TUpDown::arNext : TUpDown::arPrev;
    }

    static constexpr int ArrowCount = 2;
    // The arrows' interfaces by their ids in Qt's register of interfaces.
    QAccessible::Id FArrows[ArrowCount] = {};
};

namespace {

// Translated at each call, so the name follows the translator installed at that moment. NoArrow
// gives an empty name.
QString ArrowName(Qt::ArrowType arrow) {
    switch (arrow) {
    case Qt::UpArrow:
        return QCoreApplication::translate("TUpDown", "Up");
    case Qt::DownArrow:
        return QCoreApplication::translate("TUpDown", "Down");
    case Qt::LeftArrow:
        return QCoreApplication::translate("TUpDown", "Left");
    case Qt::RightArrow:
        return QCoreApplication::translate("TUpDown", "Right");
    case Qt::NoArrow:
        break;
    }
    return {};
}

// One arrow of an up-down, for as long as the up-down's interface lives.
class UpDownArrowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    UpDownArrowAccessible(TUpDownAccessible& upDown, int index)
        : FUpDown(upDown)
        , FIndex(index) {}

    // An arrow lives and dies with the control of its up-down, having no object of its own to
    // judge by.
    bool isValid() const override { return FUpDown.isValid(); }
    // With no object behind it, Qt cannot create or find this interface by a query on an object;
    // the registration in TUpDownAccessible's constructor is what makes it known.
    QObject* object() const override { return nullptr; }
    // Qt cannot work out a window from a null object, so the up-down's is passed on.
    QWindow* window() const override { return FUpDown.window(); }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // Qt asks here for the action interface; without this answer the press action below would
        // not be found. The cast comes before the conversion to void* because the action base lies
        // at a different address from the object's first base.
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return &FUpDown; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QString text(QAccessible::Text text) const override {
        // Only the name is given; description, value and the other texts stay empty. The isValid
        // test comes first because ArrowText dereferences the control.
        return text == QAccessible::Name && isValid() ? FUpDown.ArrowText(FIndex) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return isValid() ? FUpDown.ArrowScreenRect(FIndex) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        return isValid() ? FUpDown.ArrowState(FIndex) : QAccessible::State();
    }

    QStringList actionNames() const override { return QStringList(pressAction()); }
    void doAction(const QString& action) override {
        // Unknown action names are ignored. PressArrow adds the test for a disabled control.
        if (action == pressAction() && isValid())
            FUpDown.PressArrow(FIndex);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TUpDownAccessible& FUpDown;
    const int FIndex;
};

// A speed button presses like Qt's own button, under its accessible name, asked for at every
// reading. It reads pressed while the mouse holds it and while it stays Down in its group, as
// it looks; a grouped one is a toggle, checked while Down.
class SpeedButtonAccessible : public QAccessibleWidget {
public:
    explicit SpeedButtonAccessible(TSpeedButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name)
            return AccessibleControlName(*Button());
        return QAccessibleWidget::text(text);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // isDown is the mouse holding the button, Down the latched state. A button with group
        // index 3 that stays Down reads pressed and checked after the mouse is released; one with
        // index 0 held by the mouse reads pressed, but neither checkable nor checked.
        state.pressed = Button()->isDown() || Button()->Down();
        state.checkable = Button()->GroupIndex() != 0;
        state.checked = state.checkable && Button()->Down();
        return state;
    }
    QStringList actionNames() const override {
        // Press comes first, followed by what the base offers; doAction sends those other names
        // back to the base, so both lists must stay in step.
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // animateClick returns at once and releases the button a moment later from a timer, so the
        // caller does not wait for the click's handlers to finish.
        if (Button()->isEnabled())
            Button()->animateClick();
    }

private:
    TSpeedButton* Button() const { return static_cast<TSpeedButton*>(widget()); }
};

// Changes only the role. The name comes from QAccessibleWidget, which falls back to the window
// title for a top-level widget.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form)
        : QAccessibleWidget(form, QAccessible::Window) {}
};

class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(TImage* image)
        : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name)
            return AccessibleControlName(*widget());
        return QAccessibleWidget::text(text);
    }
};

// The caption of a labelled edit, the label of that edit.
class BoundLabelAccessible : public QAccessibleWidget {
public:
    explicit BoundLabelAccessible(TBoundLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text text) const override {
        if (text == QAccessible::Name)
            return static_cast<const TBoundLabel*>(widget())->Caption();
        return QAccessibleWidget::text(text);
    }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        // match is a set of flags, so the bit is tested rather than compared. The pair says what
        // the other object is to this one: here the edit is the labelled one, while the edit's own
        // relations names this caption as its label.
        if (!(match & QAccessible::Labelled))
            return found;
        if (TLabeledEdit* edit = LabelledEdit())
            if (QAccessibleInterface* target = QAccessible::queryAccessibleInterface(edit))
                found.append({target, QAccessible::Labelled});
        return found;
    }

private:
    // The label stands beside its edit, on the same parent.
    TLabeledEdit* LabelledEdit() const {
        QWidget* parent = widget()->parentWidget();
        if (!parent)
            return nullptr;
        // Searched anew at each call, so no pointer to an edit is kept that could outlive it. An
        // edit counts only if its EditLabel is this very widget; a caption without a parent or a
        // matching edit has no relation.
        for (TLabeledEdit* edit : parent->findChildren<TLabeledEdit*>(Qt::FindDirectChildrenOnly))
            if (edit->EditLabel() == widget())
                return edit;
        return nullptr;
    }
};

// Asked for each class of the object, the most derived first; the layer's classes mostly have
// no meta-object of their own, so the object's type decides, at the first question only.
QAccessibleInterface* PlatformFactory(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Qt repeats the question with each base class name. Answering only for the object's own class
    // name keeps the casts below from running again at every step up the hierarchy.
    if (!widget || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    // A form embedded in another widget is no window and goes on to the tests below.
    if (auto* form = dynamic_cast<TForm*>(widget); form && form->isWindow())
        return new FormAccessible(form);
    if (auto* image = dynamic_cast<TImage*>(widget))
        return new ImageAccessible(image);
    // The extra name test declines a derived edit that has a meta-object of its own, leaving it to
    // a factory that knows the derived class. A derived edit without one reports TLabeledEdit's
    // name and is taken here.
    if (auto* edit = dynamic_cast<TLabeledEdit*>(widget);
        edit && className == QLatin1String(TLabeledEdit::staticMetaObject.className()))
        return new TLabeledEditAccessible(edit);
    if (auto* label = qobject_cast<TBoundLabel*>(widget))
        return new BoundLabelAccessible(label);
    if (auto* bar = dynamic_cast<TTrackBar*>(widget))
        return new TTrackBarAccessible(bar);
    if (auto* button = dynamic_cast<TSpeedButton*>(widget))
        return new SpeedButtonAccessible(button);
    if (auto* upDown = dynamic_cast<TUpDown*>(widget))
        return new TUpDownAccessible(upDown);
    // A container of other controls, which only groups them.
    if (dynamic_cast<TPanel*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Grouping);
    return nullptr;
}

} // namespace

void InstallPlatformAccessibility() {
    // The initialiser of a local static runs once, and threads arriving during the first call wait
    // for it.
    static const bool installed = [] {
        QAccessible::installFactory(PlatformFactory);
        return true;
    }();
    (void)installed;
}

QString AccessibleControlName(const QWidget& widget) {
    if (!widget.accessibleName().isEmpty())
        return widget.accessibleName();
    if (!widget.toolTip().isEmpty())
        return widget.toolTip();
    // A cast across to a second base of the same object, which needs the run-time type; it gives
    // null for a plain Qt widget, whose name is then empty.
    if (const auto* component = dynamic_cast<const TComponent*>(&widget))
        return component->Name();
    return {};
}

TLabeledEditAccessible::TLabeledEditAccessible(TLabeledEdit* edit, QAccessible::Role role)
    : QAccessibleWidget(edit, role) {}

TLabeledEdit* TLabeledEditAccessible::Edit() const {
    return static_cast<TLabeledEdit*>(widget());
}

void* TLabeledEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The text interface is a second base at another address, so the cast to it must happen before
    // the pointer becomes void*; Qt casts the result back to that exact type.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TLabeledEditAccessible::text(QAccessible::Text text) const {
    switch (text) {
    case QAccessible::Name:
        if (!Edit()->accessibleName().isEmpty())
            return Edit()->accessibleName();
        // The label may be missing, and the edit is then nameless unless an accessible name was
        // set.
        return Edit()->EditLabel() ? Edit()->EditLabel()->Caption() : QString();
    case QAccessible::Value:
        // The displayed text, not the stored one: in password mode this yields the mask
        // characters. The range, count and rectangle methods use the same string, so their offsets
        // agree.
        return Edit()->displayText();
    default:
        return QAccessibleWidget::text(text);
    }
}

QAccessible::State TLabeledEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !Edit()->isReadOnly();
    state.readOnly = Edit()->isReadOnly();
    state.selectableText = true;
    return state;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
TLabeledEditAccessible::relations(QAccessible::Relation match) const {
    auto found = QAccessibleWidget::relations(match);
    // Without a label there is nothing to point at, and the base's relations are returned
    // unchanged.
    if (!(match & QAccessible::Label) || !Edit()->EditLabel())
        return found;
    if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(Edit()->EditLabel()))
        found.append({label, QAccessible::Label});
    return found;
}

void TLabeledEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // A line edit has at most one selection, so any other index reports the empty range 0 to 0 set
    // above.
    if (selectionIndex != 0 || !Edit()->hasSelectedText())
        return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
}

int TLabeledEditAccessible::selectionCount() const {
    return Edit()->hasSelectedText() ? 1 : 0;
}

void TLabeledEditAccessible::addSelection(int startOffset, int endOffset) {
    // With room for one selection only, adding one replaces the current one.
    setSelection(0, startOffset, endOffset);
}

void TLabeledEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0)
        Edit()->deselect();
}

void TLabeledEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // Converts an exclusive end offset to the length the line edit expects: 2 to 5 becomes start
    // 2, length 3. A reversed pair gives a negative length, which selects backwards from the
    // start.
    if (selectionIndex == 0)
        Edit()->setSelection(startOffset, endOffset - startOffset);
}

int TLabeledEditAccessible::cursorPosition() const {
    return Edit()->cursorPosition();
}

void TLabeledEditAccessible::setCursorPosition(int position) {
    Edit()->setCursorPosition(position);
}

QString TLabeledEditAccessible::text(int startOffset, int endOffset) const {
    const QString shown = Edit()->displayText();
    // A start outside the text or a reversed range gives an empty string, while an end past the
    // text is cut off by mid. For "hello", offsets 1 to 3 give "el".
    if (startOffset < 0 || endOffset < startOffset || startOffset > shown.size())
        return {};
    return shown.mid(startOffset, endOffset - startOffset);
}

int TLabeledEditAccessible::characterCount() const {
    return static_cast<int>(Edit()->displayText().size());
}

QRect TLabeledEditAccessible::characterRect(int offset) const {
    // The text starts at the client area's left edge and is not scrolled in a box this short.
    const QString shown = Edit()->displayText();
    // The offset just after the last character is a valid caret place but has no character, so its
    // rectangle is empty.
    if (offset < 0 || offset >= shown.size())
        return {};
    const QFontMetrics metrics = Edit()->fontMetrics();
    const QRect client = Edit()->contentsRect();
    // The whole prefix is measured at once rather than character by character, so spacing between
    // neighbouring glyphs is included.
    const int left = client.left() + metrics.horizontalAdvance(shown.left(offset));
    const QRect local(left, client.top(), metrics.horizontalAdvance(shown.at(offset)),
                      metrics.height());
    // Only the corner needs mapping to the screen, since the move leaves the size alone.
    return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
}

int TLabeledEditAccessible::offsetAtPoint(const QPoint& point) const {
    // The point comes in screen coordinates, while the line edit expects its own.
    return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
}

void TLabeledEditAccessible::scrollToSubstring(int startIndex, int) {
    // Moving the caret is what makes a line edit bring a position into view, so this changes the
    // caret as a side effect. The end index is not used.
    Edit()->setCursorPosition(startIndex);
}

QString TLabeledEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    // The edit reports no formatting; both bounds equal the offset, marking an empty run.
    return {};
}

TUpDownAccessible::TUpDownAccessible(TUpDown* upDown)
    : QAccessibleWidget(upDown, QAccessible::Grouping) {
    // Each arrow keeps a reference to this object, so the destructor has to delete them while it
    // still exists.
    for (int index = 0; index < ArrowCount; ++index)
        FArrows[index] =
            QAccessible::registerAccessibleInterface(new UpDownArrowAccessible(*this, index));
}

TUpDownAccessible::~TUpDownAccessible() {
    // When Qt frees all its interfaces at the end an arrow may have gone first; its id then
    // names nothing, and deleting it does nothing.
    for (QAccessible::Id arrow : FArrows)
        QAccessible::deleteAccessibleInterface(arrow);
}

int TUpDownAccessible::childCount() const {
    return ArrowCount;
}

QAccessibleInterface* TUpDownAccessible::child(int index) const {
    if (index < 0 || index >= ArrowCount)
        return nullptr;
    return QAccessible::accessibleInterface(FArrows[index]);
}

int TUpDownAccessible::indexOfChild(const QAccessibleInterface* child) const {
    for (int index = 0; index < ArrowCount; ++index)
        if (child && QAccessible::accessibleInterface(FArrows[index]) == child)
            return index;
    return -1;
}

QAccessibleInterface* TUpDownAccessible::childAt(int x, int y) const {
    // x and y are screen coordinates, hence the screen rectangles. Next is tested first, and a
    // point in neither arrow gives null.
    for (int index = 0; index < ArrowCount; ++index)
        if (ArrowScreenRect(index).contains(x, y))
            return child(index);
    return nullptr;
}

QString TUpDownAccessible::ArrowText(int index) const {
    return ArrowName(UpDown()->ArrowType(Arrow(index)));
}

QRect TUpDownAccessible::ArrowScreenRect(int index) const {
    const QRect local = UpDown()->ArrowRect(Arrow(index));
    return QRect(UpDown()->mapToGlobal(local.topLeft()), local.size());
}

QAccessible::State TUpDownAccessible::ArrowState(int index) const {
    // What Qt's interface of a button that never takes the focus reads.
    QAccessible::State state;
    state.invisible = !UpDown()->isVisible();
    state.disabled = !UpDown()->isEnabled();
    state.pressed = UpDown()->ArrowDown(Arrow(index));
    return state;
}

void TUpDownAccessible::PressArrow(int index) {
    // This call does not pass through Qt's event delivery, which withholds mouse input from a
    // disabled widget, so the test is made here.
    if (UpDown()->isEnabled())
        UpDown()->StepAfterDelivery(Arrow(index));
}

TTrackBarAccessible::TTrackBarAccessible(TTrackBar* bar)
    : QAccessibleWidget(bar, QAccessible::Slider) {}

TTrackBar* TTrackBarAccessible::Bar() const {
    return static_cast<TTrackBar*>(widget());
}

void* TTrackBarAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Gives Qt the value base at its own address, as the edit does for text; the getters and
    // setter below are reached through it.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TTrackBarAccessible::text(QAccessible::Text text) const {
    if (text == QAccessible::Name)
        return AccessibleControlName(*widget());
    // The value as text is the same position that currentValue returns as a number.
    if (text == QAccessible::Value)
        return QString::number(Bar()->Position());
    return QAccessibleWidget::text(text);
}

QVariant TTrackBarAccessible::currentValue() const {
    return Bar()->Position();
}
void TTrackBarAccessible::setCurrentValue(const QVariant& value) {
    // A variant that cannot be converted to a number arrives as 0.
    Bar()->SetPosition(value.toInt());
}
QVariant TTrackBarAccessible::maximumValue() const {
    return Bar()->Max();
}
QVariant TTrackBarAccessible::minimumValue() const {
    return Bar()->Min();
}
QVariant TTrackBarAccessible::minimumStepSize() const {
    // The slider's small step, not its page step.
    return Bar()->singleStep();
}

} // namespace nerilo
