#include "platform/widgets/Application.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Accessible.h"
#include "platform/widgets/Form.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QShortcut>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

namespace nerilo {

TApplication* Application = nullptr;

namespace {

// Upper bound of one drain, so that a source that never runs dry cannot hold a caller forever.
constexpr int DrainLimitMs = 100;

// While the platform plugin starts, its messages are held back: when it cannot start (no
// display) they are replaced by one line, otherwise they are passed on once it has started.
struct StartupMessages {
    QtMessageHandler previous = nullptr;
    QString program;
    struct Held {
        QtMsgType type;
        QString category;
        QString message;
    };
    std::vector<Held> held;
};
StartupMessages startup;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        startup.held.push_back({type, QString::fromLatin1(context.category), message});
        return;
    }
    // The platform plugin's own warning names the cause ("could not connect to display :5").
    QString cause;
    for (const StartupMessages::Held& held : startup.held)
        if (held.category.startsWith(QLatin1String("qt.qpa"))) {
            cause = ": " + held.message.trimmed();
            break;
        }
    std::fprintf(stderr, "%s: cannot open a display%s\n", qPrintable(startup.program),
                 qPrintable(cause));
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

int& HoldMessagesWhileStarting(int& argc, char** argv) {
    startup.program = QFileInfo(QString::fromLocal8Bit(argc > 0 ? argv[0] : "")).fileName();
    startup.previous = qInstallMessageHandler(HoldStartupMessage);
    return argc;
}

void ReleaseStartupMessages() {
    qInstallMessageHandler(startup.previous);
    for (const StartupMessages::Held& held : startup.held)
        qt_message_output(held.type, QMessageLogContext(), held.message);
    startup.held.clear();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(HoldMessagesWhileStarting(argc, argv), argv)
    , TComponent(nullptr) {
    ReleaseStartupMessages();
    InstallPlatformAccessibility();
    Application = this;
}

TApplication::~TApplication() {
    Application = nullptr;
}

void TApplication::Initialize() {
    setQuitOnLastWindowClosed(false);
}

QString TApplication::Title() const {
    return applicationName();
}

void TApplication::FormCreated(TForm* form) {
    if (FMainForm)
        return;
    FMainForm = form;
    connect(form, &QObject::destroyed, this, [this] { FMainForm = nullptr; });
}

void TApplication::Run() {
    if (FMainForm)
        FMainForm->show();
    if (FTerminated)
        return;
    FInMessageLoop = true;
    exec();
    FInMessageLoop = false;
}

void TApplication::ProcessMessages() {
    processEvents(QEventLoop::AllEvents, DrainLimitMs);
}

void TApplication::Terminate() {
    FTerminated = true;
    // exit() rather than quit(), which would first ask every window to close. Outside Run's
    // loop the flag is enough, and exit() would make every later modal loop return at once.
    if (FInMessageLoop)
        exit(0);
}

void TApplication::ShowException(const QString& message) {
    const bool endsWithFullStop = message.endsWith(QLatin1Char('.'));
    const QString text = endsWithFullStop ? message : message + '.';
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok, activeWindow());
    // Ctrl+C copies the message, so that it can be pasted into a report.
    const QShortcut copy(QKeySequence::Copy, &box,
                         [&text] { QGuiApplication::clipboard()->setText(text); });
    box.exec();
}

void TApplication::AfterDelivery(std::function<void()> handler) {
    if (FDeliveryDepth == 0) {
        handler();
        return;
    }
    FAfterDelivery.push_back(std::move(handler));
}

void TApplication::HandleException() {
    try {
        throw;
    } catch (const Exception& error) {
        ShowException(error.Message());
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    const std::size_t firstDeferred = FAfterDelivery.size();
    bool handled = true;
    ++FDeliveryDepth;
    try {
        handled = QApplication::notify(receiver, event);
    } catch (...) {
        HandleException();
    }
    --FDeliveryDepth;
    // What this delivery deferred runs now, in order; deliveries nested in it run their own.
    while (FAfterDelivery.size() > firstDeferred) {
        const auto next = FAfterDelivery.begin() + static_cast<std::ptrdiff_t>(firstDeferred);
        const std::function<void()> handler = std::move(*next);
        FAfterDelivery.erase(next);
        try {
            handler();
        } catch (...) {
            HandleException();
        }
    }
    return handled;
}

} // namespace nerilo
