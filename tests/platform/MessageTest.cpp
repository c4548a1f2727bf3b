/*
 * Checks when a message posted to a control is delivered, in what order, and what happens if the
 * control is gone or its handling throws. Posting only queues a message; it reaches Dispatch when
 * ProcessMessages drains the queue, and the probe then writes to a log that the fixture and the
 * test handlers share. Tests compare the whole log, so an extra, missing or misplaced entry also
 * fails.
 */
#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Control.h"
#include "platform/widgets/Form.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Log = std::vector<std::string>;

constexpr unsigned WM_FIRST = WM_USER + 1;
constexpr unsigned WM_SECOND = WM_USER + 2;

// A control that logs every message it receives; OnMessage runs inside Dispatch.
class ProbeControl : public QWidget, public TControl {
public:
    ProbeControl(Log& log, std::string name)
        : QWidget(nullptr)
        , TControl(*this, nullptr)
        , FLog(log)
        , FName(std::move(name)) {}

    std::function<void(const TMessage&)> OnMessage;

protected:
    void Dispatch(TMessage& message) override {
        // Logged before OnMessage runs, so a message whose handling throws still leaves its entry.
        // Numbers are relative to WM_USER: WM_SECOND with 7 and -3 gives "control 2 7 -3".
        FLog.push_back(FName + " " + std::to_string(message.Msg - WM_USER) + " " +
                       std::to_string(message.WParam) + " " + std::to_string(message.LParam));
        if (OnMessage)
            OnMessage(message);
    }

private:
    Log& FLog;
    std::string FName;
};

// A shown form with a button; a click on it runs the handler under test, as a user's would.
class PostedMessage : public testing::Test {
protected:
    void SetUp() override {
        form.resize(200, 100);
        button->SetParent(&form);
        button->SetBounds(10, 10, 80, 25);
        control->SetParent(&form);
        form.show();
        // Clicks need a window on screen; a failure here skips the test body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    void ClickRunning(std::function<void()> handler) {
        button->SetOnClick([handler = std::move(handler)](TComponent*) { handler(); });
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Declared before form so that it is destroyed after it, because control keeps a reference to
    // it.
    Log log;
    TForm form{nullptr};
    TButton* button = new TButton(&form);
    ProbeControl* control = new ProbeControl(log, "control");
};

TEST_F(PostedMessage, ArrivesAfterTheHandlerReturnsInTheOrderPosted) {
    ClickRunning([this] {
        control->PostMessage(WM_FIRST);
        control->PostMessage(WM_SECOND, 7, -3);
        log.push_back("handler returns");
    });
    Application->ProcessMessages();
    EXPECT_EQ(log, (Log{"handler returns", "control 1 0 0", "control 2 7 -3"}));
}

// The animation loop drains the queue inside its click handler: messages arrive there.
TEST_F(PostedMessage, ArrivesInsideProcessMessagesOfARunningHandler) {
    // Nothing pumps the queue after this click, so the message can only have come from the call
    // inside the handler.
    ClickRunning([this] {
        control->PostMessage(WM_FIRST);
        log.push_back("pass");
        Application->ProcessMessages();
        log.push_back("pass");
    });
    EXPECT_EQ(log, (Log{"pass", "control 1 0 0", "pass"}));
}

TEST_F(PostedMessage, IsDroppedWhenTheControlIsFreedFirst) {
    auto* freed = new ProbeControl(log, "freed");
    freed->SetParent(&form);
    ClickRunning([this, freed] {
        freed->PostMessage(WM_FIRST);
        control->PostMessage(WM_SECOND);
        // Freed while its message is still queued; the one posted later to the other control must
        // still arrive.
        delete freed;
    });
    Application->ProcessMessages();
    EXPECT_EQ(log, (Log{"control 2 0 0"}));
}

TEST_F(PostedMessage, ExceptionFromDispatchReachesTheApplicationsHandler) {
    control->OnMessage = [this](const TMessage& message) {
        // Work deferred from here runs at once only when Qt's delivery is already over.
        Application->AfterDelivery([this] { log.push_back("deferred"); });
        if (message.Msg == WM_FIRST)
            throw EConvertError("'x' is not a valid number");
    };
    ShownBox seen;
    // Has to be armed before the pump, as the box opens while ProcessMessages delivers the first
    // message.
    AnswerNextBox(seen);
    control->PostMessage(WM_FIRST);
    control->PostMessage(WM_SECOND);
    Application->ProcessMessages();
    EXPECT_TRUE(seen.shown);
    // The box adds the final full stop; the exception's own text has none.
    EXPECT_EQ(seen.text, QStringLiteral("'x' is not a valid number."));
    EXPECT_EQ(log, (Log{"control 1 0 0", "deferred", "control 2 0 0", "deferred"}));
}

} // namespace
