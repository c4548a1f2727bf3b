#include "platform/Application.h"

#include "platform/Exception.h"
#include "platform/Form.h"

#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

TApplication* Application = nullptr;

namespace {

// Upper bound of one drain, so that a source that never runs dry cannot hold a caller forever.
constexpr int DrainLimitMs = 100;

// While the platform plugin starts, its messages are held back: when it cannot start (no
// display) they are replaced by one line, otherwise they are passed on once it has started.
struct StartupMessages {
    QtMessageHandler previous = nullptr;
    QString program;
    std::vector<std::pair<QtMsgType, QString>> held;
};
StartupMessages startup;

void HoldStartupMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        startup.held.emplace_back(type, message);
        return;
    }
    // The first held warning names the cause, such as "could not connect to display :5".
    const QString cause = startup.held.empty() ? QString() : ": " + startup.held.front().second;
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
    for (const auto& [type, message] : startup.held)
        qt_message_output(type, QMessageLogContext(), message);
    startup.held.clear();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(HoldMessagesWhileStarting(argc, argv), argv)
    , TComponent(nullptr) {
    ReleaseStartupMessages();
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
    QMessageBox box(QMessageBox::Critical, Title(), endsWithFullStop ? message : message + '.',
                    QMessageBox::Ok, activeWindow());
    box.exec();
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception& error) {
        ShowException(error.Message());
    } catch (const std::exception& error) {
        ShowException(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown exception"));
    }
    return true;
}
