// The adapters' exception boundary, in both test programs that run it: application-tests
// under the application object, platform-tests under a plain QApplication. Each row gives
// what happens under either.

#include "platform/widgets/Delivery.h"
#include "platform/widgets/Application.h"
#include "tests/platform/ErrorBoxWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

using Log = std::vector<std::string>;

// What a row does, with the handler's object; the row may free it.
struct Scene {
    Log log;
    // A plain pointer, because some rows delete it themselves; the test frees it after the others.
    QObject* guard = new QObject;

    // Turns an exception into a log entry on the spot, so that inside a delivery it does not
    // unwind through Qt's event code.
    void Run(const std::function<void()>& act) {
        try {
            act();
        } catch (const std::exception& error) {
            log.push_back(std::string("threw ") + error.what());
        }
    }
};

// Runs the act inside its delivery of a user event, then logs that the delivery's own code
// went on to its end.
class Receiver : public QObject {
public:
    Receiver(Scene& scene, std::function<void()> act)
        : FScene(scene)
        , FAct(std::move(act)) {}

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        FScene.Run(FAct);
        // Where this entry stands relative to "handler" shows whether the handler ran within the
        // delivery or after it.
        FScene.log.push_back("event returned");
        return true;
    }

private:
    Scene& FScene;
    std::function<void()> FAct;
};

// Builds the exception without throwing it, so whether it is thrown here or held is up to
// RaiseAfterDelivery.
void RaiseHeld() {
    RaiseAfterDelivery(std::make_exception_ptr(std::runtime_error("Held")));
}

struct DeliveryCase {
    const char* name;
    bool insideADelivery;
    std::function<void(Scene&)> act;
    Log underTheApplication;
    Log underAPlainApplication;
    // The error box the application object shows, if any.
    const char* box = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const DeliveryCase& row, std::ostream* out) {
    *out << row.name;
}

class Delivery : public testing::TestWithParam<DeliveryCase> {};

const DeliveryCase Cases[] = {
    {"HandlerFromInsideADelivery",
     true,
     [](Scene& scene) { RunAfterDelivery(*scene.guard, [&] { scene.log.push_back("handler"); }); },
     {"event returned", "handler"},
     {"handler", "event returned"}},
    {"HandlerOutsideAnyDelivery",
     false,
     [](Scene& scene) { RunAfterDelivery(*scene.guard, [&] { scene.log.push_back("handler"); }); },
     {"handler"},
     {"handler"}},
    {"GuardFreedLaterInTheSameDelivery",
     true,
     [](Scene& scene) {
         // Under the application object the handler waits for the delivery to end, and by then its
         // guard is gone, so it is dropped. Under a plain application it has already run before
         // the delete.
         RunAfterDelivery(*scene.guard, [&] { scene.log.push_back("handler"); });
         delete scene.guard;
     },
     {"event returned"},
     {"handler", "event returned"}},
    {"HandlerFreesItsGuard",
     true,
     [](Scene& scene) {
         RunAfterDelivery(*scene.guard, [&] {
             // The handler goes on after freeing its guard and must still reach the log, so its
             // own captures may not depend on the guard's life.
             delete scene.guard;
             scene.log.push_back("handler");
         });
     },
     {"event returned", "handler"},
     {"handler", "event returned"}},
    {"ExceptionFromInsideADelivery",
     true,
     [](Scene&) { RaiseHeld(); },
     {"event returned"},
     {"threw Held", "event returned"},
     "Held."},
    {"ExceptionOutsideAnyDelivery",
     false,
     [](Scene&) { RaiseHeld(); },
     {"threw Held"},
     {"threw Held"}},
    {"NoException",
     true,
     [](Scene&) { RaiseAfterDelivery(nullptr); },
     {"event returned"},
     {"event returned"}},
};

} // namespace

TEST_P(Delivery, RunsPastQtsDeliveryOnlyUnderTheApplicationObject) {
    const DeliveryCase& row = GetParam();
    // Fixed when each test program is compiled; the assertion below confirms that the program
    // really set up the application object, or did not, to match.
    constexpr bool underTheApplication = NERILO_UNDER_THE_APPLICATION;
    ASSERT_EQ(Application != nullptr, underTheApplication);
    Scene scene;
    // Becomes null if the row deletes the guard, so the delete at the end frees it exactly once in
    // either case.
    const QPointer<QObject> guard(scene.guard);
    ShownBox seen;
    // Must be armed before the act, since the modal box waits for an answer while the call is
    // still running. Only rows that expect a box arm it, because the watcher keeps polling until
    // it finds one.
    if (underTheApplication && row.box)
        AnswerNextBox(seen);
    const auto act = [&] {
        row.act(scene);
    };
    if (row.insideADelivery) {
        Receiver receiver(scene, act);
        QEvent event(QEvent::User);
        // sendEvent is synchronous and no event loop runs before the log is checked, so work held
        // during the delivery has to be done by the time this call returns.
        QCoreApplication::sendEvent(&receiver, &event);
    } else
        scene.Run(act);

    EXPECT_EQ(scene.log,
              underTheApplication ? row.underTheApplication : row.underAPlainApplication);
    if (underTheApplication && row.box) {
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.text, QString::fromLatin1(row.box));
    }
    delete guard.data();
}

#if NERILO_UNDER_THE_APPLICATION
// The suite name differs between the two programs, so the same row can be told apart in their
// results.
INSTANTIATE_TEST_SUITE_P(UnderTheApplication, Delivery, testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });
#else
INSTANTIATE_TEST_SUITE_P(UnderAPlainApplication, Delivery, testing::ValuesIn(Cases),
                         [](const auto& info) { return info.param.name; });
#endif
