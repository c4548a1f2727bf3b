/*
 * Builds a private X display and runs programs on it. The Desktop constructor starts Xvfb, learns
 * its display number, then starts openbox and waits until it manages the screen; both servers live
 * until the destructor. Run starts one child process per query with the variables from
 * Environment, and the window, property and screenshot methods parse the text or bytes it returns.
 * Program starts a longer-lived process with the same variables in its own temporary directory.
 * WaitUntil supplies the polling and Stop the shutdown for both classes.
 */
#include "tests/e2e/Desktop.h"

#include "tests/e2e/XwdImage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QThread>

namespace {

constexpr int StartTimeoutMs = 30000;

// Asks politely first, then kills after 5 s, so it blocks for about 10 s at most. A process that
// never started is left alone.
void Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

// The condition is tested before the deadline, so it runs at least once even with a timeout of 0.
// The deadline can't interrupt a condition, so a slow one makes the wait longer than timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

Desktop::Desktop(QSize screen, int scaleFactor)
    : FScaleFactor(scaleFactor) {
    const QString mode = QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    // -displayfd picks a free display and writes its number once the server accepts clients.
    FServer.start(QStringLiteral("Xvfb"),
                  {"-displayfd", "1", "-screen", "0", mode, "-nolisten", "tcp", "-noreset"});
    // Each read drains the pipe, so the pieces are collected here. The newline marks the number as
    // complete: "1" followed by "2\n" is display 12, not 1.
    QByteArray announced;
    const bool started = WaitUntil(
        [this, &announced] {
            FServer.waitForReadyRead(100);
            announced += FServer.readAllStandardOutput();
            return announced.contains('\n') || FServer.state() == QProcess::NotRunning;
        },
        StartTimeoutMs, 1);
    // The wait also ends when the server exits, so success needs the newline as well.
    if (!started || !announced.contains('\n')) {
        FFailure = "Xvfb did not start: " + QString::fromLocal8Bit(FServer.readAllStandardError());
        return;
    }
    FDisplay = ":" + QString::fromLatin1(announced.trimmed());

    // Environment() reads FDisplay, which must therefore be set by now.
    FWindowManager.setProcessEnvironment(Environment());
    FWindowManager.start(QStringLiteral("openbox"), {"--sm-disable"});
    const bool managed = WaitUntil(
        [this] {
            const CommandResult check =
                Run(QStringLiteral("xprop"), {"-root", "_NET_SUPPORTING_WM_CHECK"});
            // The output is checked too, because a window id appears only once a window manager
            // has set the property.
            return check.exitCode == 0 && check.output.contains("window id");
        },
        StartTimeoutMs, 100);
    if (!managed) {
        FFailure = QStringLiteral("openbox did not take the display");
        return;
    }
    FReady = true;
}

Desktop::~Desktop() {
    // Reverse order of starting: the window manager is a client of the server and should leave
    // first.
    Stop(FWindowManager);
    Stop(FServer);
}

QProcessEnvironment Desktop::Environment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("DISPLAY"), FDisplay);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), FRuntime.path());
    // An inherited factor is dropped even when ours is 1, so the caller's settings can't change
    // the window sizes.
    environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
    if (FScaleFactor != 1)
        environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(FScaleFactor));
    return environment;
}

CommandResult Desktop::Run(const QString& program, const QStringList& arguments,
                           int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(Environment());
    process.start(program, arguments);
    CommandResult result;
    // A program that can't be started ends up here as well. Both cases return exit code -1 and no
    // output, dropping anything printed before a timeout.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return result;
    }
    // A crash also reads as -1, but its output is kept.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    return result;
}

QStringList Desktop::VisibleWindows(const QString& namePattern) const {
    const CommandResult found =
        Run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", namePattern});
    return QString::fromLatin1(found.output).split('\n', Qt::SkipEmptyParts);
}

QJsonObject Desktop::ReadOverAccessibilityBus(const QString& script, const QStringList& arguments,
                                              const QProcessEnvironment& extra,
                                              int timeoutMs) const {
    QTemporaryDir scratch;
    const QString reportPath = scratch.filePath(QStringLiteral("report.json"));
    QProcessEnvironment environment = Environment();
    environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    // Nothing of the caller's own buses: the run brings up its own.
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
    // Inserted last, so the caller's variables win over those set above.
    environment.insert(extra);
    QProcess reader;
    reader.setProcessEnvironment(environment);
    reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reader.start(QStringLiteral("dbus-run-session"),
                 QStringList{QStringLiteral("--"), QStringLiteral("/usr/bin/python3"),
                             QStringLiteral(NERILO_SOURCE_DIR "/tests/e2e/") + script, reportPath} +
                     arguments);
    if (!reader.waitForFinished(timeoutMs)) {
        reader.kill();
        reader.waitForFinished();
    }
    // The file is read even after a kill, so a report written before the script hung still counts.
    // Unparsable JSON gives an empty object. The scratch directory goes away on return, so the
    // reading has to happen here.
    QFile file(reportPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QString Desktop::WaitForWindow(const QString& namePattern, int timeoutMs) const {
    QString window;
    const bool shown = WaitUntil(
        [&] {
            const QStringList found = VisibleWindows(namePattern);
            // Reset on every poll. Two matches count as none, and the wait goes on until exactly
            // one is left.
            window = found.size() == 1 ? found.front() : QString();
            return !window.isEmpty() && !Screenshot(window).isNull();
        },
        timeoutMs);
    return shown ? window : QString();
}

QImage Desktop::Screenshot(const QString& window) const {
    const CommandResult dump = Run(QStringLiteral("xwd"), {"-silent", "-id", window});
    if (dump.exitCode != 0)
        return {};
    return ReadXwd(dump.output);
}

QList<qulonglong> Desktop::RootWindows(const char* property) const {
    const QString output = QString::fromLatin1(
        Run(QStringLiteral("xprop"), {"-root", QString::fromLatin1(property)}).output);
    QList<qulonglong> windows;
    // Takes every hexadecimal number in the output in order: "0x1a, 0x2b" gives 26 and 43. A
    // missing property gives an empty list.
    QRegularExpressionMatchIterator ids =
        QRegularExpression(QStringLiteral("0x[0-9a-f]+")).globalMatch(output);
    while (ids.hasNext())
        windows.append(ids.next().captured(0).toULongLong(nullptr, 16));
    return windows;
}

std::optional<qulonglong> Desktop::ActiveWindow() const {
    // An id of 0x0 still counts as one entry and is returned as 0, not as nullopt.
    const QList<qulonglong> active = RootWindows("_NET_ACTIVE_WINDOW");
    if (active.size() != 1)
        return std::nullopt;
    return active.front();
}

QString Desktop::WindowInfo(const QString& window, const QString& field) const {
    const QString info =
        QString::fromLatin1(Run(QStringLiteral("xwininfo"), {"-id", window}).output);
    // The field name is matched literally and its first occurrence wins. The value ends at the
    // first space: "Map State: IsViewable" gives "IsViewable".
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(field) + QStringLiteral(":\\s+(\\S+)"))
            .match(info);
    return match.hasMatch() ? match.captured(1) : QString();
}

Program::Program(const Desktop& desktop, bool withTexture, const QProcessEnvironment& extra) {
    if (withTexture)
        CopyTexture();
    Start(desktop, QStringLiteral(NERILO_PROGRAM), {}, extra);
}

Program::Program(const Desktop& desktop, const QString& executable, const QStringList& arguments,
                 const QProcessEnvironment& extra) {
    Start(desktop, executable, arguments, extra);
}

void Program::Start(const Desktop& desktop, const QString& executable, const QStringList& arguments,
                    const QProcessEnvironment& extra) {
    QProcessEnvironment environment = desktop.Environment();
    // As above, extra overrides the desktop's own variables.
    environment.insert(extra);
    FProcess.setProcessEnvironment(environment);
    FProcess.setWorkingDirectory(FDirectory.path());
    FProcess.setProcessChannelMode(QProcess::ForwardedChannels);
    FProcess.start(executable, arguments);
    FProcess.waitForStarted();
}

Program::~Program() {
    // Runs before the members are destroyed, so the process has been stopped by the time its
    // working directory is removed.
    Stop(FProcess);
}

void Program::CopyTexture() const {
    // QFile::copy doesn't overwrite, so a texture already in the directory stays as it is.
    QFile::copy(QStringLiteral(NERILO_SOURCE_DIR "/res/t128_1.bmp"),
                FDirectory.filePath(QStringLiteral("t128_1.bmp")));
}
