// What the layer's controls tell a screen reader: role, name, value and relations, through the
// interfaces Qt hands to the accessibility bus.

#include "platform/widgets/Accessible.h"

#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/TrackBar.h"
#include "platform/widgets/UpDown.h"
#include "tests/platform/AccessibilityOn.h"
#include "tests/platform/PrintQString.h"

#include <QAccessible>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace nerilo;

namespace {

// Object and value are copied out of the event, which belongs to whoever sends it and need not
// outlive the handler's call.
struct ValueEvent {
    QObject* object;
    QVariant value;
};
// Global because Qt takes the handler as a plain function pointer, which can carry no fixture.
// Tests therefore share it, and SetUp empties it.
std::vector<ValueEvent> valueEvents;

// The type is checked before the cast: other events that pass through here are not
// QAccessibleValueChangeEvent, and reading a value from them would read past the object.
void RecordValueEvent(QAccessibleEvent* event) {
    if (event->type() == QAccessible::ValueChanged)
        valueEvents.push_back(
            {event->object(), static_cast<QAccessibleValueChangeEvent*>(event)->value()});
}

// Sets up the listening reader around each test. Controls are made in the test bodies, so they are
// born after the interfaces' factory is installed and are gone, when on the stack, before the
// reader is switched off.
class Accessible : public testing::Test {
protected:
    // The order matters: the layer's interfaces must be on offer before a test makes a control,
    // since Qt keeps the first interface it gets for an object. A platform without accessibility
    // fails the test here, before its body runs.
    void SetUp() override {
        // Called once for each test, so it has to bear repeated calls within one process.
        InstallPlatformAccessibility();
        ASSERT_TRUE(SetAccessibilityActive(true));
        // In the bridge's place.
        QAccessible::installUpdateHandler(RecordValueEvent);
        valueEvents.clear();
    }
    void TearDown() override {
        // The handler goes before the switch, so that nothing announced while accessibility turns
        // off lands in the list.
        QAccessible::installUpdateHandler(nullptr);
        SetAccessibilityActive(false);
    }

    // Qt owns and caches the interface, so repeated calls for one living object give the same
    // pointer. Tests rely on this when they compare interfaces, and must not delete what they get.
    static QAccessibleInterface* Of(QObject* object) {
        return QAccessible::queryAccessibleInterface(object);
    }
    static QString Name(QObject* object) { return Of(object)->text(QAccessible::Name); }
    // An up-down's arrows, as a screen reader finds them: its children.
    static std::vector<QAccessibleInterface*> Arrows(TUpDown& upDown) {
        // Collected anew on each call, in the order of the child indexes; callers pick an arrow by
        // its name and do not count on which comes first.
        std::vector<QAccessibleInterface*> arrows;
        for (int index = 0; index < Of(&upDown)->childCount(); ++index)
            arrows.push_back(Of(&upDown)->child(index));
        return arrows;
    }
};

TEST_F(Accessible, FormWindowIsAFrameNamedByItsCaptionAPictureAGraphicNamedByItsComponent) {
    TForm form(nullptr);
    form.SetCaption(QStringLiteral("Nerilo"));
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->SetName(QStringLiteral("Image1"));

    EXPECT_EQ(Of(&form)->role(), QAccessible::Window);
    EXPECT_EQ(Name(&form), QStringLiteral("Nerilo"));
    EXPECT_EQ(Of(image)->role(), QAccessible::Graphic);
    EXPECT_EQ(Name(image), QStringLiteral("Image1"));
    // Compared through the object behind the parent's interface: the picture must hang under the
    // form in the reader's tree, not merely have a role and a name.
    EXPECT_EQ(Of(image)->parent()->object(), &form);
}

// Made while a reader listens (the fixture's handler is on): Qt asks for an interface as soon
// as a widget sends an event, and keeps the first one it got.
TEST_F(Accessible, ControlsMadeWhileAReaderListensKeepTheirRoles) {
    TForm form(nullptr);
    // The form is shown before its children exist, so that they send their first events inside a
    // visible window with the handler already listening.
    form.show();
    auto* image = new TImage(&form);
    image->SetParent(&form);
    image->show();
    auto* bar = new TTrackBar(&form);
    bar->SetParent(&form);
    bar->show();
    EXPECT_EQ(Of(&form)->role(), QAccessible::Window);
    EXPECT_EQ(Of(image)->role(), QAccessible::Graphic);
    // Qt's plain widget interface offers no value, so a null here would mean that the generic
    // interface was cached before the track bar's own.
    EXPECT_NE(Of(bar)->valueInterface(), nullptr);
    EXPECT_EQ(Of(bar)->role(), QAccessible::Slider);
}

// Each step adds a stronger source and leaves the weaker ones set: "SpeedButton1" gives way to the
// hint "Open", and that to the accessible name "Drop". This shows precedence, not just that each
// source works alone.
TEST_F(Accessible, ControlNamePrefersTheAccessibleNameThenTheHintThenTheComponentName) {
    TPanel panel(nullptr);
    auto* button = new TSpeedButton(&panel);
    button->SetParent(&panel);
    button->SetName(QStringLiteral("SpeedButton1"));
    EXPECT_EQ(Of(button)->role(), QAccessible::Button);
    EXPECT_EQ(Name(button), QStringLiteral("SpeedButton1"));
    button->setToolTip(QStringLiteral("Open"));
    EXPECT_EQ(Name(button), QStringLiteral("Open"));
    button->setAccessibleName(QStringLiteral("Drop"));
    EXPECT_EQ(Name(button), QStringLiteral("Drop"));
    EXPECT_EQ(Of(&panel)->role(), QAccessible::Grouping);
}

// A button outside a group is a plain push button, so it must not claim to be checkable. With
// group index 1 it can stay down, and then both pressed and checked follow SetDown in either
// direction.
TEST_F(Accessible, SpeedButtonReadsPressedWhileItStaysDownInItsGroup) {
    TPanel panel(nullptr);
    auto* button = new TSpeedButton(&panel);
    button->SetParent(&panel);
    EXPECT_FALSE(Of(button)->state().checkable);
    EXPECT_FALSE(Of(button)->state().pressed);

    button->SetGroupIndex(1);
    EXPECT_TRUE(Of(button)->state().checkable);
    EXPECT_FALSE(Of(button)->state().checked);
    button->SetDown(true);
    EXPECT_TRUE(Of(button)->state().pressed);
    EXPECT_TRUE(Of(button)->state().checked);
    button->SetDown(false);
    EXPECT_FALSE(Of(button)->state().pressed);
    EXPECT_FALSE(Of(button)->state().checked);
}

TEST_F(Accessible, LabeledEditIsNamedByItsLabelAndEachPointsAtTheOther) {
    QWidget window;
    auto* edit = new TLabeledEdit(nullptr);
    edit->SetParent(&window);
    edit->EditLabel()->SetCaption(QStringLiteral("Density"));
    edit->SetText(QStringLiteral("42"));

    // Both interfaces are held across the later changes, so the names read from them below must
    // come from the controls at the time of asking, not from a copy made at creation.
    QAccessibleInterface* editInterface = Of(edit);
    QAccessibleInterface* labelInterface = Of(edit->EditLabel());
    EXPECT_EQ(editInterface->role(), QAccessible::EditableText);
    EXPECT_EQ(editInterface->text(QAccessible::Name), QStringLiteral("Density"));
    EXPECT_EQ(labelInterface->role(), QAccessible::StaticText);
    EXPECT_EQ(labelInterface->text(QAccessible::Name), QStringLiteral("Density"));

    // The relation is checked from both ends: the edit's one Label is the label's interface, and
    // the label's one Labelled is the edit's.
    const auto labels = editInterface->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first, labelInterface);
    const auto labelled = labelInterface->relations(QAccessible::Labelled);
    ASSERT_EQ(labelled.size(), 1);
    EXPECT_EQ(labelled.front().first, editInterface);

    edit->EditLabel()->SetCaption(QStringLiteral("Damping"));
    EXPECT_EQ(editInterface->text(QAccessible::Name), QStringLiteral("Damping"));
    // An accessible name set on the edit itself outranks the label's caption, which is still
    // "Damping" at this point.
    edit->setAccessibleName(QStringLiteral("Own"));
    EXPECT_EQ(editInterface->text(QAccessible::Name), QStringLiteral("Own"));
}

TEST_F(Accessible, LabeledEditTextFollowsTheEditAndItsLock) {
    TLabeledEdit edit(nullptr);
    edit.SetText(QStringLiteral("12.5 cm"));
    // Two characters from index 3, the "5" and the space. The interface reports this as start 3
    // and end 5, the end being one past the last selected character.
    edit.setSelection(3, 2);
    QAccessibleTextInterface* text = Of(&edit)->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->characterCount(), 7);
    EXPECT_EQ(text->text(0, 4), QStringLiteral("12.5"));
    // An end beyond the seven characters is cut to the text's length, so the answer is the last
    // two characters.
    EXPECT_EQ(text->text(5, 99), QStringLiteral("cm"));
    ASSERT_EQ(text->selectionCount(), 1);
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 5);
    // Moving the cursor through the interface must reach the edit and drop its selection, as a
    // move without Shift does.
    text->setCursorPosition(1);
    EXPECT_EQ(edit.cursorPosition(), 1);
    EXPECT_EQ(text->selectionCount(), 0);

    EXPECT_TRUE(Of(&edit)->state().editable);
    edit.setReadOnly(true);
    EXPECT_FALSE(Of(&edit)->state().editable);
    EXPECT_TRUE(Of(&edit)->state().readOnly);
}

TEST_F(Accessible, UpDownArrowsAreButtonsNamedByTheirDirection) {
    TUpDown upDown(nullptr);
    // Reads the up-down when called, so the same lambda serves both orientations. The role is
    // checked for every arrow on the way.
    const auto arrowNames = [&upDown] {
        QStringList names;
        for (QAccessibleInterface* arrow : Arrows(upDown)) {
            EXPECT_EQ(arrow->role(), QAccessible::Button);
            names << arrow->text(QAccessible::Name);
        }
        // Sorted so that the comparison does not depend on the order in which the up-down lists
        // its arrows.
        names.sort();
        return names;
    };
    EXPECT_EQ(Of(&upDown)->role(), QAccessible::Grouping);
    EXPECT_EQ(arrowNames(), (QStringList{QStringLiteral("Down"), QStringLiteral("Up")}));
    upDown.SetOrientation(udHorizontal);
    EXPECT_EQ(arrowNames(), (QStringList{QStringLiteral("Left"), QStringLiteral("Right")}));
}

TEST_F(Accessible, UpDownArrowPressesLikeAClick) {
    TUpDown upDown(nullptr);
    upDown.SetPosition(50);
    QAccessibleInterface* up = nullptr;
    for (QAccessibleInterface* arrow : Arrows(upDown))
        if (arrow->text(QAccessible::Name) == QStringLiteral("Up"))
            up = arrow;
    ASSERT_NE(up, nullptr);
    QAccessibleActionInterface* actions = up->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Waits instead of comparing at once, as the press may take effect only when events are
    // processed. One press moves the position by one, from 50 to 51.
    EXPECT_TRUE(QTest::qWaitFor([&] { return upDown.Position() == 51; }));
}

// The arrows have no objects of their own: their interfaces are the up-down's children, each
// over its half of the up-down on the screen, and they read the up-down's states.
TEST_F(Accessible, UpDownArrowsAreItsChildrenOverTheirHalvesWithItsStates) {
    QWidget window;
    window.resize(100, 80);
    auto* upDown = new TUpDown(nullptr);
    upDown->SetParent(&window);
    upDown->SetBounds(10, 10, 16, 34);
    upDown->SetPosition(50);
    window.show();
    // The checks below need a window that is really on the screen, both for the global coordinates
    // and for mouse events sent through its window handle.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* group = Of(upDown);
    const auto arrowNamed = [&](const QString& name) -> QAccessibleInterface* {
        for (QAccessibleInterface* arrow : Arrows(*upDown))
            if (arrow->text(QAccessible::Name) == name)
                return arrow;
        return nullptr;
    };
    // Interfaces report screen coordinates, while the expected halves are written in the up-down's
    // own.
    const auto onScreen = [&](const QRect& inUpDown) {
        return QRect(upDown->mapToGlobal(inUpDown.topLeft()), inUpDown.size());
    };
    // An ASSERT inside leaves only this lambda, not the test, so the code after each call must
    // check for itself what it needs.
    const auto expectHalves = [&](const QString& first, const QRect& firstHalf,
                                  const QString& second, const QRect& secondHalf) {
        ASSERT_EQ(group->childCount(), 2);
        for (const auto& [name, half] :
             {std::pair(first, firstHalf), std::pair(second, secondHalf)}) {
            SCOPED_TRACE(name.toStdString());
            QAccessibleInterface* arrow = arrowNamed(name);
            ASSERT_NE(arrow, nullptr);
            EXPECT_EQ(arrow->parent(), group);
            // There and back: the index reported for the arrow must lead to the same interface.
            EXPECT_EQ(group->child(group->indexOfChild(arrow)), arrow);
            EXPECT_EQ(arrow->rect(), onScreen(half));
            // The centre lies clearly within one half, so the hit test does not hang on which
            // arrow owns the shared edge.
            const QPoint middle = onScreen(half).center();
            EXPECT_EQ(group->childAt(middle.x(), middle.y()), arrow);
        }
    };
    // The up-down is 16 wide and 34 high, so each arrow takes 17 rows: Up from 0, Down from 17.
    expectHalves(QStringLiteral("Up"), QRect(0, 0, 16, 17), QStringLiteral("Down"),
                 QRect(0, 17, 16, 17));

    QAccessibleInterface* up = arrowNamed(QStringLiteral("Up"));
    QAccessibleInterface* down = arrowNamed(QStringLiteral("Down"));
    ASSERT_TRUE(up && down);
    EXPECT_FALSE(up->state().invisible);
    EXPECT_FALSE(up->state().disabled);
    EXPECT_FALSE(up->state().focusable) << "the up-down never takes the focus";
    // Row 8 is inside the upper half, which ends before row 17.
    const QPoint upMiddle = upDown->mapTo(&window, QPoint(8, 8));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, upMiddle);
    EXPECT_TRUE(up->state().pressed);
    EXPECT_FALSE(down->state().pressed);
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, upMiddle);
    EXPECT_FALSE(up->state().pressed);
    EXPECT_EQ(upDown->Position(), 51);

    upDown->setEnabled(false);
    EXPECT_TRUE(up->state().disabled);
    EXPECT_TRUE(down->state().disabled);
    up->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Gives a press that was merely queued the chance to act; without it the unchanged position
    // would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(upDown->Position(), 51) << "a disabled arrow pressed";
    upDown->setEnabled(true);
    down->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return upDown->Position() == 50; }));
    upDown->hide();
    EXPECT_TRUE(up->state().invisible);
    upDown->show();

    // Turning the control swaps its sides, from 16 x 34 to 34 x 16, so the halves now lie side by
    // side, 17 wide each.
    upDown->SetOrientation(udHorizontal);
    expectHalves(QStringLiteral("Left"), QRect(0, 0, 17, 16), QStringLiteral("Right"),
                 QRect(17, 0, 17, 16));
}

// Qt owns the arrows' interfaces once they are registered; they go with the up-down's, so that
// no reader that asks again by an arrow's id reaches a freed control.
TEST_F(Accessible, UpDownArrowsGoWithTheUpDown) {
    auto* upDown = new TUpDown(nullptr);
    // Ids are kept, not pointers, because the pointers are dead once the up-down is deleted, while
    // an id can still be looked up.
    std::vector<QAccessible::Id> arrows;
    for (QAccessibleInterface* arrow : Arrows(*upDown))
        arrows.push_back(QAccessible::uniqueId(arrow));
    ASSERT_EQ(arrows.size(), 2u);
    // Shows that the ids resolve beforehand; otherwise the nulls after the deletion could mean
    // they were never registered.
    for (QAccessible::Id arrow : arrows)
        ASSERT_NE(QAccessible::accessibleInterface(arrow), nullptr);
    delete upDown;
    for (QAccessible::Id arrow : arrows)
        EXPECT_EQ(QAccessible::accessibleInterface(arrow), nullptr);
}

TEST_F(Accessible, TrackBarIsANamedSliderWithItsRangeAndAnnouncesAMove) {
    TTrackBar bar(nullptr);
    bar.SetName(QStringLiteral("TrackBar1"));
    bar.SetMin(-5);
    bar.SetMax(20);
    bar.SetPosition(3);
    QAccessibleInterface* slider = Of(&bar);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("TrackBar1"));
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 3);
    EXPECT_EQ(value->minimumValue().toInt(), -5);
    EXPECT_EQ(value->maximumValue().toInt(), 20);
    EXPECT_EQ(value->minimumStepSize().toInt(), 1);

    // Forgets what the setup above may have announced, so the events left are those of the key
    // press.
    valueEvents.clear();
    QTest::keyClick(&bar, Qt::Key_Right);
    EXPECT_EQ(bar.Position(), 4);
    ASSERT_FALSE(valueEvents.empty());
    // Looks at the last event, so the control is free to announce more than once as long as the
    // final value is right.
    EXPECT_EQ(valueEvents.back().object, &bar);
    EXPECT_EQ(valueEvents.back().value.toInt(), 4);
    // A value beyond the range set through the interface is held at the maximum: 40 becomes 20.
    value->setCurrentValue(40);
    EXPECT_EQ(bar.Position(), 20);
}

} // namespace
