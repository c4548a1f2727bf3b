// What the spin edit tells a screen reader: a spin button named by its label with its value,
// range and step, the gauge, the drop button and the popup's track bar, and the value-changed
// event after every change of the text.

#include "controls/QorAccessible.h"

#include "controls/PopupForm.h"
#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"
#include "platform/runtime/NumberText.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/TrackBar.h"
#include "platform/widgets/UpDown.h"
#include "tests/platform/AccessibilityOn.h"
#include "tests/platform/PrintQString.h"
#include "translations/Translations.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// One value-changed event as it arrived. The object pointer serves only for comparison, so a
// record may outlive the control that sent it.
struct ValueEvent {
    QObject* object;
    double value;
};
// Qt takes the update handler as a plain function pointer with no room for a context, so the
// events gather in a variable that all tests share. SetUp empties it as its last step, which drops
// both the events of an earlier test and those of the set-up itself.
std::vector<ValueEvent> valueEvents;

// While this handler is installed, Qt hands it the accessibility updates in place of the
// platform's own bridge, so a test sees them without a screen reader running.
void RecordValueEvent(QAccessibleEvent* event) {
    // The event type decides the class of the event: only a ValueChanged event may be cast to
    // QAccessibleValueChangeEvent and asked for its value.
    if (event->type() == QAccessible::ValueChanged)
        valueEvents.push_back(
            {event->object(),
             static_cast<QAccessibleValueChangeEvent*>(event)->value().toDouble()});
}

// Searches the whole tree below root, not just its direct children, and returns the first widget
// that is a TControlClass or derives from it. Where several would match, the order of the children
// decides.
template <class TControlClass> TControlClass* FindControl(QWidget& root) {
    for (QWidget* child : root.findChildren<QWidget*>())
        if (auto* control = dynamic_cast<TControlClass*>(child))
            return control;
    // A test that dereferences the result must first know that the control is there.
    return nullptr;
}

// Qt creates the interface at the first request and caches it for the object, so repeated calls
// give the same one. The cache owns it and the tests must not delete it. A null object gives a
// null interface.
QAccessibleInterface* Of(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The up-down's arrows, as a screen reader finds them: the children of its interface.
std::vector<QAccessibleInterface*> Arrows(QWidget& root) {
    // Stays empty when root holds no up-down or Qt has no interface for it, so a missing control
    // shows up as a failed comparison of names and not as a crash.
    std::vector<QAccessibleInterface*> arrows;
    QAccessibleInterface* upDown = Of(FindControl<TUpDown>(root));
    for (int index = 0; upDown && index < upDown->childCount(); ++index)
        arrows.push_back(upDown->child(index));
    return arrows;
}

// The main window's density box: 1..8, Precision 0, Increment 1, showing 4.
class QorAccessible : public testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, but TearDown still runs and puts the
    // shared state back.
    void SetUp() override {
        // The separator is shared by the whole process, and texts such as 2.5 in the rows below
        // are read with a point.
        SetDecimalSeparator(u'.');
        ASSERT_TRUE(SetAccessibilityActive(true));
        QAccessible::installUpdateHandler(RecordValueEvent);
        se = new TQorSpinEdit(nullptr);
        se->SetParent(&window);
        se->SetBounds(10, 30, 75, 28);
        // The interfaces of the spin edit, its gauge and its popup are all expected to answer with
        // this caption as their name.
        se->EditLabel()->SetCaption(QStringLiteral("Density"));
        se->SetText(QStringLiteral("4"));
        se->SetMaxValue(8);
        se->SetMinValue(1);
        se->SetPrecision(0);
        // Without the track bar the drop button starts out hidden. The tests that need the button
        // switch it on themselves.
        se->SetTrackBarEnabled(false);
        gauge = FindControl<TQorGauge>(*se);
        ASSERT_NE(gauge, nullptr);
        // Creating and filling the spin edit may already have announced values. From here on the
        // list holds only what the test itself causes.
        valueEvents.clear();
    }
    void TearDown() override {
        // The handler goes first, so nothing more is recorded while the rest is put back. The
        // fixture's window and controls are still alive at this point, since members are destroyed
        // after TearDown.
        QAccessible::installUpdateHandler(nullptr);
        SetAccessibilityActive(false);
        SetDecimalSeparator(FSeparator);
    }

    // The events of one object, in order.
    static std::vector<double> EventsOf(QObject* object) {
        // Other objects may announce in between. Filtering by sender lets a test state the exact
        // sequence of one control, duplicates included.
        std::vector<double> values;
        for (const ValueEvent& event : valueEvents)
            if (event.object == object)
                values.push_back(event.value);
        return values;
    }

    // Parent of the spin edit, which Qt therefore deletes along with the window.
    QWidget window;
    TQorSpinEdit* se = nullptr;
    TQorGauge* gauge = nullptr;
    // Initialised when the fixture is constructed, which is before SetUp changes the separator, so
    // it holds the value that TearDown has to restore.
    const QChar FSeparator = DecimalSeparator();
};

TEST_F(QorAccessible, SpinEditIsASpinButtonNamedByItsLabelWithValueRangeAndStep) {
    QAccessibleInterface* spin = Of(se);
    EXPECT_EQ(spin->role(), QAccessible::SpinBox);
    EXPECT_EQ(spin->text(QAccessible::Name), QStringLiteral("Density"));
    ASSERT_NE(spin->textInterface(), nullptr);
    // Asking for the range from 0 to characterCount reads the whole text, here the one character.
    EXPECT_EQ(spin->textInterface()->text(0, spin->textInterface()->characterCount()),
              QStringLiteral("4"));
    const auto labels = spin->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), se->EditLabel());

    QAccessibleValueInterface* value = spin->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 4);
    EXPECT_EQ(value->minimumValue().toDouble(), 1);
    EXPECT_EQ(value->maximumValue().toDouble(), 8);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 1);
    // The interface obtained before the change must answer with the new step, so it has to read
    // the control at each call and not keep a copy.
    se->SetIncrement(0.5);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 0.5);
    // Writing through the interface must reach the control as well: with precision 0 the 6 appears
    // in the text without decimals.
    value->setCurrentValue(6);
    EXPECT_EQ(se->Text(), QStringLiteral("6"));
}

struct ShownRow {
    // Becomes part of the test's name, so it has to be unique among the rows and free of spaces.
    std::string name;
    QString text;
    QString unit;
    double shown;
    int precision = 0;
    // Rows that expect 12 raise this to 20. Under the usual 8 they would read 8 by the range limit
    // alone, and would not show how the text was parsed.
    double maxValue = 8;
};

class ShownValue : public QorAccessible, public testing::WithParamInterface<ShownRow> {};

// A screen reader hears what Value reads, and its reading leaves the text as typed.
TEST_P(ShownValue, IsWhatValueReadsWithoutRewritingTheText) {
    const ShownRow& row = GetParam();
    se->SetMaxValue(row.maxValue);
    se->SetPrecision(row.precision);
    se->SetValueUnit(row.unit);
    se->SetText(row.text);
    // Taken after SetText and not from the row, so the comparison is with what the control made of
    // the text, whatever it did on setting it.
    const QString before = se->Text();
    EXPECT_EQ(Of(se)->valueInterface()->currentValue().toDouble(), row.shown);
    EXPECT_EQ(Of(gauge)->valueInterface()->currentValue().toDouble(), row.shown);
    EXPECT_EQ(se->Text(), before);
    // Value is read last, so the text comparison above judges the two interfaces alone.
    EXPECT_EQ(se->Value(), row.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownValue,
    testing::Values(ShownRow{"InRange", "5", "", 5}, ShownRow{"Fraction", "2.5", "", 2.5},
                    ShownRow{"AboveTheRange", "12", "", 8}, ShownRow{"BelowTheRange", "0", "", 1},
                    ShownRow{"Empty", "", "", 1}, ShownRow{"Minus", "-", "", 1},
                    ShownRow{"NoNumber", "abc", "", 1}, ShownRow{"WithUnit", "3 cm", "cm", 3},
                    ShownRow{"PlusSignDropped", "+5", "", 5},
                    ShownRow{"InnerSpaceJoinsDigits", "1 2", "", 12, 0, 20},
                    ShownRow{"TrailingLettersDropped", "12abc", "", 12, 0, 20},
                    ShownRow{"ScientificForm", "1.235E0004", "", 12350, -1, 1000000}),
    [](const testing::TestParamInfo<ShownRow>& info) { return info.param.name; });

TEST_F(QorAccessible, StepTypingAndGaugeEachAnnounceTheNewValue) {
    Of(se);
    // One step of 1 from 4 gives 5, announced exactly once by the spin edit and once by the gauge
    // that mirrors it.
    QTest::keyClick(se, Qt::Key_Up);
    EXPECT_EQ(EventsOf(se), std::vector<double>({5}));
    EXPECT_EQ(EventsOf(gauge), std::vector<double>({5}));

    valueEvents.clear();
    se->selectAll();
    // Typing over the selection removes the 4 and inserts the 7, yet only the final 7 may be
    // announced, with no value for an empty text in between.
    QTest::keyClicks(se, QStringLiteral("7"));
    EXPECT_EQ(EventsOf(se), std::vector<double>({7}));

    valueEvents.clear();
    // The gauge's interface sets the value of the spin edit, so both controls announce the 2, each
    // of them once.
    Of(gauge)->valueInterface()->setCurrentValue(2);
    EXPECT_EQ(EventsOf(se), std::vector<double>({2}));
    EXPECT_EQ(EventsOf(gauge), std::vector<double>({2}));

    // A bound reached: the step changes nothing, and nothing is announced.
    se->SetValue(8);
    // Drops the event for reaching 8, so that anything found afterwards comes from the key.
    valueEvents.clear();
    QTest::keyClick(se, Qt::Key_Up);
    EXPECT_TRUE(EventsOf(se).empty());
}

TEST_F(QorAccessible, GaugeIsASliderOfTheSameNameOverTheGaugeRange) {
    QAccessibleInterface* slider = Of(gauge);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Density"));
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toDouble(), 4);
    EXPECT_EQ(value->minimumValue().toDouble(), 1);
    EXPECT_EQ(value->maximumValue().toDouble(), 8);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 1);

    // A gauge range of 0..20 differs from 0..0, so it replaces the value range of 1..8 that the
    // gauge reported until now. The interface already in hand must follow.
    se->SetGaugeMinValue(0);
    se->SetGaugeMaxValue(20);
    se->SetIncrementGauge(2);
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 20);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 2);
}

TEST_F(QorAccessible, ArrowsAndDropButtonAreNamedButtons) {
    QStringList arrows;
    for (QAccessibleInterface* arrow : Arrows(*se))
        arrows << arrow->text(QAccessible::Name);
    // Sorting keeps the test independent of the order in which the up-down lists its children.
    arrows.sort();
    EXPECT_EQ(arrows, (QStringList{QStringLiteral("Down"), QStringLiteral("Up")}));

    auto* drop = FindControl<TSpeedButton>(*se);
    ASSERT_NE(drop, nullptr);
    QAccessibleInterface* button = Of(drop);
    EXPECT_EQ(button->role(), QAccessible::ButtonDropDown);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Track bar"));
    EXPECT_TRUE(button->state().hasPopup);
    EXPECT_TRUE(button->state().invisible);
    // The state is read anew at each call: the same interface reports the button as visible once
    // it is enabled and its window is shown.
    se->SetTrackBarEnabled(true);
    window.show();
    EXPECT_FALSE(button->state().invisible);
}

// The drop button stays down while its popup shows, wherever the drag takes the pointer, and
// looks it; a screen reader hears it pressed as long.
TEST_F(QorAccessible, DropButtonReadsPressedWhileItsPopupShows) {
    se->SetTrackBarEnabled(true);
    window.setGeometry(200, 150, 320, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* drop = FindControl<TSpeedButton>(*se);
    ASSERT_NE(drop, nullptr);
    QAccessibleInterface* button = Of(drop);
    const QPoint middle = drop->mapTo(&window, drop->rect().center());
    // Thirty pixels to the right lies off the button, where a press judged by the pointer's place
    // alone would end.
    const QPoint alongTheTrack = middle + QPoint(30, 0);

    // Sent to the window and not to the button, so that Qt routes the press, the move and the
    // release as it does for a real mouse.
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, middle);
    QCoreApplication::processEvents();
    EXPECT_TRUE(button->state().pressed);
    QTest::mouseMove(window.windowHandle(), alongTheTrack);
    QCoreApplication::processEvents();
    // Without an open popup the check after it would prove nothing, so the test stops here.
    ASSERT_TRUE(drop->Down()) << "the popup is not up";
    EXPECT_TRUE(button->state().pressed) << "off the button, the press no longer reads";
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, alongTheTrack);
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->state().pressed);
}

TEST_F(QorAccessible, PopupAndItsTrackBarAreNamedAsTheSpinEdit) {
    // The popup has no caption of its own here; the name it reports comes from the spin edit
    // passed as its owner.
    TPopupForm popup(se);
    auto* bar = new TTrackBar(&popup);
    bar->SetParent(&popup);
    bar->SetMax(80);
    bar->SetPosition(40);

    EXPECT_EQ(Of(&popup)->role(), QAccessible::Window);
    EXPECT_EQ(Of(&popup)->text(QAccessible::Name), QStringLiteral("Density"));
    QAccessibleInterface* slider = Of(bar);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), QStringLiteral("Density"));
    EXPECT_EQ(slider->valueInterface()->currentValue().toInt(), 40);
    EXPECT_EQ(slider->valueInterface()->maximumValue().toInt(), 80);

    QTest::keyClick(bar, Qt::Key_Right);
    ASSERT_FALSE(EventsOf(bar).empty());
    // Setting the range and position above may have been announced too, so only the last event is
    // compared: one key step from 40 to 41.
    EXPECT_EQ(EventsOf(bar).back(), 41);
}

// --- The user's language ----------------------------------------------------------------------

// Qt's catalogue gives the context menu's entries, the project's the control's own names.
struct LanguageRow {
    const char* name;
    bool german;
    QStringList arrows; // sorted: vertical, then horizontal
    QString dropButton;
};

// GoogleTest finds this by the row's type and prints the name in messages, in place of the raw
// bytes of the structure.
void PrintTo(const LanguageRow& row, std::ostream* out) {
    *out << row.name;
}

class QorLanguage : public QorAccessible, public testing::WithParamInterface<LanguageRow> {
protected:
    void SetUp() override {
        // The catalogues go in before the base class creates the spin edit, so the control sees
        // the language from its very first text.
        if (GetParam().german)
            InstallTranslations(QLocale(QLocale::German, QLocale::Germany));
        QorAccessible::SetUp();
    }
    void TearDown() override {
        QorAccessible::TearDown();
        // A translator left installed would turn the tests that follow German. These are children
        // of the application object, and each is removed from Qt before it is deleted.
        for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
            QCoreApplication::removeTranslator(translator);
            delete translator;
        }
    }

    QStringList ArrowNames() const {
        QStringList names;
        for (QAccessibleInterface* arrow : Arrows(*se))
            names << arrow->text(QAccessible::Name);
        names.sort();
        return names;
    }

    // The context menu's entries as their labels read, a disabled one in brackets.
    QStringList MenuEntries() const {
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  se->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(se, &request);
        // The event leaves the menu behind as a child of the spin edit. Taking it over here
        // deletes it at the end of the call, so the next call finds its own fresh menu and not
        // this one.
        std::unique_ptr<QMenu> menu(se->findChild<QMenu*>());
        QStringList entries;
        if (!menu)
            return entries;
        for (const QAction* action : menu->actions()) {
            // Qt writes the shortcut after a tab in the same text. Only the part before it is the
            // label.
            const QString label = action->text().section(u'\t', 0, 0);
            if (!action->isSeparator())
                entries << (action->isEnabled() ? label : u'(' + label + u')');
        }
        return entries;
    }
};

// Returns the source text itself when no installed catalogue translates it, which is the English
// case.
QString QtEntry(const char* source) {
    return QCoreApplication::translate("QLineEdit", source);
}

TEST_P(QorLanguage, NamesAndContextMenuReadTheUsersLanguage) {
    const LanguageRow& row = GetParam();
    // Names are collected once per orientation and sorted within it, which is why the expected
    // list has the vertical pair first.
    QStringList arrows = ArrowNames();
    se->SetUpDownOrientation(udHorizontal);
    arrows << ArrowNames();
    EXPECT_EQ(arrows, row.arrows);
    EXPECT_EQ(Of(FindControl<TSpeedButton>(*se))->text(QAccessible::Name), row.dropButton);

    // Proves that Qt's own catalogue was loaded. Without it QtEntry and the menu would both be
    // English and the comparisons below would pass for the German row as well.
    EXPECT_EQ(QtEntry("Cu&t") != QStringLiteral("Cu&t"), row.german);
    // Paste is enabled only with text on the clipboard. Selecting everything enables Cut, Copy and
    // Delete, and disables Select All, since nothing is left to select.
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    se->SelectAll();
    EXPECT_EQ(MenuEntries(),
              (QStringList{u'(' + QtEntry("&Undo") + u')', u'(' + QtEntry("&Redo") + u')',
                           QtEntry("Cu&t"), QtEntry("&Copy"), QtEntry("&Paste"), QtEntry("Delete"),
                           u'(' + QtEntry("Select All") + u')'}));
    // The entries that a locked editor refuses are found under every language.
    se->SetEditorEnabled(false);
    EXPECT_EQ(MenuEntries(),
              (QStringList{u'(' + QtEntry("&Undo") + u')', u'(' + QtEntry("&Redo") + u')',
                           u'(' + QtEntry("Cu&t") + u')', QtEntry("&Copy"),
                           u'(' + QtEntry("&Paste") + u')', u'(' + QtEntry("Delete") + u')',
                           u'(' + QtEntry("Select All") + u')'}));
}

INSTANTIATE_TEST_SUITE_P(
    SpinEdit, QorLanguage,
    testing::Values(LanguageRow{"English", false, {"Down", "Up", "Left", "Right"}, "Track bar"},
                    LanguageRow{"German",
                                true,
                                {"Nach oben", "Nach unten", "Nach links", "Nach rechts"},
                                "Schieberegler"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// A spin edit made while a screen reader listens: Qt asks for interfaces as soon as a widget
// sends its first event, before the spin edit's constructor has finished.
TEST(QorAccessibleLive, SpinEditMadeWhileAReaderListensIsStillASpinButton) {
    ASSERT_TRUE(SetAccessibilityActive(true));
    QAccessible::installUpdateHandler(RecordValueEvent);
    {
        // Its own block, so that the window and its controls are also destroyed while the
        // accessibility support is active and the handler installed.
        QWidget window;
        window.show();
        auto* se = new TQorSpinEdit(nullptr);
        se->SetParent(&window);
        se->SetBounds(10, 30, 75, 28);
        se->EditLabel()->SetCaption(QStringLiteral("Density"));
        // A child added to a window that already shows stays hidden until it is shown itself.
        se->SetVisible(true);
        // If Qt cached an interface while the constructor was still running, this returns that
        // same one, so the roles below would reveal an interface chosen for a half-built control.
        QAccessibleInterface* spin = Of(se);
        EXPECT_EQ(spin->role(), QAccessible::SpinBox);
        EXPECT_EQ(Of(FindControl<TQorGauge>(*se))->role(), QAccessible::Slider);
        QStringList arrows;
        for (QAccessibleInterface* arrow : Arrows(*se))
            arrows << arrow->text(QAccessible::Name);
        arrows.sort();
        EXPECT_EQ(arrows, (QStringList{QStringLiteral("Down"), QStringLiteral("Up")}));
    }
    QAccessible::installUpdateHandler(nullptr);
    SetAccessibilityActive(false);
}

} // namespace
