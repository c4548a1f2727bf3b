#pragma once
// The adapters' exception boundary: how a handler of the program that an adapter reaches from
// inside Qt's delivery of an event (a Qt signal, an event override) runs without an exception
// of it unwinding through Qt's code, which is not written for one.
//
// Under the application object (TApplication) the handler, or the exception it threw, waits
// until Qt's delivery of the event has returned, and then runs under the application's
// exception handling, which shows the error box. Under a plain QApplication (Designer, a
// program that links only the control) there is no such handling to wait for: the handler runs
// at once, and its exception goes to whoever sent the event. Outside any delivery both run at
// once.
//
// RunAfterDelivery suits a handler that may come later: a click, a posted message, a mouse
// report. A handler whose work belongs inside the event (a paint, the change of a text that
// Qt's edit waits on) runs at once through HoldException, and its exception is raised past the
// delivery with RaiseAfterDelivery.

#include <exception>
#include <functional>

class QObject;

namespace nerilo {

// Runs handler once Qt has finished delivering the event now being delivered, unless guard
// (the object the handler belongs to) is freed first; with no application object, or outside
// any delivery, at once. The handler may free its guard.
void RunAfterDelivery(QObject& guard, std::function<void()> handler);

// Runs handler at once and returns what it threw, or nothing.
std::exception_ptr HoldException(const std::function<void()>& handler);

// Throws held once Qt has finished delivering the event now being delivered; with no
// application object, or outside any delivery, at once. Nothing when held is empty.
void RaiseAfterDelivery(std::exception_ptr held);

} // namespace nerilo
