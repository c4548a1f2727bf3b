#include "platform/widgets/UpDown.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Log = std::vector<std::string>;

// A shown window with an up-down whose clicks are logged with the position they leave.
class UpDownOnWindow : public testing::Test {
protected:
    void SetUp() override {
        window.resize(100, 80);
        upDown->SetParent(&window);
        upDown->SetBounds(10, 10, 16, 34);
        upDown->SetOnClick([this](TComponent* sender, TUDBtnType button) {
            EXPECT_EQ(sender, upDown);
            log.push_back((button == btNext ? "next " : "prev ") +
                          std::to_string(upDown->Position()));
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The middle of the arrow that raises the position (up or right), or of the other one, in
    // the window's coordinates.
    QPoint ArrowPoint(bool next) const {
        const bool vertical = upDown->Orientation() == udVertical;
        const int w = upDown->width();
        const int h = upDown->height();
        const QPoint inUpDown = vertical ? QPoint(w / 2, next ? h / 4 : h * 3 / 4)
                                         : QPoint(next ? w * 3 / 4 : w / 4, h / 2);
        return upDown->mapTo(&window, inUpDown);
    }

    // The half of the up-down that is the arrow, in the up-down's coordinates.
    QRect ArrowRect(bool next) const {
        const QPoint middle = upDown->mapFrom(&window, ArrowPoint(next));
        const bool vertical = upDown->Orientation() == udVertical;
        const int w = upDown->width();
        const int h = upDown->height();
        const QRect first = vertical ? QRect(0, 0, w, h / 2) : QRect(0, 0, w / 2, h);
        const QRect second =
            vertical ? QRect(0, h / 2, w, h - h / 2) : QRect(w / 2, 0, w - w / 2, h);
        return first.contains(middle) ? first : second;
    }
    QImage ArrowLook(bool next) const { return upDown->grab(ArrowRect(next)).toImage(); }
    // The arrow as a screen reader finds it: the up-down's accessible child at the arrow.
    QAccessibleInterface* ArrowInterface(bool next) const {
        const QPoint global = window.mapToGlobal(ArrowPoint(next));
        return QAccessible::queryAccessibleInterface(upDown)->childAt(global.x(), global.y());
    }

    // Presses and releases through the window system, as a user's click arrives.
    void Press(bool next) {
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(next));
    }

    QWidget window;
    TUpDown* upDown = new TUpDown(nullptr);
    Log log;
};

struct ClickCase {
    const char* name;
    int min, max, position, increment;
    bool wrap;
    const char* presses; // '+' on the up arrow, '-' on the down arrow
    Log expected;
    int finalPosition;
};

void PrintTo(const ClickCase& row, std::ostream* out) {
    *out << row.name;
}

class UpDownClicks : public UpDownOnWindow, public testing::WithParamInterface<ClickCase> {};

TEST_P(UpDownClicks, ReportTheChangeOfThePosition) {
    const ClickCase& row = GetParam();
    // The position first, within the default range 0..100, so that the range may move past it.
    upDown->SetPosition(row.position);
    upDown->SetMin(row.min);
    upDown->SetMax(row.max);
    upDown->SetIncrement(row.increment);
    upDown->SetWrap(row.wrap);
    for (const char* press = row.presses; *press; ++press)
        Press(*press == '+');
    EXPECT_EQ(log, row.expected);
    EXPECT_EQ(upDown->Position(), row.finalPosition);
}

INSTANTIATE_TEST_SUITE_P(
    UpDown, UpDownClicks,
    testing::Values(
        ClickCase{"plain_up", 0, 100, 50, 1, false, "+", {"next 51"}, 51},
        ClickCase{"plain_down", 0, 100, 50, 1, false, "-", {"prev 49"}, 49},
        ClickCase{"up_at_max_stays_silent", 0, 100, 100, 1, false, "+", {}, 100},
        ClickCase{"down_at_min_stays_silent", 0, 100, 0, 1, false, "-", {}, 0},
        ClickCase{"up_at_max_wraps_and_reports_prev", 0, 100, 100, 1, true, "+", {"prev 0"}, 0},
        ClickCase{"down_at_min_wraps_and_reports_next", 0, 100, 0, 1, true, "-", {"next 100"}, 100},
        ClickCase{"increment_3_stops_on_max", 0, 10, 8, 3, false, "++", {"next 10"}, 10},
        ClickCase{"increment_3_stops_on_min", 0, 10, 2, 3, false, "-", {"prev 0"}, 0},
        ClickCase{"increment_3_past_max_wraps_to_min", 0, 10, 8, 3, true, "+", {"prev 0"}, 0},
        ClickCase{"min_raised_above_the_position", 5, 100, 1, 1, false, "-+", {"next 6"}, 6},
        ClickCase{"max_lowered_below_the_position", 0, 20, 50, 1, false, "+-", {"prev 19"}, 19},
        ClickCase{
            "from_1_down_twice_with_wrap", 0, 100, 1, 1, true, "--", {"prev 0", "next 100"}, 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpDownOnWindow, HeldArrowRepeatsOneStepAndOneClickEachTime) {
    upDown->SetMax(3);
    upDown->SetPosition(1);
    upDown->SetWrap(true);
    // Under the pointer, as after the release, for the style's hover look.
    QTest::mouseMove(window.windowHandle(), ArrowPoint(true));
    const QImage released = ArrowLook(true);

    QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(true));
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.size() >= 5; }));
    EXPECT_NE(ArrowLook(true), released) << "no pressed look while held";
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, ArrowPoint(true));
    const std::size_t clicksAtRelease = log.size();
    EXPECT_EQ(Log(log.begin(), log.begin() + 5),
              (Log{"next 2", "next 3", "prev 0", "next 1", "next 2"}));
    EXPECT_EQ(ArrowLook(true), released);

    // Longer than the repeat delay: a released arrow repeats no more.
    QTest::qWait(2 * TUpDown::RepeatDelay);
    EXPECT_EQ(log.size(), clicksAtRelease);
}

TEST_F(UpDownOnWindow, OrientationExchangesWidthAndHeightAndTurnsTheArrows) {
    upDown->SetPosition(50);
    upDown->SetOrientation(udHorizontal);
    EXPECT_EQ(upDown->geometry(), QRect(10, 10, 34, 16));
    upDown->SetOrientation(udHorizontal);
    EXPECT_EQ(upDown->geometry(), QRect(10, 10, 34, 16));
    Press(true);
    Press(false);
    Press(false);
    EXPECT_EQ(log, (Log{"next 51", "prev 50", "prev 49"}));

    upDown->SetOrientation(udVertical);
    EXPECT_EQ(upDown->geometry(), QRect(10, 10, 16, 34));
    Press(true);
    EXPECT_EQ(log.back(), "next 50");
}

TEST_F(UpDownOnWindow, PressLeavesTheKeyboardFocusWhereItIs) {
    QLineEdit edit(&window);
    edit.setGeometry(40, 10, 50, 20);
    edit.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit.setFocus();
    Press(true);
    EXPECT_TRUE(edit.hasFocus());
    EXPECT_EQ(log, (Log{"next 1"}));
}

TEST_F(UpDownOnWindow, ClickHandlerThatThrowsLeavesTheArrowsUsable) {
    upDown->SetOnClick([](TComponent*, TUDBtnType) { throw EConvertError("step failed"); });
    for (int round = 1; round <= 2; ++round) {
        ShownBox seen;
        AnswerNextBox(seen);
        Press(true);
        EXPECT_TRUE(seen.shown) << "round " << round;
        EXPECT_EQ(seen.text, QStringLiteral("step failed."));
    }
    // The box took the release; the arrow must not stay down and repeat behind it.
    QAccessibleInterface* arrow = ArrowInterface(true);
    ASSERT_NE(arrow, nullptr);
    ASSERT_FALSE(arrow->state().pressed); // else the repeats would open boxes that no one answers
    QTest::qWait(2 * TUpDown::RepeatDelay);
    EXPECT_EQ(upDown->Position(), 2);
}

// --- Press and repeat ----------------------------------------------------------------------
//
// The repeat's timer is read from the event dispatcher and made to fall due by sending its
// event, so that no test waits for it or depends on the machine's speed. A tick of the real
// timer while QTest runs the loop could only add a step, so steps are counted from a point.

using TimerInfo = QAbstractEventDispatcher::TimerInfo;

class UpDownHeld : public UpDownOnWindow {
protected:
    // The up-down's repeat as the event dispatcher holds it, or none.
    std::optional<TimerInfo> Repeat() const {
        const QList<TimerInfo> timers =
            QAbstractEventDispatcher::instance()->registeredTimers(upDown);
        EXPECT_LE(timers.size(), 1);
        if (timers.isEmpty())
            return std::nullopt;
        return timers.front();
    }
    // The timer's event, as the loop delivers it when the timer falls due.
    void Tick(int timerId) {
        QTimerEvent tick(timerId);
        QCoreApplication::sendEvent(upDown, &tick);
    }
    bool Pressed(bool next) const { return ArrowInterface(next)->state().pressed; }

    QWindow* Window() { return window.windowHandle(); }
    // A point of the window beside the up-down.
    static constexpr QPoint Beside{80, 60};
};

TEST_F(UpDownHeld, RepeatsAfterTheDelayThenAtTheIntervalUntilTheRelease) {
    const QToolButton qtButton;
    EXPECT_EQ(TUpDown::RepeatDelay, qtButton.autoRepeatDelay());
    EXPECT_EQ(TUpDown::RepeatInterval, qtButton.autoRepeatInterval());

    QTest::mousePress(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    EXPECT_EQ(log, Log{"next 1"}) << "no step at the press";
    EXPECT_TRUE(Pressed(true));
    std::optional<TimerInfo> repeat = Repeat();
    ASSERT_TRUE(repeat);
    EXPECT_EQ(repeat->interval, TUpDown::RepeatDelay);
    for (int tick = 1; tick <= 3; ++tick) {
        const std::size_t before = log.size();
        Tick(repeat->timerId);
        EXPECT_EQ(log.size(), before + 1) << "tick " << tick;
        repeat = Repeat();
        ASSERT_TRUE(repeat) << "tick " << tick;
        EXPECT_EQ(repeat->interval, TUpDown::RepeatInterval) << "tick " << tick;
    }

    QTest::mouseRelease(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    const std::size_t atRelease = log.size();
    EXPECT_FALSE(Pressed(true));
    EXPECT_FALSE(Repeat());
    Tick(repeat->timerId);
    EXPECT_EQ(log.size(), atRelease) << "a tick that fell due with the release";
}

TEST_F(UpDownHeld, ArrowComesUpOffThePointerAndPressesAgainWhenItComesBack) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    const std::optional<TimerInfo> held = Repeat();
    ASSERT_TRUE(held);
    for (const QPoint off : {ArrowPoint(false), Beside}) {
        SCOPED_TRACE(off == Beside ? "beside the up-down" : "on the other arrow");
        QTest::mouseMove(Window(), off);
        EXPECT_FALSE(Pressed(true));
        EXPECT_FALSE(Pressed(false)) << "the other arrow took the press";
        EXPECT_FALSE(Repeat());
        const std::size_t before = log.size();
        Tick(held->timerId);
        EXPECT_EQ(log.size(), before);
    }

    const std::size_t before = log.size();
    QTest::mouseMove(Window(), ArrowPoint(true));
    EXPECT_EQ(log.size(), before + 1) << "no step on coming back";
    EXPECT_EQ(log.back(), "next " + std::to_string(upDown->Position()));
    EXPECT_TRUE(Pressed(true));
    const std::optional<TimerInfo> again = Repeat();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->interval, TUpDown::RepeatDelay);
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    EXPECT_FALSE(Repeat());
}

class UpDownPressEnds;

struct EndCase {
    const char* name;
    // Ends the press otherwise than by a release on the up-down, and undoes it.
    std::function<void(UpDownPressEnds&)> end;
    std::function<void(UpDownPressEnds&)> undo;
};

void PrintTo(const EndCase& row, std::ostream* out) {
    *out << row.name;
}

// Its rows reach the up-down and keep the window they open.
class UpDownPressEnds : public UpDownHeld, public testing::WithParamInterface<EndCase> {
public:
    using UpDownHeld::upDown;
    std::unique_ptr<QWidget> opened;
};

TEST_P(UpDownPressEnds, ArrowComesUpAndRepeatsNoMore) {
    QTest::mousePress(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    const std::optional<TimerInfo> held = Repeat();
    ASSERT_TRUE(held);
    GetParam().end(*this);
    const std::size_t before = log.size();
    // A tick that fell due meanwhile.
    Tick(held->timerId);
    EXPECT_EQ(log.size(), before);
    EXPECT_FALSE(Repeat());
    EXPECT_FALSE(Pressed(true));
    QTest::mouseRelease(Window(), Qt::LeftButton, {}, ArrowPoint(true));
    EXPECT_EQ(log.size(), before) << "the release of an ended press stepped";

    GetParam().undo(*this);
    Press(true);
    EXPECT_EQ(log.size(), before + 1) << "the arrow is not usable afterwards";
    EXPECT_FALSE(Repeat());
}

INSTANTIATE_TEST_SUITE_P(
    UpDown, UpDownPressEnds,
    testing::Values(EndCase{"hidden", [](UpDownPressEnds& t) { t.upDown->hide(); },
                            [](UpDownPressEnds& t) {
                                t.upDown->show();
                            }},
                    EndCase{"disabled", [](UpDownPressEnds& t) { t.upDown->setEnabled(false); },
                            [](UpDownPressEnds& t) {
                                t.upDown->setEnabled(true);
                            }},
                    // What Qt sends the control when a window that opened takes the pointer.
                    EndCase{"left",
                            [](UpDownPressEnds& t) {
                                QEvent leave(QEvent::Leave);
                                QCoreApplication::sendEvent(t.upDown, &leave);
                            },
                            [](UpDownPressEnds&) {
                            }},
                    EndCase{"popup_opened",
                            [](UpDownPressEnds& t) {
                                t.opened = std::make_unique<QWidget>(nullptr, Qt::Popup);
                                t.opened->setGeometry(300, 300, 40, 40);
                                t.opened->show();
                            },
                            [](UpDownPressEnds& t) {
                                t.opened.reset();
                            }},
                    EndCase{"modal_box_opened",
                            [](UpDownPressEnds& t) {
                                auto* box = new QDialog;
                                box->setModal(true);
                                box->show();
                                t.opened.reset(box);
                            },
                            [](UpDownPressEnds& t) {
                                t.opened.reset();
                            }}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoStepCase {
    const char* name;
    Qt::MouseButton button;
    // Pressed beside the up-down and dragged onto the arrow, or pressed on it.
    bool draggedOn;
    bool disabled;
};

void PrintTo(const NoStepCase& row, std::ostream* out) {
    *out << row.name;
}

class UpDownNoStep : public UpDownHeld, public testing::WithParamInterface<NoStepCase> {};

TEST_P(UpDownNoStep, PressesNeitherTheArrowNorThePosition) {
    const NoStepCase& row = GetParam();
    upDown->SetPosition(50);
    upDown->setEnabled(!row.disabled);
    QTest::mousePress(Window(), row.button, {}, row.draggedOn ? Beside : ArrowPoint(true));
    if (row.draggedOn)
        QTest::mouseMove(Window(), ArrowPoint(true));
    EXPECT_FALSE(Pressed(true));
    EXPECT_FALSE(Repeat());
    QTest::mouseRelease(Window(), row.button, {}, ArrowPoint(true));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(upDown->Position(), 50);
}

INSTANTIATE_TEST_SUITE_P(
    UpDown, UpDownNoStep,
    testing::Values(NoStepCase{"right_button", Qt::RightButton, false, false},
                    NoStepCase{"middle_button", Qt::MiddleButton, false, false},
                    NoStepCase{"left_pressed_beside_dragged_on", Qt::LeftButton, true, false},
                    NoStepCase{"left_on_the_disabled", Qt::LeftButton, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
