#include "platform/widgets/CustomControl.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QApplication>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Log = std::vector<std::string>;

QImage Shown(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A control whose Paint and mouse handlers are the test's, and which logs every mouse message
// with its key state, client coordinates and whether the control held the capture once the
// default handling had run.
class ProbeControl : public TCustomControl {
public:
    explicit ProbeControl(Log& log)
        : TCustomControl(nullptr)
        , FLog(log) {}

    std::function<void(TCanvas&)> OnPaint;
    std::function<void(TWMMouse&)> OnMouse;
    // Whether the erase-background message runs its default handling.
    bool Erases = true;

protected:
    void Paint() override {
        if (OnPaint)
            OnPaint(*Canvas());
    }
    void WMEraseBkgnd(TWMEraseBkgnd& message) override {
        if (Erases)
            TCustomControl::WMEraseBkgnd(message);
    }
    void WMLButtonDown(TWMMouse& message) override {
        TCustomControl::WMLButtonDown(message);
        Record("down", message);
    }
    void WMLButtonUp(TWMMouse& message) override {
        TCustomControl::WMLButtonUp(message);
        Record("up", message);
    }
    void WMMouseMove(TWMMouse& message) override {
        TCustomControl::WMMouseMove(message);
        Record("move", message);
    }

private:
    void Record(const char* name, TWMMouse& message) {
        FLog.push_back(std::string(name) + " " + std::to_string(message.Keys) + " " +
                       std::to_string(message.XPos) + "," + std::to_string(message.YPos) +
                       (MouseCapture() ? " captured" : ""));
        if (OnMouse)
            OnMouse(message);
    }

    Log& FLog;
};

// A control of 30 x 10 at (20, 15) of a shown 100 x 60 window.
class CustomControlOnWindow : public testing::Test {
protected:
    void SetUp() override {
        window.resize(100, 60);
        control->SetParent(&window);
        control->SetBounds(20, 15, 30, 10);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Through the window system, so that Qt routes each event as it routes a user's, to the
    // control holding the capture wherever the pointer is; at a point of the control's client
    // area.
    void Press(QPoint at) { QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, At(at)); }
    void Move(QPoint at) { QTest::mouseMove(window.windowHandle(), At(at)); }
    void Release(QPoint at) {
        QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, At(at));
    }
    QPoint At(QPoint client) const { return client + QPoint(20, 15); }

    Log log;
    QWidget window;
    ProbeControl* control = new ProbeControl(log);
};

TEST_F(CustomControlOnWindow, ShowsWhatPaintDrewOnItsCanvasOverTheErasedBackground) {
    control->SetColor(RGBToColor(10, 20, 30));
    control->OnPaint = [](TCanvas& canvas) {
        canvas.Brush()->SetColor(clWhite);
        canvas.FillRect(Rect(1, 2, 3, 4));
    };
    QImage shown = Shown(*control);
    ASSERT_EQ(shown.size(), QSize(30, 10));
    EXPECT_EQ(shown.pixel(1, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(2, 3), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(3, 3), qRgb(10, 20, 30));
    EXPECT_EQ(shown.pixel(29, 9), qRgb(10, 20, 30));

    // Without the erase, the rest of the canvas keeps the last paint's picture.
    control->Erases = false;
    control->OnPaint = [](TCanvas& canvas) {
        canvas.Brush()->SetColor(clBlack);
        canvas.FillRect(Rect(0, 0, 1, 1));
    };
    control->SetColor(RGBToColor(200, 0, 0));
    shown = Shown(*control);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(1, 2), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(29, 9), qRgb(10, 20, 30));

    // A new size starts the canvas afresh in the control's colour.
    control->SetBounds(20, 15, 40, 12);
    shown = Shown(*control);
    ASSERT_EQ(shown.size(), QSize(40, 12));
    EXPECT_EQ(shown.pixel(1, 2), qRgb(200, 0, 0));
    EXPECT_EQ(shown.pixel(39, 11), qRgb(200, 0, 0));
}

TEST_F(CustomControlOnWindow, SystemColoursFollowAPaletteChangeAtTheNextPaint) {
    control->OnPaint = [](TCanvas& canvas) {
        canvas.Pen()->SetColor(clHighlight);
        canvas.MoveTo(0, 0);
        canvas.LineTo(5, 0);
    };
    const QPalette before = QApplication::palette();
    const QImage first = Shown(*control);
    EXPECT_EQ(first.pixel(0, 0), before.color(QPalette::Highlight).rgb());
    EXPECT_EQ(first.pixel(0, 5), before.color(QPalette::Button).rgb());

    QPalette changed = before;
    changed.setColor(QPalette::Highlight, QColor(1, 2, 3));
    changed.setColor(QPalette::Button, QColor(4, 5, 6));
    QApplication::setPalette(changed);
    const QImage second = Shown(*control);
    QApplication::setPalette(before);
    EXPECT_EQ(second.pixel(4, 0), qRgb(1, 2, 3));
    EXPECT_EQ(second.pixel(5, 0), qRgb(4, 5, 6));
    EXPECT_EQ(second.pixel(0, 5), qRgb(4, 5, 6));
}

TEST_F(CustomControlOnWindow, PressCapturesSoMovesBeyondTheControlArriveUntilTheRelease) {
    Move({5, 5});
    Press({2, 3});
    Move({-15, 4});
    Move({70, -12});
    Release({75, 20});
    Move({-15, 4});
    Move({8, 9});
    // The window system moves the pointer to a press or release point before pressing or
    // releasing there.
    EXPECT_EQ(log,
              (Log{"move 0 5,5", "move 0 2,3", "down 1 2,3 captured", "move 1 -15,4 captured",
                   "move 1 70,-12 captured", "move 1 75,20 captured", "up 0 75,20", "move 0 8,9"}));
    EXPECT_FALSE(control->MouseCapture());
}

TEST_F(CustomControlOnWindow, CaptureMovesBetweenControlsAndOnlyItsHolderReleasesIt) {
    Log otherLog;
    auto* other = new ProbeControl(otherLog);
    other->SetParent(&window);
    other->SetBounds(60, 15, 20, 10);
    control->SetCapture();
    EXPECT_TRUE(control->MouseCapture());
    other->ReleaseCapture();
    EXPECT_TRUE(control->MouseCapture());

    other->SetCapture();
    EXPECT_FALSE(control->MouseCapture());
    EXPECT_TRUE(other->MouseCapture());
    // The holder receives the moves over the first control, in its own coordinates.
    Move({5, 5});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(otherLog, Log{"move 0 -35,5 captured"});
    other->ReleaseCapture();
    EXPECT_FALSE(other->MouseCapture());

    control->SetCapture();
    control->SetVisible(false);
    EXPECT_FALSE(control->MouseCapture());
    control->SetCapture();
    EXPECT_FALSE(control->MouseCapture());
}

// Each capture watches its window for a modal window: also one taken after another control had
// taken the capture away, and the one that took it.
TEST_F(CustomControlOnWindow, AModalWindowEndsEachCapture) {
    Log otherLog;
    auto* other = new ProbeControl(otherLog);
    other->SetParent(&window);
    other->SetBounds(60, 15, 20, 10);
    const auto openModal = [] {
        QWidget modal;
        modal.setWindowModality(Qt::ApplicationModal);
        modal.show();
        QCoreApplication::processEvents();
    };
    for (ProbeControl* holder : {control, other, control}) {
        control->SetCapture();
        other->SetCapture();
        holder->SetCapture();
        ASSERT_TRUE(holder->MouseCapture());
        openModal();
        EXPECT_FALSE(control->MouseCapture());
        EXPECT_FALSE(other->MouseCapture());
    }
}

TEST_F(CustomControlOnWindow, AHandlersExceptionReachesTheErrorBoxAndTheControlGoesOn) {
    bool thrown = false;
    control->OnMouse = [&thrown](TWMMouse& message) {
        if (message.Msg == WM_LBUTTONDOWN && !thrown) {
            thrown = true;
            throw EConvertError("press failed");
        }
    };
    ShownBox seen;
    AnswerNextBox(seen);
    Press({2, 3});
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.text, QStringLiteral("press failed."));
    // The box, a modal window, ended the capture.
    EXPECT_FALSE(control->MouseCapture());
    // The box took the release; the next press is the control's again.
    Release({4, 3});
    Press({6, 3});
    EXPECT_EQ(log, (Log{"move 0 2,3", "down 1 2,3 captured", "move 0 6,3", "down 1 6,3 captured"}));
}

} // namespace
