/*
 * Checks that an exception leaving an event handler ends in an error box and not in the end of the
 * program, and that the application drains messages, runs and terminates as its main form asks.
 * Tests that expect an error first arm AnswerNextBox, which fills a ShownBox, and then provoke the
 * error, because the box appears and is answered before the provoking call returns. They share the
 * one global Application, so a test that creates a main form also frees it.
 */
#include "platform/widgets/Application.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/LabeledEdit.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace nerilo;

namespace {

// An object whose handler of a user event throws what it is given.
class Thrower : public QObject {
public:
    explicit Thrower(std::function<void()> raise)
        : FRaise(std::move(raise)) {}
    // Counts deliveries, including those that end in a throw.
    int delivered = 0;

protected:
    // Other events go the usual way; throwing on them would raise errors the test did not ask for.
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Counted before the throw, since the lines after it are not reached then.
        ++delivered;
        FRaise();
        return true;
    }

private:
    std::function<void()> FRaise;
};

// One row of the error box cases. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores.
struct BoxCase {
    const char* name;
    std::function<void()> raise;
    QString expectedText;
};

// GoogleTest finds this by its name and argument; without it a failing row would be printed as raw
// bytes.
void PrintTo(const BoxCase& row, std::ostream* out) {
    *out << row.name;
}

class ErrorBox : public testing::TestWithParam<BoxCase> {};

} // namespace

TEST_P(ErrorBox, ShowsTheMessageWithAFullStopAndTheLoopGoesOn) {
    Thrower thrower(GetParam().raise);
    ShownBox seen;
    AnswerNextBox(seen);
    // Sent directly, so the event can live on the stack. The posted one below must come from the
    // heap, since the queue deletes it.
    QEvent first(QEvent::User);
    QCoreApplication::sendEvent(&thrower, &first);

    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, Application->Title());
    EXPECT_EQ(seen.text, GetParam().expectedText);
    EXPECT_EQ(seen.copied, GetParam().expectedText);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_TRUE(seen.okButton);

    // The next event is delivered as usual.
    ShownBox again;
    // A fresh record, so that what the first box left behind cannot pass for a second one.
    AnswerNextBox(again);
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    Application->ProcessMessages();
    EXPECT_EQ(thrower.delivered, 2);
    EXPECT_TRUE(again.shown);
}

// The full stop is added only where it is missing: "Stopped." keeps its single one. A thrown int
// carries no text at all and gets a fixed message.
INSTANTIATE_TEST_SUITE_P(
    Escaped, ErrorBox,
    testing::Values(
        BoxCase{"FileOpenError",
                [] { throw EFOpenError("Cannot open file \"/x/t128_1.bmp\". No such file"); },
                "Cannot open file \"/x/t128_1.bmp\". No such file."},
        BoxCase{"InvalidGraphic", [] { throw EInvalidGraphic("Bitmap image is not valid"); },
                "Bitmap image is not valid."},
        BoxCase{"MessageEndingInFullStop", [] { throw Exception("Stopped."); }, "Stopped."},
        BoxCase{"StandardException", [] { throw std::runtime_error("out of range"); },
                "out of range."},
        BoxCase{"UnknownObject", [] { throw 42; }, "Unknown exception."}),
    [](const auto& info) { return info.param.name; });

// Holds only while the test program is built under this name.
TEST(Application, TitleIsTheExecutablesName) {
    EXPECT_EQ(Application->Title(), QStringLiteral("application-tests"));
}

TEST(Application, ClickHandlerThatThrowsLeavesTheButtonUsable) {
    TForm form(nullptr);
    form.resize(200, 100);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(10, 10, 80, 25);
    int clicks = 0;
    button->SetOnClick([&clicks](TComponent*) {
        ++clicks;
        throw EInvalidGraphic("Bitmap image is not valid");
    });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // The second round shows that the first exception left the button able to take a click.
    for (int round = 1; round <= 2; ++round) {
        ShownBox seen;
        AnswerNextBox(seen);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(seen.shown) << "round " << round;
        EXPECT_EQ(seen.text, QStringLiteral("Bitmap image is not valid."));
        // The exception passes through the button's own mouse handling, which must still have let
        // the button up.
        EXPECT_FALSE(button->isDown());
    }
    EXPECT_EQ(clicks, 2);
}

TEST(Application, ProcessMessagesDeliversWhatHandlersPostMeanwhile) {
    std::vector<int> seen;
    // Each delivery posts the next one; one drain must see the whole chain.
    class Chain : public QObject {
    public:
        std::vector<int>* log = nullptr;
        bool event(QEvent* event) override {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            // Logs the length before the push, so the deliveries record 0, 1 and 2. The third
            // makes the length 3 and posts nothing, which lets the drain end.
            log->push_back(static_cast<int>(log->size()));
            if (log->size() < 3)
                QCoreApplication::postEvent(this, new QEvent(QEvent::User));
            return true;
        }
    } chain;
    chain.log = &seen;
    QCoreApplication::postEvent(&chain, new QEvent(QEvent::User));
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(Application, MainFormCloseTerminatesAndLeavesTheWindowOpen) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    // The test takes the form over, so it is freed even when an ASSERT leaves early.
    const std::unique_ptr<TForm> owned(main);
    ASSERT_EQ(Application->MainForm(), main);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    // A form that is not the main one simply closes, and the application goes on.
    TForm other(nullptr);
    other.show();
    other.Close();
    EXPECT_FALSE(other.isVisible());
    EXPECT_FALSE(Application->Terminated());

    main->Close();
    Application->ProcessMessages();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST(Application, RunReturnsOnTerminate) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    const std::unique_ptr<TForm> owned(main);
    // The timer fires only once Run is processing events, so Terminate meets a running loop.
    QTimer::singleShot(0, [] { Application->Terminate(); });
    Application->Run();
    // The test never shows the form itself; Run has done it.
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(Application->Terminated());
}

TEST(Application, MainFormFreedIsNoLongerTheMainForm) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    delete main;
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(Application, ChangeHandlerThatThrowsOnAKeystrokeShowsTheErrorAndTheEditGoesOn) {
    TForm form(nullptr);
    form.resize(200, 100);
    auto* edit = new TLabeledEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 30, 100, 21);
    edit->SetOnChange([](TComponent*) { throw EConvertError("'x' is not a valid number"); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();

    for (const char* expectedText : {"1", "12"}) {
        ShownBox seen;
        AnswerNextBox(seen);
        // Types the last character of the expected text: "1" in the first round, then "2" to make
        // "12". The text must keep each character although the change handler throws.
        QTest::keyClick(edit, expectedText[std::strlen(expectedText) - 1]);
        EXPECT_TRUE(seen.shown) << expectedText;
        EXPECT_EQ(seen.text, QStringLiteral("'x' is not a valid number."));
        EXPECT_EQ(edit->Text(), QString::fromLatin1(expectedText));
    }
}
