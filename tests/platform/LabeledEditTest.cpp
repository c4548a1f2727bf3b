// Mouse input goes through the window, as a real press does, so that it moves the focus first.
// Only this file of its test binary may define it (see tests/platform/CMakeLists.txt).
#define QTEST_QPA_MOUSE_HANDLING

#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/EditMenu.h"
#include "platform/widgets/Panel.h"
#include "tests/WidgetProbes.h"
#include "tests/platform/PrintQString.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Texts = std::vector<QString>;
using Events = std::vector<std::string>;

// Records the text at every Change and every control-level focus entry and exit, and whether
// an entry came with the left button held on the edit.
class ProbeEdit : public TLabeledEdit {
public:
    using TLabeledEdit::TLabeledEdit;
    Texts changes;
    Events focus;

protected:
    void Change() override {
        changes.push_back(Text());
        TLabeledEdit::Change();
    }
    void CMEnter() override {
        focus.push_back(LButtonDown() ? "enter by a press" : "enter");
        TLabeledEdit::CMEnter();
    }
    void CMExit() override {
        focus.push_back("exit");
        TLabeledEdit::CMExit();
    }
};

void Paste(ProbeEdit& edit, const QString& clip) {
    QGuiApplication::clipboard()->setText(clip);
    edit.paste();
}

struct ChangeRow {
    const char* name;
    QString initial;
    std::function<void(ProbeEdit&)> action;
    Texts expected;
};

void PrintTo(const ChangeRow& row, std::ostream* os) {
    *os << row.name;
}

class ChangeRuns : public testing::TestWithParam<ChangeRow> {};

// The edit is never shown: Change must run before any window exists.
TEST_P(ChangeRuns, OncePerActualChangeOfTheText) {
    const ChangeRow& row = GetParam();
    ProbeEdit edit(nullptr);
    edit.SetText(row.initial);
    edit.changes.clear();
    row.action(edit);
    EXPECT_EQ(edit.changes, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    LabeledEdit, ChangeRuns,
    testing::Values(
        ChangeRow{"set_equal_text", "4", [](ProbeEdit& e) { e.SetText("4"); }, {}},
        ChangeRow{"set_other_text", "4", [](ProbeEdit& e) { e.SetText("5"); }, {"5"}},
        ChangeRow{"set_empty_text", "4", [](ProbeEdit& e) { e.SetText(""); }, {""}},
        ChangeRow{"typing", "", [](ProbeEdit& e) { QTest::keyClicks(&e, "12"); }, {"1", "12"}},
        ChangeRow{"typing_over_the_same_selected_character",
                  "4",
                  [](ProbeEdit& e) {
                      e.SelectAll();
                      QTest::keyClicks(&e, "4");
                  },
                  {}},
        ChangeRow{
            "backspace", "45", [](ProbeEdit& e) { QTest::keyClick(&e, Qt::Key_Backspace); }, {"4"}},
        ChangeRow{"backspace_at_the_start",
                  "45",
                  [](ProbeEdit& e) {
                      e.SetSelStart(0);
                      QTest::keyClick(&e, Qt::Key_Backspace);
                  },
                  {}},
        ChangeRow{"undo_of_typing",
                  "4",
                  [](ProbeEdit& e) {
                      QTest::keyClicks(&e, "5");
                      e.undo();
                  },
                  {"45", "4"}},
        ChangeRow{"undo_of_typing_over_the_same_character",
                  "4",
                  [](ProbeEdit& e) {
                      e.SelectAll();
                      QTest::keyClicks(&e, "4");
                      e.undo();
                  },
                  {}},
        ChangeRow{"paste", "4", [](ProbeEdit& e) { Paste(e, "7"); }, {"47"}},
        ChangeRow{"paste_of_the_same_text_over_it",
                  "4",
                  [](ProbeEdit& e) {
                      e.SelectAll();
                      Paste(e, "4");
                  },
                  {}},
        ChangeRow{"cut_of_a_selection",
                  "45",
                  [](ProbeEdit& e) {
                      e.SelectAll();
                      e.cut();
                  },
                  {""}},
        ChangeRow{"cut_without_selection", "45", [](ProbeEdit& e) { e.cut(); }, {}},
        ChangeRow{"insert_of_nothing", "", [](ProbeEdit& e) { e.insert(""); }, {}}),
    [](const testing::TestParamInfo<ChangeRow>& info) { return std::string(info.param.name); });

TEST(LabeledEdit, OnChangeGetsTheEditAndStaysSilentWhileLoading) {
    ProbeEdit edit(nullptr);
    std::vector<TComponent*> senders;
    edit.SetOnChange([&](TComponent* sender) { senders.push_back(sender); });
    edit.SetText("a");
    edit.BeginLoading();
    edit.SetText("b");
    edit.EndLoading();
    edit.SetText("c");
    EXPECT_EQ(edit.changes, (Texts{"a", "b", "c"}));
    EXPECT_EQ(senders, (std::vector<TComponent*>{&edit, &edit}));
}

// The exception passes to the caller of SetText once QLineEdit has finished the edit, and the
// edit goes on working afterwards.
TEST(LabeledEdit, ExceptionFromOnChangeReachesTheCallerOfSetText) {
    ProbeEdit edit(nullptr);
    int caretMoves = 0; // QLineEdit reports the caret only after the text change
    QObject::connect(&edit, &QLineEdit::cursorPositionChanged, [&] { ++caretMoves; });
    edit.SetOnChange([](TComponent*) { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(edit.SetText("a"), std::runtime_error);
    EXPECT_EQ(edit.Text(), "a");
    EXPECT_EQ(caretMoves, 1);
    edit.SetOnChange(nullptr);
    edit.SetText("b");
    EXPECT_EQ(edit.changes, (Texts{"a", "b"}));
}

TEST(LabeledEdit, SelectionIsReadFromItsStart) {
    ProbeEdit edit(nullptr);
    edit.SetText("12345");
    edit.setSelection(4, -3); // selected from right to left: caret at 1
    EXPECT_EQ(edit.SelStart(), 1);
    EXPECT_EQ(edit.SelLength(), 3);
    edit.SetSelStart(2);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 0);
    edit.SetSelLength(2);
    EXPECT_EQ(edit.selectedText(), "34");
    edit.SelectAll();
    EXPECT_EQ(edit.SelStart(), 0);
    EXPECT_EQ(edit.SelLength(), 5);
}

TEST(LabeledEdit, LabelStandsAboveTheEditOnTheSameParent) {
    QWidget form;
    auto* edit = new ProbeEdit(nullptr);
    TBoundLabel* label = edit->EditLabel();
    label->SetCaption("Density");
    EXPECT_EQ(label->Caption(), "Density");
    edit->SetParent(&form);
    edit->SetBounds(518, 56, 75, 28);
    label->SetBounds(0, 0, 36, 13);
    EXPECT_EQ(label->parentWidget(), &form);
    EXPECT_EQ(label->geometry(), QRect(518, 40, 36, 13));

    edit->SetBounds(10, 100, 75, 28);
    EXPECT_EQ(label->geometry(), QRect(10, 84, 36, 13));

    // Moves that bypass SetBounds, as a Qt layout makes them, reach the label as well.
    form.show();
    edit->move(20, 200);
    EXPECT_EQ(label->geometry(), QRect(20, 184, 36, 13));
    EXPECT_TRUE(label->isVisible());

    QWidget other;
    edit->setParent(&other);
    EXPECT_EQ(label->parentWidget(), &other);

    delete edit;
    EXPECT_TRUE(other.findChildren<TBoundLabel*>().isEmpty());
}

// The label is its caption's size, and stands on the form only while it has a caption and its
// edit shows; the clicks above the edit reach what stands there.
TEST(LabeledEdit, LabelShowsOnlyItsCaptionAndOnlyWithIt) {
    QWidget form;
    form.resize(300, 200);
    auto* above = new QLineEdit(&form);
    above->setGeometry(10, 10, 120, 24);
    auto* edit = new ProbeEdit(nullptr);
    edit->SetParent(&form);
    edit->SetBounds(10, 60, 75, 28);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TBoundLabel* label = edit->EditLabel();
    EXPECT_FALSE(label->isVisible());
    EXPECT_LE(label->width(), label->sizeHint().width());
    EXPECT_LE(label->height(), label->sizeHint().height());
    EXPECT_EQ(form.childAt(20, 20), above);

    label->SetCaption("Density");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_EQ(label->pos(), QPoint(10, 60 - label->height() - TLabeledEdit::LabelSpacing));
    EXPECT_EQ(form.childAt(20, 20), above);

    edit->SetVisible(false);
    EXPECT_FALSE(label->isVisible());
    edit->SetVisible(true);
    EXPECT_TRUE(label->isVisible());
    label->SetCaption("");
    EXPECT_FALSE(label->isVisible());
}

// Whichever of the two siblings the parent frees first, each is freed exactly once.
TEST(LabeledEdit, ParentFreesEditAndLabelInEitherOrder) {
    for (const bool editRaised : {false, true}) {
        auto* form = new QWidget;
        auto* edit = new ProbeEdit(nullptr);
        edit->SetParent(form);
        if (editRaised)
            edit->raise(); // the label now comes first among the form's children
        const QPointer<QWidget> editAlive(edit);
        const QPointer<QWidget> labelAlive(edit->EditLabel());
        delete form;
        EXPECT_TRUE(editAlive.isNull());
        EXPECT_TRUE(labelAlive.isNull());
    }
}

class FocusedEdit : public testing::Test {
protected:
    void SetUp() override {
        other = new QLineEdit(&window);
        edit = new ProbeEdit(nullptr);
        edit->SetParent(&window);
        edit->SetBounds(0, 40, 75, 28);
        edit->SetText("1234");
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus(Qt::TabFocusReason);
        edit->focus.clear();
    }

    QWidget window;
    QLineEdit* other = nullptr;
    ProbeEdit* edit = nullptr;
};

TEST_F(FocusedEdit, AutoSelectDecidesTheSelectionOnKeyboardEntry) {
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->SelLength(), 4);
    other->setFocus(Qt::TabFocusReason);
    edit->SetAutoSelect(false);
    edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->focus, (Events{"enter", "exit", "enter"}));
}

// A child control that keeps the presses on it, as the up-down does.
class PressedChild : public TPanel {
public:
    using TPanel::TPanel;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// A press in the text enters with the caret where the press put it; a press on a child control
// that takes no focus of its own enters the edit too, but not by a press on the edit itself.
TEST_F(FocusedEdit, AutoSelectLeavesAnEntryByAPressInTheTextAlone) {
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(8, 10));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->SelLength(), 0);

    other->setFocus(Qt::TabFocusReason);
    auto* child = new PressedChild(nullptr);
    child->SetParent(edit);
    child->SetBounds(52, 0, 19, 19);
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->SelLength(), 4);
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(5, 5));
    // The edit knows of the press on itself already when the focus enters.
    EXPECT_EQ(edit->focus, (Events{"enter by a press", "exit", "enter"}));
}

TEST_F(FocusedEdit, SwitchingWindowsNeitherEntersNorExits) {
    edit->setFocus(Qt::TabFocusReason);
    QWidget second;
    second.show();
    second.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(edit->hasFocus());
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->focus, (Events{"enter", "exit"}));
}

} // namespace

namespace {

// Drops "x" as it is typed, swallows F2 and refuses every paste.
class FilterEdit : public TLabeledEdit {
public:
    using TLabeledEdit::TLabeledEdit;
    std::vector<int> keys;

protected:
    void KeyDown(int& key, TShiftState shift) override {
        keys.push_back(key);
        if (key == Qt::Key_F2)
            key = 0;
        TLabeledEdit::KeyDown(key, shift);
    }
    void KeyPress(QChar& key) override {
        if (key == u'x')
            key = QChar();
    }
    void WMPaste() override {}
};

TEST(LabeledEdit, TypedKeysPassKeyDownThenKeyPressAndPastesPassWMPaste) {
    FilterEdit edit(nullptr);
    QTest::keyClicks(&edit, "1x2");
    EXPECT_EQ(edit.Text(), "12");
    EXPECT_EQ(edit.keys, (std::vector<int>{Qt::Key_1, Qt::Key_X, Qt::Key_2}));

    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_F2);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.Text(), "");

    edit.SetText("12");
    QGuiApplication::clipboard()->setText("99");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "12");
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit.Text(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12");
}

} // namespace

namespace {

QImage Shown(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of the text: red on the white base, apart from the style's grey and blue frame.
bool IsText(QRgb pixel) {
    return qRed(pixel) - qGreen(pixel) > 60;
}

QRect TextInk(const QImage& image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsText(image.pixel(x, y)))
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// A 75 x 28 edit, the density box's size, shown on a form with red text on white.
class ClientArea : public testing::Test {
protected:
    void SetUp() override {
        edit = new TLabeledEdit(nullptr);
        edit->SetParent(&form);
        edit->SetBounds(10, 20, 75, 28);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::red);
        edit->setPalette(palette);
        form.resize(100, 60);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // A plain green child of the edit at client bounds.
    TPanel* AddChild(int left, int top, int width, int height) {
        auto* child = new TPanel(nullptr);
        child->SetBevelOuter(bvNone);
        child->SetColor(RGBToColor(0, 200, 0));
        child->SetParent(edit);
        child->SetBounds(left, top, width, height);
        return child;
    }

    QWidget form;
    TLabeledEdit* edit = nullptr;
};

TEST_F(ClientArea, IsTheBoundsLessTheTwoPixelBorder) {
    EXPECT_EQ(edit->ClientWidth(), 71);
    EXPECT_EQ(edit->ClientHeight(), 24);
    EXPECT_EQ(edit->contentsRect(), QRect(2, 2, 71, 24));
    edit->SetBounds(10, 20, 40, 50);
    EXPECT_EQ(edit->ClientWidth(), 36);
    EXPECT_EQ(edit->ClientHeight(), 46);

    const TPanel* panel = AddChild(52, 0, 19, 19);
    EXPECT_EQ(panel->geometry(), QRect(54, 2, 19, 19));
    EXPECT_EQ(panel->Left(), 52);
    EXPECT_EQ(panel->Top(), 0);
}

// The text is drawn from the top of the client area, and it reaches both of its sides but never
// the border: a long run of underscores, with the caret at its front and at its end.
TEST_F(ClientArea, TextStandsAtTheTopAndFillsTheWholeClientArea) {
    edit->SetText("8");
    const QFontMetrics metrics(edit->font());
    const int inkTopBelowLineTop = metrics.ascent() + metrics.boundingRect(u'8').top();
    // QLineEdit keeps one pixel above its line.
    EXPECT_NEAR(TextInk(Shown(*edit)).top(), 2 + 1 + inkTopBelowLineTop, 1);

    edit->SetText(QString(40, u'_'));
    edit->SetSelStart(0);
    EXPECT_EQ(TextInk(Shown(*edit)).right(), 72);
    edit->SetSelStart(40);
    EXPECT_EQ(TextInk(Shown(*edit)).left(), 2);
}

TEST_F(ClientArea, ChildrenAreClippedToIt) {
    const QRgb green = qRgb(0, 200, 0);
    // The gauge's seat: its last row, at client y 24, lies in the border.
    TPanel* gauge = AddChild(0, 18, 71, 7);
    // Reaching past the right end of the client area.
    AddChild(60, 2, 30, 5);
    QImage shown = Shown(*edit);
    EXPECT_EQ(shown.pixel(2, 20), green);
    EXPECT_EQ(shown.pixel(72, 25), green);
    EXPECT_NE(shown.pixel(2, 26), green);
    EXPECT_NE(shown.pixel(40, 26), green);
    EXPECT_EQ(shown.pixel(72, 4), green);
    EXPECT_NE(shown.pixel(73, 4), green);
    EXPECT_NE(shown.pixel(74, 4), green);

    // The clip follows the child's moves and the edit's own size.
    gauge->SetBounds(0, 0, 71, 7);
    shown = Shown(*edit);
    EXPECT_EQ(shown.pixel(40, 8), green);
    EXPECT_NE(shown.pixel(40, 25), green);
    edit->SetBounds(10, 20, 75, 12);
    gauge->SetBounds(0, 4, 71, 7);
    shown = Shown(*edit);
    EXPECT_EQ(shown.pixel(40, 9), green);
    EXPECT_NE(shown.pixel(40, 10), green);
    edit->SetBounds(10, 20, 75, 28);
    shown = Shown(*edit);
    EXPECT_EQ(shown.pixel(40, 12), green);

    // Entirely outside the client area, none of it shows.
    gauge->SetBounds(0, 25, 71, 7);
    shown = Shown(*edit);
    EXPECT_NE(shown.pixel(40, 27), green);
}

} // namespace

namespace {

// Records every event of the edit in the order they fire.
struct EventLog {
    explicit EventLog(TLabeledEdit& edit) {
        edit.SetOnEnter([this, &edit](TComponent* sender) {
            Add(sender, "enter, selected " + std::to_string(edit.SelLength()));
        });
        edit.SetOnExit([this](TComponent* sender) { Add(sender, "exit"); });
        edit.SetOnKeyDown([this](TComponent* sender, int& key, TShiftState) {
            Add(sender, "key down " + std::to_string(key));
        });
        edit.SetOnKeyPress([this](TComponent* sender, QChar& key) {
            Add(sender, "key press " + QString(key).toStdString());
        });
        edit.SetOnKeyUp([this](TComponent* sender, int& key, TShiftState) {
            Add(sender, "key up " + std::to_string(key));
        });
        edit.SetOnClick([this](TComponent* sender) { Add(sender, "click"); });
        edit.SetOnDblClick([this](TComponent* sender) { Add(sender, "double click"); });
        edit.SetOnMouseDown([this](TComponent* sender, Qt::MouseButton button, TShiftState shift,
                                   int x,
                                   int y) { AddMouse(sender, "down", button, shift, x, y); });
        edit.SetOnMouseUp([this](TComponent* sender, Qt::MouseButton button, TShiftState shift,
                                 int x, int y) { AddMouse(sender, "up", button, shift, x, y); });
        edit.SetOnMouseMove([this](TComponent* sender, TShiftState shift, int x, int y) {
            AddMouse(sender, "move", Qt::NoButton, shift, x, y);
        });
        expectedSender = &edit;
    }

    void Add(TComponent* sender, const std::string& entry) {
        events.push_back(sender == expectedSender ? entry : entry + " from another sender");
    }
    void AddMouse(TComponent* sender, const char* what, Qt::MouseButton button, TShiftState shift,
                  int x, int y) {
        std::string entry = std::string("mouse ") + what;
        if (button != Qt::NoButton)
            entry += button == Qt::LeftButton ? " left" : " middle";
        if (shift & Qt::ShiftModifier)
            entry += " shift";
        Add(sender, entry + " at " + std::to_string(x) + "," + std::to_string(y));
    }

    TComponent* expectedSender = nullptr;
    Events events;
};

TEST_F(FocusedEdit, EventsFireFromTheEditsOwnHandlingInOrder) {
    EventLog log(*edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClick(edit, Qt::Key_5);
    QTest::keyClick(edit, Qt::Key_Backspace);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(log.events, (Events{"enter, selected 4", "key down 53", "key press 5", "key up 53",
                                  "key down 16777219", "key press \b", "key up 16777219", "exit"}));
    EXPECT_EQ(edit->Text(), "");

    // Mouse positions are in client coordinates, two pixels in from the widget's. QTest moves
    // the mouse to where it presses first.
    log.events.clear();
    QTest::mouseClick(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 7));
    QTest::mouseMove(edit, QPoint(20, 9));
    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(2, 2));
    EXPECT_EQ(
        log.events,
        (Events{"mouse move shift at 10,5", "enter, selected 0", "mouse down left shift at 10,5",
                "click", "mouse up left shift at 10,5", "mouse move at 18,7", "mouse move at 0,0",
                "mouse down middle at 0,0", "mouse up middle at 0,0"}));

    // The second press of a double click is the double click; its release is no click.
    log.events.clear();
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(12, 7));
    EXPECT_EQ(log.events, (Events{"mouse move at 10,5", "mouse down left at 10,5", "click",
                                  "mouse up left at 10,5", "double click",
                                  "mouse down left at 10,5", "mouse up left at 10,5"}));
}

// Hooks that do not call the base keep their events from firing, and a key swallowed at its
// release does not reach the edit.
class SilentEdit : public TLabeledEdit {
public:
    using TLabeledEdit::TLabeledEdit;

protected:
    void KeyDown(int& /*key*/, TShiftState /*shift*/) override {}
    void KeyPress(QChar& /*key*/) override {}
    void KeyUp(int& key, TShiftState /*shift*/) override { key = 0; }
    void CMEnter() override {}
    void CMExit() override {}
};

TEST(LabeledEdit, EventsFireOnlyWhereTheBaseHandlingRuns) {
    QWidget window;
    auto* edit = new SilentEdit(nullptr);
    edit->SetParent(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EventLog log(*edit);
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, "12");
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(edit->Text(), "12");
    EXPECT_EQ(log.events, Events{});
}

TEST(LabeledEdit, ColorIsTheBaseAndASystemColourFollowsThePalette) {
    TLabeledEdit edit(nullptr);
    EXPECT_EQ(edit.Color(), clWindow);
    edit.SetColor(clOlive);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(128, 128, 0));

    edit.SetColor(clBtnFace);
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Button, QColor(200, 10, 20));
    // Outside its event loop Qt tells no widget of a new palette: send what a running
    // application sends.
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QApplication::setPalette(changed);
    QApplication::sendEvent(&edit, &paletteChange);
    const QColor followed = edit.palette().color(QPalette::Base);
    QApplication::setPalette(before);
    QApplication::sendEvent(&edit, &paletteChange);
    EXPECT_EQ(followed, QColor(200, 10, 20));
    EXPECT_EQ(edit.palette().color(QPalette::Base), before.color(QPalette::Button));
}

} // namespace

namespace {

// Records every cut and paste it is asked for, and refuses them while locked.
class LockEdit : public TLabeledEdit {
public:
    using TLabeledEdit::TLabeledEdit;
    bool locked = false;
    Events asked;

    // A paste the program asks for, not the user.
    void Paste() { WMPaste(); }

protected:
    void WMCut() override {
        asked.push_back("cut");
        if (!locked)
            TLabeledEdit::WMCut();
    }
    void WMPaste() override {
        asked.push_back("paste");
        if (!locked)
            TLabeledEdit::WMPaste();
    }
};

// Picks an entry of the edit's context menu, as opened from the keyboard.
void PickFromMenu(TLabeledEdit& edit, const QString& entry) {
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                              edit.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&edit, &request);
    QMenu* menu = edit.findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text().startsWith(entry) && action->isEnabled())
            action->trigger();
    delete menu;
}

void Drop(TLabeledEdit& edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    // Qt delivers a drop only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(60, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &enter);
    QDropEvent drop(QPointF(60, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&edit, &drop);
}

struct RouteRow {
    const char* name;
    std::function<void(TLabeledEdit&)> action;
    const char* asked;
    QString editedText; // from "12" with the caret at the end and "7" on the clipboard
};

void PrintTo(const RouteRow& row, std::ostream* os) {
    *os << row.name;
}

class CutAndPasteRoutes : public testing::TestWithParam<RouteRow> {
protected:
    void SetUp() override {
        QGuiApplication::clipboard()->setText("7");
        edit.SetText("12");
    }

    LockEdit edit{nullptr};
};

TEST_P(CutAndPasteRoutes, AskWMCutOrWMPasteWhichCarriesThemOut) {
    const RouteRow& row = GetParam();
    row.action(edit);
    EXPECT_EQ(edit.asked, Events{row.asked});
    EXPECT_EQ(edit.Text(), row.editedText);
}

TEST_P(CutAndPasteRoutes, ChangeNothingWhenRefused) {
    edit.locked = true;
    GetParam().action(edit);
    EXPECT_EQ(edit.asked, Events{GetParam().asked});
    EXPECT_EQ(edit.Text(), "12");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7");
}

TEST_P(CutAndPasteRoutes, ChangeNothingWhenReadOnly) {
    edit.SetReadOnly(true);
    GetParam().action(edit);
    EXPECT_EQ(edit.Text(), "12");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7");
}

void SelectThenKey(TLabeledEdit& edit, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    edit.SelectAll();
    QTest::keyClick(&edit, key, modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    LabeledEdit, CutAndPasteRoutes,
    testing::Values(
        RouteRow{"ctrl_x",
                 [](TLabeledEdit& e) { SelectThenKey(e, Qt::Key_X, Qt::ControlModifier); }, "cut",
                 ""},
        RouteRow{"shift_delete",
                 [](TLabeledEdit& e) { SelectThenKey(e, Qt::Key_Delete, Qt::ShiftModifier); },
                 "cut", ""},
        RouteRow{"ctrl_v",
                 [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_V, Qt::ControlModifier); },
                 "paste", "127"},
        RouteRow{"shift_insert",
                 [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_Insert, Qt::ShiftModifier); },
                 "paste", "127"},
        RouteRow{"menu_cut",
                 [](TLabeledEdit& e) {
                     e.SelectAll();
                     PickFromMenu(e, "Cu&t");
                 },
                 "cut", ""},
        RouteRow{"menu_paste", [](TLabeledEdit& e) { PickFromMenu(e, "&Paste"); }, "paste", "127"},
        RouteRow{"drop", [](TLabeledEdit& e) { Drop(e, "5"); }, "paste", "125"},
        RouteRow{"program_paste", [](TLabeledEdit& e) { static_cast<LockEdit&>(e).Paste(); },
                 "paste", "127"}),
    [](const testing::TestParamInfo<RouteRow>& info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(LabeledEdit, ContextMenuHasTheStandardEntries) {
    QGuiApplication::clipboard()->setText("7");
    TLabeledEdit edit(nullptr);
    edit.SetText("12");
    edit.SetSelStart(2);
    QTest::keyClick(&edit, Qt::Key_3);
    edit.SetSelStart(0);
    edit.SetSelLength(1);
    EXPECT_EQ(MenuEntries(edit), (Events{"&Undo", "(&Redo)", "-", "Cu&t", "&Copy", "&Paste",
                                         "Delete", "-", "Select All"}));

    // The entries other than Cut and Paste do what Qt's do.
    PickFromMenu(edit, "Delete");
    EXPECT_EQ(edit.Text(), "23");
    PickFromMenu(edit, "&Undo");
    EXPECT_EQ(edit.Text(), "123");
    PickFromMenu(edit, "Select All");
    EXPECT_EQ(edit.SelLength(), 3);

    edit.SetReadOnly(true);
    EXPECT_EQ(MenuEntries(edit), (Events{"&Copy", "-", "(Select All)"}));
}

// An entry of a menu as a Qt builds it: its object name, its label and the shortcut the label
// shows after a tab, if any; an empty label is a separator.
struct QtMenuEntry {
    const char* objectName;
    const char* label;
    QKeySequence::StandardKey shown = QKeySequence::UnknownKey;
};

struct QtMenuRow {
    const char* name;
    std::vector<QtMenuEntry> entries;
    // The index in entries of Cut, Paste and Delete; -1 for none.
    int cut, paste, del;
};

void PrintTo(const QtMenuRow& row, std::ostream* os) {
    *os << row.name;
}

class EditMenuOfAnyQt : public testing::TestWithParam<QtMenuRow> {};

TEST_P(EditMenuOfAnyQt, FindsCutPasteAndDelete) {
    const QtMenuRow& row = GetParam();
    QMenu menu;
    std::vector<QAction*> actions;
    for (const QtMenuEntry& entry : row.entries) {
        QString text = QString::fromLatin1(entry.label);
        if (entry.shown != QKeySequence::UnknownKey)
            text += u'\t' + QKeySequence(entry.shown).toString(QKeySequence::NativeText);
        QAction* action = text.isEmpty() ? menu.addSeparator() : menu.addAction(text);
        action->setObjectName(QString::fromLatin1(entry.objectName));
        actions.push_back(action);
    }
    const auto at = [&](int index) {
        return index < 0 ? nullptr : actions.at(index);
    };
    EXPECT_EQ(FindEditMenuEntry(menu, QKeySequence::Cut), at(row.cut));
    EXPECT_EQ(FindEditMenuEntry(menu, QKeySequence::Paste), at(row.paste));
    EXPECT_EQ(FindEditMenuEntry(menu, QKeySequence::Delete), at(row.del));
}

INSTANTIATE_TEST_SUITE_P(
    LabeledEdit, EditMenuOfAnyQt,
    testing::Values(
        // Qt 6.5 and later name the entries; the labels do not count then.
        QtMenuRow{"named",
                  {{"edit-undo", "Cu&t"},
                   {"edit-redo", "&Paste"},
                   {"", ""},
                   {"edit-cut", "A"},
                   {"edit-copy", "B"},
                   {"edit-paste", "C"},
                   {"edit-delete", "D"},
                   {"", ""},
                   {"select-all", "E"}},
                  3,
                  5,
                  6},
        // Qt 6.4 names none; the labels are QLineEdit's, with the shortcut after a tab.
        QtMenuRow{"labelled",
                  {{"", "&Undo", QKeySequence::Undo},
                   {"", "&Redo", QKeySequence::Redo},
                   {"", ""},
                   {"", "&Copy", QKeySequence::Copy},
                   {"", "Cu&t", QKeySequence::Cut},
                   {"", "&Paste", QKeySequence::Paste},
                   {"", "Delete"},
                   {"", ""},
                   {"", "Select All", QKeySequence::SelectAll}},
                  4,
                  5,
                  6},
        QtMenuRow{"by_shortcut",
                  {{"", "1", QKeySequence::Undo},
                   {"", "2", QKeySequence::Paste},
                   {"", "3", QKeySequence::Cut}},
                  2,
                  1,
                  -1},
        QtMenuRow{"by_place",
                  {{"", "1"},
                   {"", "2"},
                   {"", ""},
                   {"", "3"},
                   {"", "4"},
                   {"", "5"},
                   {"", "6"},
                   {"", ""},
                   {"", "7"}},
                  3,
                  5,
                  6},
        QtMenuRow{"read_only",
                  {{"", "&Copy", QKeySequence::Copy},
                   {"", ""},
                   {"", "Select All", QKeySequence::SelectAll}},
                  -1,
                  -1,
                  -1}),
    [](const testing::TestParamInfo<QtMenuRow>& info) { return std::string(info.param.name); });

// Dead keys, compose sequences and input methods all commit through input-method events.
TEST(LabeledEdit, EachCommittedCharacterPassesKeyPress) {
    TLabeledEdit edit(nullptr);
    Texts pressed;
    edit.SetOnKeyPress([&](TComponent*, QChar& key) {
        pressed.push_back(QString(key));
        if (key == u'a')
            key = QChar();
    });
    edit.SetText("1");

    QInputMethodEvent deadKey(QStringLiteral("\u00b4"), {});
    QApplication::sendEvent(&edit, &deadKey);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("\u00e9a2"));
    QApplication::sendEvent(&edit, &composed);
    EXPECT_EQ(edit.Text(), QStringLiteral("1\u00e92"));
    EXPECT_EQ(pressed, (Texts{QStringLiteral("\u00e9"), "a", "2"}));

    // A commit that replaces text before the caret keeps its replacement.
    pressed.clear();
    QInputMethodEvent replacing;
    replacing.setCommitString(QStringLiteral("a3"), -1, 1);
    QApplication::sendEvent(&edit, &replacing);
    EXPECT_EQ(edit.Text(), QStringLiteral("1\u00e93"));
    EXPECT_EQ(pressed, (Texts{"a", "3"}));

    QApplication::sendEvent(&edit, &deadKey);
    QInputMethodEvent refused;
    refused.setCommitString("a");
    QApplication::sendEvent(&edit, &refused);
    EXPECT_EQ(edit.Text(), QStringLiteral("1\u00e93"));
}

} // namespace

namespace {

struct TypingRow {
    const char* name;
    std::function<void(TLabeledEdit&)> keys;
    Texts pressed;
    QString text; // from "12" with the caret at the end; "x" is refused
};

void PrintTo(const TypingRow& row, std::ostream* os) {
    *os << row.name;
}

class TypedCharacters : public testing::TestWithParam<TypingRow> {};

// The characters a key types pass KeyPress, the editing characters among them; keys that are
// commands or move or delete by themselves type nothing.
TEST_P(TypedCharacters, PassKeyPressOneByOne) {
    const TypingRow& row = GetParam();
    TLabeledEdit edit(nullptr);
    edit.SetText("12");
    Texts pressed;
    edit.SetOnKeyPress([&](TComponent*, QChar& key) {
        pressed.push_back(QString(key));
        if (key == u'x')
            key = QChar();
    });
    row.keys(edit);
    EXPECT_EQ(pressed, row.pressed);
    EXPECT_EQ(edit.Text(), row.text);
}

INSTANTIATE_TEST_SUITE_P(
    LabeledEdit, TypedCharacters,
    testing::Values(
        TypingRow{"digit", [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_3); }, {"3"}, "123"},
        TypingRow{
            "refused_letter", [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_X); }, {"x"}, "12"},
        TypingRow{
            "capital_letter", [](TLabeledEdit& e) { QTest::keyClicks(&e, "X"); }, {"X"}, "12X"},
        TypingRow{"backspace",
                  [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_Backspace); },
                  {"\b"},
                  "1"},
        TypingRow{
            "escape", [](TLabeledEdit& e) { QTest::keyClick(&e, Qt::Key_Escape); }, {"\x1b"}, "12"},
        TypingRow{"ctrl_a_then_digit",
                  [](TLabeledEdit& e) {
                      QTest::keyClick(&e, Qt::Key_A, Qt::ControlModifier);
                      QTest::keyClick(&e, Qt::Key_5);
                  },
                  {"5"},
                  "5"},
        TypingRow{"home_then_delete",
                  [](TLabeledEdit& e) {
                      QTest::keyClick(&e, Qt::Key_Home);
                      QTest::keyClick(&e, Qt::Key_Delete);
                  },
                  {},
                  "2"}),
    [](const testing::TestParamInfo<TypingRow>& info) { return std::string(info.param.name); });

} // namespace
