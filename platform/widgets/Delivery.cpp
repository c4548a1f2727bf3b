/*
 * Postpones handlers and caught exceptions through one helper, which runs them at once when there
 * is no application object.
 */
#include "platform/widgets/Delivery.h"

#include "platform/widgets/Application.h"

#include <QPointer>

namespace nerilo {

namespace {

// The one rule: past Qt's delivery under the application object, else now.
void AfterDelivery(std::function<void()> handler) {
    if (!Application) {
        handler();
        return;
    }
    Application->AfterDelivery(std::move(handler));
}

} // namespace

void RunAfterDelivery(QObject& guard, std::function<void()> handler) {
    // The QPointer turns null once guard is destroyed, so a handler still waiting then is dropped.
    AfterDelivery([alive = QPointer<QObject>(&guard), handler = std::move(handler)] {
        if (alive)
            handler();
    });
}

std::exception_ptr HoldException(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        // The returned pointer keeps the exception alive after this block ends, for a later
        // rethrow.
        return std::current_exception();
    }
    return nullptr;
}

void RaiseAfterDelivery(std::exception_ptr held) {
    if (held)
        AfterDelivery([held] { std::rethrow_exception(held); });
}

} // namespace nerilo
