#include "controls/PopupForm.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace nerilo;

namespace {

TEST(PopupForm, ShowsWithoutFrameExactlyWhereItIsPut) {
    TPopupForm popup(nullptr);
    popup.SetPosition(poDesigned);
    popup.SetFormStyle(fsStayOnTop);
    popup.SetBounds(230, 140, 150, 35);
    popup.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    EXPECT_EQ(popup.geometry(), QRect(230, 140, 150, 35));
    EXPECT_EQ(popup.frameGeometry(), popup.geometry());
    EXPECT_EQ(popup.ClientToScreen({5, 5}), (TPoint{235, 145}));

    const Qt::WindowFlags flags = popup.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::ToolTip)
        << "a popup of its parent window that takes neither the keyboard nor the mouse";
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));

    // Moved while it shows, it follows at once.
    popup.SetLeft(300);
    EXPECT_EQ(popup.geometry(), QRect(300, 140, 150, 35));
}

// Escape ends the hold whenever the popup shows for its holder, the second showing as the
// first, and never while it is hidden.
TEST(PopupForm, EscapeEndsTheHoldOnlyWhileItShows) {
    QWidget window;
    window.resize(120, 60);
    auto* holder = new QWidget(&window);
    holder->setGeometry(10, 10, 20, 20);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    TPopupForm popup(nullptr);
    popup.SetHolder(holder);
    int ends = 0;
    popup.SetOnEnd([&](TPopupEnd reason) {
        EXPECT_EQ(reason, peEscaped);
        ++ends;
        popup.Hide();
    });
    const std::vector<bool> shownAtEachKey{false, true, false, true};
    for (const bool shown : shownAtEachKey) {
        if (shown)
            popup.Show();
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_FALSE(popup.isVisible());
    }
    EXPECT_EQ(ends, 2);
}

// That it never becomes the active window is the window system's to show: the offscreen
// platform activates every window it shows but a tool tip. The end-to-end tests check it.

} // namespace
