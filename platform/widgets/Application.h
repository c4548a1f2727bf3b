#pragma once
// TApplication: the application object of the classic component model, on QApplication.
//
// It owns the forms it creates, runs the message loop until Terminate, drains the queue on
// request (ProcessMessages), and is the one place where an exception that escapes an event
// handler is caught: notify() shows it in an error box and the loop goes on. Handlers that
// controls defer with AfterDelivery run there too, once Qt's code has returned, so that their
// exceptions never unwind through Qt.
//
// Without a usable display the constructor prints one line naming the cause and ends the
// process with exit code 1, instead of the platform plugin's abort.

#include "platform/widgets/Component.h"

#include <QApplication>
#include <QString>

#include <functional>
#include <vector>

namespace nerilo {

class TForm;

class TApplication : public QApplication, public TComponent {
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // Readies the application for its forms: from here on it ends only through Terminate,
    // never because its last window closed.
    void Initialize();

    // The executable's name; the caption of the error box.
    QString Title() const;

    // Creates a form owned by the application; the first one created becomes the main form.
    template <class TFormClass> void CreateForm(TFormClass*& reference) {
        reference = new TFormClass(this);
        FormCreated(reference);
    }
    // The first form created, until it is freed.
    TForm* MainForm() const { return FMainForm; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();

    // Delivers every pending message, painting included, then returns. A Terminate met
    // here only marks the application as terminated; the loop in Run ends later.
    void ProcessMessages();

    bool Terminated() const { return FTerminated; }
    void Terminate();

    // Runs handler as soon as the event now being delivered has left Qt's delivery code, still
    // under the exception handling of notify(); outside any delivery, at once.
    void AfterDelivery(std::function<void()> handler);

    // The default exception handler: an error box with the error icon, one OK button,
    // Title() as caption and the message followed by a full stop; Ctrl+C copies the text.
    void ShowException(const QString& message);

protected:
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void FormCreated(TForm* form);
    // Shows the exception being handled.
    void HandleException();

    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FInMessageLoop = false;
    int FDeliveryDepth = 0;
    std::vector<std::function<void()>> FAfterDelivery;
};

extern TApplication* Application;

} // namespace nerilo
