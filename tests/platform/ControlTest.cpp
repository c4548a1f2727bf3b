/*
 * Drives real widgets with simulated mouse and key input and checks the state the controls report
 * afterwards: the left button, text height, enabling, font, hint and focus. The panel tests build
 * parents on the stack before their children, so the children go first. Tests that depend on focus
 * show and activate their window and wait for it, since Qt moves the focus widget only within an
 * active window.
 */
#include "platform/widgets/Form.h"
#include "platform/widgets/LabeledEdit.h"
#include "platform/widgets/Panel.h"

#include <QApplication>
#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// A panel with a child panel at (10, 10), both shown.
struct NestedPanels : testing::Test {
    NestedPanels() {
        outer.SetBounds(0, 0, 60, 40);
        inner.SetParent(&outer);
        inner.SetBounds(10, 10, 20, 20);
        outer.show();
    }

    TPanel outer{nullptr};
    // Declared after outer so that it is destroyed first; a Qt parent deletes the children it
    // still has, and this one is not on the heap.
    TPanel inner{nullptr};
};

TEST_F(NestedPanels, LeftButtonDownHoldsOnlyForTheControlItWentDownOn) {
    // The child covers 10 to 29 in both directions, so (50, 30) lies on the parent alone.
    QTest::mousePress(&outer, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_TRUE(outer.LButtonDown());
    EXPECT_FALSE(inner.LButtonDown());
    QTest::mouseRelease(&outer, Qt::LeftButton, {}, QPoint(50, 30));
    EXPECT_FALSE(outer.LButtonDown());

    // A press on the child is not a press on the parent, though Qt passes it on.
    QTest::mousePress(&inner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(inner.LButtonDown());
    EXPECT_FALSE(outer.LButtonDown());
    QTest::mouseRelease(&inner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(inner.LButtonDown());
}

TEST_F(NestedPanels, OtherButtonsAreNotTheLeftButton) {
    QTest::mousePress(&outer, Qt::RightButton, {}, QPoint(50, 30));
    EXPECT_FALSE(outer.LButtonDown());
    QTest::mouseRelease(&outer, Qt::RightButton, {}, QPoint(50, 30));
}

// A press gives the focus before it reaches the control, so at the focus only the window has
// seen it: the window tells every control shown on it where the press went, also after one of
// them is gone.
TEST(Control, APressThroughTheWindowReachesEachControlOnItBeforeTheFocus) {
    QWidget window;
    window.resize(100, 40);
    TPanel left(nullptr);
    TPanel right(nullptr);
    auto* gone = new TPanel(nullptr);
    int x = 0;
    // The panels start at x = 0, 35 and 70, each 30 wide, so the presses below at x = 10 and x =
    // 45 land on left and right.
    for (TPanel* panel : {&left, &right, gone}) {
        panel->SetParent(&window);
        panel->SetBounds(x, 0, 30, 30);
        panel->setFocusPolicy(Qt::ClickFocus);
        x += 35;
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Freed only after the window has shown it, so both presses run with one of the window's
    // former controls gone.
    delete gone;

    std::vector<std::string> seen;
    const auto state = [&] {
        return std::string(left.LButtonDown() ? "left down" : "left up") + ", " +
               (right.LButtonDown() ? "right down" : "right up");
    };
    struct TFocusWatch : QObject {
        std::function<void()> OnFocus;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::FocusIn)
                OnFocus();
            // False lets the focus event go on to the panel; the filter only looks.
            return false;
        }
    } watch;
    watch.OnFocus = [&] {
        seen.push_back(state());
    };
    left.installEventFilter(&watch);
    right.installEventFilter(&watch);
    for (const QPoint at : {QPoint(10, 10), QPoint(45, 10)}) {
        // Sent to the window, not to a panel, so that Qt picks the panel under the point and the
        // window sees the press first.
        QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    }
    // The second entry has left up again because the first press was released before the second
    // began.
    EXPECT_EQ(seen, (std::vector<std::string>{"left down, right up", "left up, right down"}));
}

TEST(TextHeight, FollowsTheFontAndTheApplicationDefault) {
    QFont small;
    small.setPixelSize(11);
    QFont large;
    large.setPixelSize(26);
    EXPECT_GT(TextHeight(large), TextHeight(small));
    EXPECT_GE(TextHeight(small), 11);

    const QFont saved = QApplication::font();
    QApplication::setFont(large);
    EXPECT_EQ(SystemTextHeight(), TextHeight(large));
    // The application font is shared by the whole process, so it is put back; the last check also
    // shows that the height is not kept from the large font.
    QApplication::setFont(saved);
    EXPECT_EQ(SystemTextHeight(), TextHeight(saved));
}

TEST(Control, EnabledFontAndHintReachTheWidget) {
    TPanel parent(nullptr);
    TPanel child(nullptr);
    child.SetParent(&parent);
    parent.SetEnabled(false);
    EXPECT_FALSE(parent.Enabled());
    // The child was never disabled itself: Enabled reports the state that results from its
    // parents.
    EXPECT_FALSE(child.Enabled());
    parent.SetEnabled(true);
    EXPECT_TRUE(child.Enabled());

    QFont font;
    font.setPixelSize(17);
    parent.SetFont(font);
    EXPECT_EQ(child.Font().pixelSize(), 17);

    child.SetHint("Damping");
    EXPECT_EQ(child.Hint(), "Damping");
    // The hint is stored at once but becomes the tool tip only while ShowHint is on; a later
    // change of hint then reaches the tool tip directly.
    EXPECT_TRUE(child.toolTip().isEmpty());
    child.SetShowHint(true);
    EXPECT_EQ(child.toolTip(), "Damping");
    child.SetHint("Density");
    EXPECT_EQ(child.toolTip(), "Density");
    child.SetShowHint(false);
    EXPECT_TRUE(child.toolTip().isEmpty());
}

// Three edits on a form: Tab visits them by TabOrder, and passes one without TabStop, which a
// click still focuses.
TEST(Control, TabOrderAndTabStopDecideWhereTabGoes) {
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 150);
    TLabeledEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        edits[i] = new TLabeledEdit(&form);
        edits[i]->SetParent(&form);
        edits[i]->SetBounds(10, 10 + 40 * i, 75, 28);
    }
    // Orders 0, 2, 1 differ from the order of creation, so Tab going from the first edit to the
    // third can only come from TabOrder.
    edits[0]->SetTabOrder(0);
    edits[1]->SetTabOrder(2);
    edits[2]->SetTabOrder(1);
    EXPECT_EQ(edits[1]->TabOrder(), 2);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    edits[0]->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);

    EXPECT_TRUE(edits[2]->TabStop());
    edits[2]->SetTabStop(false);
    EXPECT_FALSE(edits[2]->TabStop());
    edits[0]->SetFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // With the third edit passed over, the next in order after 0 is the second, which has 2.
    EXPECT_EQ(QApplication::focusWidget(), edits[1]);
    QTest::mouseClick(edits[2], Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), edits[2]);
}

} // namespace
