// The spin edit's body on a shown window: stepping by the up-down's arrows and the arrow keys,
// the typed-character filter, cut and paste, selection on entry, and freeing the children.

#include "controls/QorGauge.h"
#include "controls/QorSpinEdit.h"

#include "platform/runtime/NumberText.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/SpeedButton.h"
#include "platform/widgets/UpDown.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/PrintQString.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Texts = std::vector<QString>;

// A shown window with a spin edit of the main window's density box (range 1..8, Precision 0,
// no drop button) and a plain edit to move the focus to. Every OnChange is counted.
class Body : public testing::Test {
protected:
    // A fatal ASSERT here keeps gtest from running the test body, so tests may use `upDown` and
    // the active window without checking them again. The counting handler is installed after the
    // text and range are set, so those calls don't count.
    void SetUp() override {
        SetDecimalSeparator(u'.');
        window.resize(200, 100);
        other = new QLineEdit(&window);
        other->setGeometry(100, 30, 80, 24);
        se = new TQorSpinEdit(nullptr);
        se->SetParent(&window);
        se->SetBounds(10, 30, 75, 28);
        se->SetText("4");
        se->SetMaxValue(8);
        se->SetMinValue(1);
        se->SetPrecision(0);
        se->SetTrackBarEnabled(false);
        se->SetOnChange([this](TComponent*) { ++changes; });
        upDown = FindControl<TUpDown>(*se);
        ASSERT_NE(upDown, nullptr);
        window.show();
        window.activateWindow();
        // Qt gives keyboard focus only within the active window; without this wait the focus
        // checks could fail by chance.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts outside the spin edit, so that a Tab or a click in a test is a real
        // entry into it.
        other->setFocus();
    }
    // The separator is set through a free function, outside the fixture, so a changed one would
    // carry over into later tests.
    void TearDown() override { SetDecimalSeparator(FSeparator); }

    // The middle of the up arrow, or of the down one, in the window's coordinates.
    QPoint ArrowPoint(bool up) const {
        // The arrows stand one above the other: with an up-down 20 high, the points are at y 5 for
        // up and y 15 for down. They are worked out at every call, so a changed layout does no
        // harm.
        const QPoint inUpDown(upDown->width() / 2,
                              up ? upDown->height() / 4 : upDown->height() * 3 / 4);
        return upDown->mapTo(&window, inUpDown);
    }

    // A click through the window system, then the messages it posted, as the loop delivers
    // them before the next input.
    void Press(bool up) {
        // The click goes to the native window and not to the up-down itself, so Qt finds the
        // widget under the point and moves the focus as it would for a user.
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(up));
        QCoreApplication::processEvents();
    }

    // The key goes straight to the spin edit whether or not it has the focus, so a test that
    // depends on the focus must set it first.
    void Key(Qt::Key key) {
        QTest::keyClick(se, key);
        QCoreApplication::processEvents();
    }

    // The window is the Qt parent of the edits and deletes them with itself; the pointers below
    // own nothing.
    QWidget window;
    QLineEdit* other = nullptr;
    TQorSpinEdit* se = nullptr;
    TUpDown* upDown = nullptr;
    // Counts up until a test sets it back; `Steps` does so before each step.
    int changes = 0;

private:
    // Initialised when the fixture is constructed, thus before SetUp puts the point in place; it
    // holds whatever separator was in force before the test.
    QChar FSeparator = DecimalSeparator();
};

// --- Stepping -----------------------------------------------------------------------------

struct StepRow {
    // Becomes part of the gtest test name, so it holds only letters, digits and underscores and
    // differs from row to row.
    std::string name;
    // Runs after SetUp; nullptr leaves the edit at 4 in the range 1..8.
    std::function<void(TQorSpinEdit&)> setup;
    // '+' and '-': a click on the up or down arrow; 'U' and 'D': the Up or Down key.
    std::string steps;
    // `texts` and `fired` need one entry for each character of `steps`, since whole vectors are
    // compared.
    Texts texts;            // the text after each step
    // In the rows below a step that changes the text fires twice, and a step against a bound not
    // at all.
    std::vector<int> fired; // OnChange calls of each step
};

// gtest finds this by argument-dependent lookup and prints the row's name in its messages instead
// of the bytes of the struct.
void PrintTo(const StepRow& row, std::ostream* out) {
    *out << row.name;
}

class Steps : public Body, public testing::WithParamInterface<StepRow> {};

// Plays the row's steps one by one and records text, OnChange calls and up-down position after
// each, then compares whole sequences, so that a failure shows the full course of the steps.
TEST_P(Steps, StopOnTheBoundsAndResetTheUpDown) {
    const StepRow& row = GetParam();
    // The position is 1 only until the first step. After every step the test expects 50, also
    // after one that met a bound, so the up-down's position never stands for the edit's value.
    ASSERT_EQ(upDown->Position(), 1) << "as created";
    if (row.setup)
        row.setup(*se);
    // Filled by the loop and compared with the row at the end.
    Texts texts;
    std::vector<int> fired;
    std::vector<int> positions;
    for (const char step : row.steps) {
        // Drops the calls made by the setup or by the step before, so `changes` holds this step's
        // alone.
        changes = 0;
        if (step == 'U' || step == 'D') {
            // Only the keys need this. A click on an arrow has to bring the focus by itself, which
            // the last check of this test shows for the rows made of clicks alone.
            se->setFocus();
            Key(step == 'U' ? Qt::Key_Up : Qt::Key_Down);
        } else {
            Press(step == '+');
        }
        texts.push_back(se->Text());
        fired.push_back(changes);
        positions.push_back(upDown->Position());
    }
    EXPECT_EQ(texts, row.texts);
    EXPECT_EQ(fired, row.fired);
    EXPECT_EQ(positions, std::vector<int>(row.steps.size(), 50)) << "the up-down's own position";
    EXPECT_TRUE(se->hasFocus());
}

// Puts the edit on 0..10 in steps of 3, so that a step can overshoot: from 8 it would reach 11 and
// stops on 10, from 2 it would reach -1 and stops on 0, and from 7 it lands on 10 exactly. The
// range is set before the value, because 10 lies outside the fixture's 1..8.
void Increment3(TQorSpinEdit& se, double value) {
    se.SetPrecision(0);
    se.SetMinValue(0);
    se.SetMaxValue(10);
    se.SetIncrement(3);
    se.SetValue(value);
}

// Builds a row of sixty equal steps within 0..100. `increment` serves only the expected texts and
// isn't set on the edit, so it must agree with `step` and with the edit's own increment of 1.
// Sixty is more than the fifty steps that lie between the position 50 and either 0 or 100.
StepRow Repeated(const std::string& name, char step, double from, double increment) {
    StepRow row{name,
                [from](TQorSpinEdit& se) {
                    // The range is widened first, since the starting values 0 and 100 lie outside
                    // the fixture's 1..8.
                    se.SetMinValue(0);
                    se.SetMaxValue(100);
                    se.SetValue(from);
                },
                std::string(60, step),
                {},
                std::vector<int>(60, 2)};
    // Up from 0 this gives "1" to "60", down from 100 "99" to "40". Neither run meets a bound, so
    // two OnChange calls are right for all sixty steps.
    for (int i = 1; i <= 60; ++i)
        row.texts.push_back(QString::number(from + i * increment));
    return row;
}

// The rows with the editor disabled or read-only show that these locks stop typing but not
// stepping. From the text "4.5" one step up shows "6" and not "5.5", because Precision is 0.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Steps,
    testing::Values(
        StepRow{"up_from_4_to_8_and_on_it",
                nullptr,
                "+++++",
                {"5", "6", "7", "8", "8"},
                {2, 2, 2, 2, 0}},
        StepRow{"down_to_1_and_on_it", [](auto& se) { se.SetValue(2); }, "--", {"1", "1"}, {2, 0}},
        StepRow{"down_from_1_then_up", [](auto& se) { se.SetValue(1); }, "-+", {"1", "2"}, {0, 2}},
        StepRow{"increment_3_from_8_stops_on_10",
                [](auto& se) { Increment3(se, 8); },
                "+",
                {"10"},
                {2}},
        StepRow{"increment_3_from_7_stops_on_10",
                [](auto& se) { Increment3(se, 7); },
                "+",
                {"10"},
                {2}},
        StepRow{
            "increment_3_from_2_stops_on_0", [](auto& se) { Increment3(se, 2); }, "-", {"0"}, {2}},
        StepRow{"typed_4_5_steps_to_6", [](auto& se) { se.SetText("4.5"); }, "+", {"6"}, {2}},
        StepRow{"keys_step_both_ways",
                nullptr,
                "UUDDDDDD",
                {"5", "6", "5", "4", "3", "2", "1", "1"},
                {2, 2, 2, 2, 2, 2, 2, 0}},
        StepRow{"keys_step_with_the_editor_disabled",
                [](auto& se) { se.SetEditorEnabled(false); },
                "UD+",
                {"5", "4", "5"},
                {2, 2, 2}},
        StepRow{"keys_step_when_read_only",
                [](auto& se) { se.SetReadOnly(true); },
                "UUD-",
                {"5", "6", "5", "4"},
                {2, 2, 2, 2}},
        Repeated("sixty_presses_up", '+', 0, 1), Repeated("sixty_presses_down", '-', 100, -1),
        Repeated("sixty_up_keys", 'U', 0, 1)),
    [](const auto& info) { return info.param.name; });

// After the step, Value has to agree with the rounded text: 6, and not 5.5 behind a shown "6".
TEST_F(Body, StepReadsBackTheShownValue) {
    se->SetText("4.5");
    Press(true);
    EXPECT_EQ(se->Text(), "6");
    EXPECT_EQ(se->Value(), 6);
}

// Holds the mouse button down and lets the auto-repeat do the stepping. The values must follow one
// another without a gap, and go on after the fiftieth.
TEST_F(Body, HeldArrowKeepsSteppingUpPastFiftyRepeats) {
    se->SetMinValue(0);
    se->SetMaxValue(100);
    se->SetValue(0);
    Texts texts;
    // Takes the place of the counting handler. A step fires OnChange twice, so a text equal to the
    // last one is skipped and each step leaves one entry.
    se->SetOnChange([&](TComponent*) {
        if (texts.empty() || texts.back() != se->Text())
            texts.push_back(se->Text());
    });
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(true));
    // The wait runs the event loop, which delivers the repeats; 30 seconds is only the limit at
    // which the test gives up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return texts.size() >= 60; }, 30000));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(true));
    Texts expected;
    // Built from the number of texts seen and not from 60, because another repeat may come in
    // before the button is released.
    for (int i = 1; i <= static_cast<int>(texts.size()); ++i)
        expected.push_back(QString::number(i));
    EXPECT_EQ(texts, expected);
}

TEST_F(Body, StepWithAutoSelectSelectsAllText) {
    // Takes 4 to 5, back to 4 and on to 3, so the selection is checked after a change of direction
    // and after two equal steps.
    for (const bool up : {true, false, false}) {
        Press(up);
        EXPECT_EQ(se->SelLength(), se->Text().size()) << se->Text().toStdString();
        EXPECT_EQ(se->SelStart(), 0);
    }
    se->SetAutoSelect(false);
    // The selection left by the loop must not carry over, or the last check would see it instead
    // of what this step does.
    se->SetSelStart(0);
    Press(true);
    EXPECT_EQ(se->SelLength(), 0);
}

// --- Drawing --------------------------------------------------------------------------------

TEST_F(Body, TextStandsAboveTheGaugeAndThePanelCoversItsEnd) {
    // The maximum is raised so that twelve eights are within the range; the long text is meant to
    // run on to where the panel stands.
    se->SetMaxValue(1e12);
    se->SetText("888888888888");
    auto* panel = FindControl<TPanel>(*se);
    auto* gauge = FindControl<TQorGauge>(*se);
    ASSERT_TRUE(panel && gauge);
    const QImage look = se->grab().toImage();
    // Only pixels of exactly this colour count as text; blended edges of the glyphs are passed
    // over. Rows are visited from top to bottom, so the last match is the lowest, and columns from
    // the panel onwards are left out.
    const QRgb text = se->palette().color(QPalette::Text).rgb();
    int lowestTextRow = -1;
    for (int y = 0; y < look.height(); ++y)
        for (int x = 0; x < panel->x(); ++x)
            if (look.pixel(x, y) == text)
                lowestTextRow = y;
    // With no match the row stays -1, and the comparison with the gauge would hold without proving
    // anything.
    ASSERT_GE(lowestTextRow, 0) << "no text drawn";
    EXPECT_LT(lowestTextRow, gauge->y());
    // The panel's strip left of the up-down: a text drawn over it would show there.
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    for (int y = panel->y(); y < panel->y() + panel->height(); ++y)
        for (int x = panel->x(); x < panel->x() + 2; ++x)
            ASSERT_EQ(look.pixel(x, y), face) << x << ", " << y;
}

// --- Typing, cutting and pasting ------------------------------------------------------------

void Type(QWidget& widget, const QString& text) {
    // The key code says nothing, so the filter has to judge the character by the event's text
    // alone.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

// An input method hands over its text in one piece and without key events, so this reaches the
// edit by another way than `Type`.
void Commit(QWidget& widget, const QString& text) {
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&widget, &commit);
}

struct TypeRow {
    const char* name;
    std::function<void(QWidget&)> type;
    // The character goes in at the end, so one that is refused leaves "1" in both columns.
    QString editable; // the text after typing at the end of "1"
    QString locked;   // the same with EditorEnabled false
};

void PrintTo(const TypeRow& row, std::ostream* out) {
    *out << row.name;
}

class Typing : public Body, public testing::WithParamInterface<TypeRow> {};

// Runs each row twice on the same edit, first editable and then with EditorEnabled false, with the
// text set back to "1" in between.
TEST_P(Typing, PassesOnlyTheCharactersOfANumber) {
    for (const bool locked : {false, true}) {
        se->SetEditorEnabled(!locked);
        se->SetText("1");
        se->setFocus();
        // Puts the caret behind the "1"; if entry had left the text selected, the typed character
        // would replace it.
        se->SetSelStart(1);
        GetParam().type(*se);
        EXPECT_EQ(se->Text(), locked ? GetParam().locked : GetParam().editable)
            << (locked ? "locked" : "editable");
    }
}

// Returns a closure that holds its own copy of the text, because the rows are built long before
// the tests run them.
const auto Typed = [](const QString& text) {
    return [text](QWidget& widget) {
        Type(widget, text);
    };
};
const auto Committed = [](const QString& text) {
    return [text](QWidget& widget) {
        Commit(widget, text);
    };
};

// The filter looks at single characters and not at the whole text, so "1+" and "1-" get through. A
// digit of another script is refused although Unicode counts it as a digit. Of the committed text
// only 2 and 3 remain, which gives "123".
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Typing,
    testing::Values(
        TypeRow{"digit", Typed("5"), "15", "1"}, TypeRow{"letter", Typed("a"), "1", "1"},
        TypeRow{"capital_e", Typed("E"), "1", "1"},
        TypeRow{"other_separator", Typed(","), "1", "1"},
        TypeRow{"own_separator", Typed("."), "1.", "1"}, TypeRow{"plus", Typed("+"), "1+", "1"},
        TypeRow{"space", Typed(" "), "1 ", "1"}, TypeRow{"minus", Typed("-"), "1-", "1"},
        TypeRow{"non_ascii_letter", Typed(QStringLiteral("\u00e9")), "1", "1"},
        TypeRow{"digit_of_another_script", Typed(QStringLiteral("\u0665")), "1", "1"},
        TypeRow{"backspace", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Backspace); }, "", "1"},
        TypeRow{"input_method_commit_keeps_only_number_characters",
                Committed(QStringLiteral("2a\u00e93")), "123", "1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The keypad's decimal key types the decimal separator, whichever character the keyboard layout
// gives it: under a comma separator its "." was refused, and "2.5" typed on the keypad became
// 25. The main keyboard's "." and "," keep their rule.
TEST_F(Body, KeypadDecimalKeyTypesTheSeparator) {
    FindControl<TQorGauge>(*se)->SetVisible(false);
    // `key` and `text` are given apart, since the layout decides the text; the same key and text
    // appear with and without the keypad modifier, so only the modifier can explain a different
    // result.
    struct Row {
        const char* name;
        QChar separator;
        Qt::Key key;
        const char* text; // what the keyboard layout gives the key
        Qt::KeyboardModifiers modifiers;
        const char* typed; // the text after the key at the end of "2"
    };
    const std::vector<Row> rows{
        {"keypad point, comma separator", u',', Qt::Key_Period, ".", Qt::KeypadModifier, "2,"},
        {"keypad comma, comma separator", u',', Qt::Key_Comma, ",", Qt::KeypadModifier, "2,"},
        {"keypad comma, point separator", u'.', Qt::Key_Comma, ",", Qt::KeypadModifier, "2."},
        {"keypad point, point separator", u'.', Qt::Key_Period, ".", Qt::KeypadModifier, "2."},
        {"main point, comma separator", u',', Qt::Key_Period, ".", Qt::NoModifier, "2"},
        {"main comma, point separator", u'.', Qt::Key_Comma, ",", Qt::NoModifier, "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The separator changes from row to row, before the text is set; TearDown puts the earlier
        // one back.
        SetDecimalSeparator(row.separator);
        se->SetText("2");
        se->setFocus();
        se->SetSelStart(1);
        // Built by hand so that key, modifier and text are exactly those of the row.
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, QString::fromLatin1(row.text));
        QApplication::sendEvent(se, &press);
        QKeyEvent release(QEvent::KeyRelease, row.key, row.modifiers,
                          QString::fromLatin1(row.text));
        QApplication::sendEvent(se, &release);
        EXPECT_EQ(se->Text(), QString::fromLatin1(row.typed));
    }
}

// Triggers the entry of the edit's context menu whose text starts with `entry`, if it has one.
void ChooseFromMenu(TQorSpinEdit& se, const QString& entry) {
    // The menu must open without blocking, as it is looked up only after sendEvent has returned.
    QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10),
                              se.mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(&se, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "no context menu";
    // The entry's text may go on with a shortcut after its label, hence the comparison of the
    // start. A disabled entry isn't triggered, as a user couldn't choose it either.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(entry) && action->isEnabled())
            action->trigger();
    // A menu left open could be taken for the new one in the next round of the test.
    menu->close();
}

// Drops text dragged from elsewhere behind the edit's text.
void DropText(TQorSpinEdit& se, const QString& text) {
    // The drag events only point to the data, so it has to live until both have been delivered.
    QMimeData data;
    data.setText(text);
    // Halfway across the edit and a third of the way down lies right of a short text such as
    // "123", so the dropped text goes to its end.
    const QPointF behindTheText(se.width() / 2.0, se.height() / 3.0);
    QDragEnterEvent enter(behindTheText.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&se, &enter);
    QDropEvent drop(behindTheText, Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&se, &drop);
}

struct ClipboardRow {
    const char* name;
    std::function<void(TQorSpinEdit&)> ask;
    QString editable; // the text afterwards on "123" with "2" selected and "9" to paste
    // True if the selected "2" should replace the "9" on the clipboard.
    bool cuts;
};

void PrintTo(const ClipboardRow& row, std::ostream* out) {
    *out << row.name;
}

class Clipboard : public Body, public testing::WithParamInterface<ClipboardRow> {};

// Tries one action under each lock. The text shows whether the edit changed and the clipboard
// whether anything was cut; with a lock on, a cut must not even copy.
TEST_P(Clipboard, WorksOnlyWhenEditable) {
    struct Lock {
        const char* name;
        bool editorEnabled, readOnly;
    };
    // Each lock is on by itself, so that neither can hide a failure of the other.
    for (const Lock lock : {Lock{"editable", true, false}, Lock{"editor disabled", false, false},
                            Lock{"read-only", true, true}}) {
        // The results 193 and 1237 lie far beyond the fixture's maximum of 8.
        se->SetMaxValue(10000);
        se->SetText("123");
        se->SetEditorEnabled(lock.editorEnabled);
        se->SetReadOnly(lock.readOnly);
        se->setFocus();
        // Selects the "2" of "123": cutting leaves "13", pasting "9" over it gives "193".
        se->setSelection(1, 1);
        QApplication::clipboard()->setText("9");
        GetParam().ask(*se);
        const bool editable = lock.editorEnabled && !lock.readOnly;
        EXPECT_EQ(se->Text(), editable ? GetParam().editable : QString("123")) << lock.name;
        const bool cut = editable && GetParam().cuts;
        EXPECT_EQ(QApplication::clipboard()->text(), cut ? "2" : "9") << lock.name;
    }
}

const auto Keys = [](QKeySequence keys) {
    return [keys](TQorSpinEdit& se) {
        QTest::keySequence(&se, keys);
    };
};

// The labels are translated when the test runs, by the same QLineEdit context as the menu's, so
// they match in any language. The drop brings its own "7" and inserts it without touching the
// selection, so the clipboard keeps its "9".
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, Clipboard,
    testing::Values(
        ClipboardRow{"ctrl_x", Keys(QKeySequence(Qt::CTRL | Qt::Key_X)), "13", true},
        ClipboardRow{"shift_delete", Keys(QKeySequence(Qt::SHIFT | Qt::Key_Delete)), "13", true},
        ClipboardRow{"ctrl_v", Keys(QKeySequence(Qt::CTRL | Qt::Key_V)), "193", false},
        ClipboardRow{"shift_insert", Keys(QKeySequence(Qt::SHIFT | Qt::Key_Insert)), "193", false},
        ClipboardRow{"menu_cut", [](auto& se) { ChooseFromMenu(se, QLineEdit::tr("Cu&t")); }, "13",
                     true},
        ClipboardRow{"menu_paste", [](auto& se) { ChooseFromMenu(se, QLineEdit::tr("&Paste")); },
                     "193", false},
        ClipboardRow{"drop", [](auto& se) { DropText(se, "7"); }, "1237", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Pasting isn't held to the typed-character filter. The order of the checks matters: the first
// read of the text leaves "abc" alone, while reading Value gives the minimum and writes it back as
// "1".
TEST_F(Body, PastedLettersAreTakenAndReadAsTheMinimum) {
    se->setFocus();
    se->SelectAll();
    QApplication::clipboard()->setText("abc");
    QTest::keySequence(se, QKeySequence(Qt::CTRL | Qt::Key_V));
    EXPECT_EQ(se->Text(), "abc");
    EXPECT_EQ(se->Value(), 1);
    EXPECT_EQ(se->Text(), "1");
}

// The shown gauge repaints at every change of the text, but its read writes nothing: what the
// user typed stays until the edit ends, and then becomes what a read of Value makes of it.
enum class EditEnd { Enter, KeypadEnter, FocusLeaves, DownKey, DownArrow, PositionRead };

// `typed` replaces the whole text, `end` is the one event that ends the edit, and `ended` is the
// text expected after it.
struct EditEndRow {
    const char* name;
    QString typed;
    EditEnd end;
    QString ended;
};

void PrintTo(const EditEndRow& row, std::ostream* out) {
    *out << row.name;
}

class EditEnds : public Body, public testing::WithParamInterface<EditEndRow> {};

// Types the row's characters over the selected text and checks that they stand unchanged, then
// ends the edit in the row's way.
TEST_P(EditEnds, RepairTheTypedTextOnlyThen) {
    const EditEndRow& row = GetParam();
    se->setFocus();
    se->SelectAll();
    for (const QChar c : row.typed)
        Type(*se, c);
    // Lets a pending repaint of the gauge run before the check, so that a write made while
    // painting would show.
    QCoreApplication::processEvents();
    EXPECT_EQ(se->Text(), row.typed) << "while typing";
    switch (row.end) {
    case EditEnd::Enter:
        Key(Qt::Key_Return);
        break;
    case EditEnd::KeypadEnter:
        Key(Qt::Key_Enter);
        break;
    case EditEnd::FocusLeaves:
        other->setFocus(Qt::TabFocusReason);
        break;
    case EditEnd::DownKey:
        Key(Qt::Key_Down);
        break;
    case EditEnd::DownArrow:
        Press(false);
        break;
    case EditEnd::PositionRead:
        // Here the program ends the edit by its read alone, without an event; the text is checked
        // afterwards as for the others.
        EXPECT_EQ(se->Position(), row.ended.toInt());
        break;
    }
    EXPECT_EQ(se->Text(), row.ended);
}

// "1.2." passes the filter character by character but is no number, so it becomes the minimum.
// "007" reads as 7, which is in range, so the text stays as typed.
INSTANTIATE_TEST_SUITE_P(
    SpinEdit, EditEnds,
    testing::Values(
        EditEndRow{"beyond_the_range_on_enter", "45", EditEnd::Enter, "8"},
        EditEndRow{"beyond_the_range_on_the_keypad_enter", "45", EditEnd::KeypadEnter, "8"},
        EditEndRow{"beyond_the_range_when_the_focus_leaves", "45", EditEnd::FocusLeaves, "8"},
        EditEndRow{"below_the_range_on_enter", "0", EditEnd::Enter, "1"},
        EditEndRow{"not_a_number_when_the_focus_leaves", "1.2.", EditEnd::FocusLeaves, "1"},
        EditEndRow{"beyond_the_range_read_by_the_program", "45", EditEnd::PositionRead, "8"},
        // A step starts from the repaired value: 8, then one down.
        EditEndRow{"beyond_the_range_then_the_down_key", "45", EditEnd::DownKey, "7"},
        EditEndRow{"beyond_the_range_then_the_down_arrow", "45", EditEnd::DownArrow, "7"},
        EditEndRow{"in_range_stays_as_typed", "007", EditEnd::Enter, "007"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same repair as for typed text, for text that came past the filter. Only Text is read before
// the focus leaves, since a read of Value would repair it too early.
TEST_F(Body, PastedLettersStayUntilTheFocusLeaves) {
    se->setFocus();
    se->SelectAll();
    QApplication::clipboard()->setText("abc");
    QTest::keySequence(se, QKeySequence(Qt::CTRL | Qt::Key_V));
    QCoreApplication::processEvents();
    EXPECT_EQ(se->Text(), "abc");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(se->Text(), "1");
}

// --- Focus entry ----------------------------------------------------------------------------

TEST_F(Body, TabEntrySelectsAllAndAClickInTheTextDoesNot) {
    se->SetMaxValue(9999);
    se->SetText("1234");
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(se->hasFocus());
    EXPECT_EQ(se->SelLength(), 4);

    // The focus has to leave first, or the click would not be an entry into the edit.
    other->setFocus();
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, se->mapTo(&window, QPoint(6, 8)));
    ASSERT_TRUE(se->hasFocus());
    EXPECT_EQ(se->SelLength(), 0);
}

// --- Events of the base edit ---------------------------------------------------------------

TEST_F(Body, BaseEventsFireFromTheSpinEditsHandling) {
    // Handlers of all four events write to one log, so their order is checked as well as their
    // number.
    std::vector<std::string> log;
    se->SetOnEnter([&](TComponent* sender) { log.push_back(sender == se ? "enter" : "?"); });
    se->SetOnExit([&](TComponent* sender) { log.push_back(sender == se ? "exit" : "?"); });
    se->SetOnKeyDown(
        [&](TComponent*, int& key, TShiftState) { log.push_back("down " + std::to_string(key)); });
    // A character that the filter refuses arrives here as a null one.
    se->SetOnKeyPress([&](TComponent*, QChar& key) {
        log.push_back("press " +
                      (key.isNull() ? std::string("refused") : QString(key).toStdString()));
    });
    QTest::keyClick(other, Qt::Key_Tab);
    // Undoes the selection that the Tab entry made.
    se->SetSelStart(1);
    QTest::keyClick(se, Qt::Key_Up);
    Type(*se, "a");
    Commit(*se, "3b");
    se->SetEditorEnabled(false);
    QTest::keyClick(se, Qt::Key_5);
    QTest::keyClick(se, Qt::Key_Tab);
    // The Up key arrives in OnKeyDown as 0, already used up by the step. The commit "3b" brings
    // one key press for each character but no key down. After the lock, the 5 and the Tab together
    // leave a single "down 0" and no press before the exit.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "enter", "down 0", "down " + std::to_string(Qt::Key_unknown),
                       "press refused", "press 3", "press refused", "down 0", "exit"}));
    // The step left all of "5" selected, so the commit replaced it.
    EXPECT_EQ(se->Text(), "3");
}

// --- Freeing --------------------------------------------------------------------------------

TEST(SpinEditChildren, AreFreedOnceEachWithTheSpinEdit) {
    auto* se = new TQorSpinEdit(nullptr);
    std::vector<QPointer<QObject>> children;
    std::vector<int> freed;
    // The search is recursive, so children of the children are counted too.
    for (QObject* child : se->findChildren<QObject*>()) {
        const auto index = children.size();
        children.emplace_back(child);
        freed.push_back(0);
        // Captures the index and not the element, because `freed` may move its elements as it
        // grows.
        QObject::connect(child, &QObject::destroyed, [&freed, index] { ++freed[index]; });
    }
    // These four make sure the list isn't empty; without children both checks at the end would
    // hold trivially.
    ASSERT_NE(FindControl<TPanel>(*se), nullptr);
    ASSERT_NE(FindControl<TUpDown>(*se), nullptr);
    ASSERT_NE(FindControl<TSpeedButton>(*se), nullptr);
    ASSERT_NE(FindControl<TQorGauge>(*se), nullptr);
    // The edit has no parent here, so the test has to delete it. A child still at 0 afterwards
    // would have outlived it.
    delete se;
    EXPECT_EQ(freed, std::vector<int>(children.size(), 1));
    for (const QPointer<QObject>& child : children)
        EXPECT_TRUE(child.isNull());
}

} // namespace
