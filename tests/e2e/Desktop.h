#pragma once
// A private X desktop for end-to-end tests: its own Xvfb (24-bit screen) with openbox, the
// real program started in a scratch current directory, input through xdotool and screenshots
// through xwd. Everything waits for conditions with a deadline, never for a fixed time alone.

#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <optional>

// Polls condition until it holds or timeoutMs passes; true when it held.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 50);

struct CommandResult {
    int exitCode = -1;
    QByteArray output;
};

class Desktop {
public:
    // Starts Xvfb with a screen of this size and the window manager; Ready() tells whether both
    // came up. Qt programs of the desktop run at Qt's scale factor scaleFactor.
    explicit Desktop(QSize screen = QSize(1024, 768), int scaleFactor = 1);
    ~Desktop();

    bool Ready() const { return FReady; }
    const QString& Display() const { return FDisplay; }
    QString Failure() const { return FFailure; }

    // Runs a client of this display (xdotool, xwd, ...) to its end.
    CommandResult Run(const QString& program, const QStringList& arguments,
                      int timeoutMs = 20000) const;

    // The environment a program of this desktop gets: the display, and nothing that would
    // choose another platform.
    QProcessEnvironment Environment() const;

    // Visible windows whose name matches the pattern (xdotool's, case-insensitive).
    QStringList VisibleWindows(const QString& namePattern) const;
    // Runs tests/e2e/SCRIPT under Debian's own python3 (which the AT-SPI bindings serve) in a
    // private session bus that brings up its own accessibility bus, with Qt's accessibility on
    // and the given variables added to this desktop's environment. The script's first argument
    // is the file it writes its JSON report to, the rest are arguments; returns the report,
    // empty when none was written within timeoutMs.
    QJsonObject ReadOverAccessibilityBus(const QString& script, const QStringList& arguments,
                                         const QProcessEnvironment& extra = {},
                                         int timeoutMs = 120000) const;

    // The one visible window whose name matches, once a screenshot of it can be taken; empty
    // when there is none within timeoutMs.
    QString WaitForWindow(const QString& namePattern, int timeoutMs) const;
    // A screenshot of one window's client area; null when it could not be taken.
    QImage Screenshot(const QString& window) const;

    // A window property of the root window (_NET_CLIENT_LIST, ...), as the window ids it lists.
    QList<qulonglong> RootWindows(const char* property) const;
    // The window manager's active window, when it names exactly one.
    std::optional<qulonglong> ActiveWindow() const;
    // One field of xwininfo's report on a window ("Map State", "Width", ...); empty if absent.
    QString WindowInfo(const QString& window, const QString& field) const;

private:
    QTemporaryDir FRuntime;
    QProcess FServer;
    QProcess FWindowManager;
    QString FDisplay;
    int FScaleFactor;
    QString FFailure;
    bool FReady = false;
};

// The program under test, in a scratch current directory.
class Program {
public:
    // withTexture: the shipped texture is copied into the directory first; extra is added to
    // the desktop's environment.
    Program(const Desktop& desktop, bool withTexture, const QProcessEnvironment& extra = {});
    // Any other program of the tests, started the same way.
    Program(const Desktop& desktop, const QString& executable, const QStringList& arguments,
            const QProcessEnvironment& extra = {});
    ~Program();

    QProcess& Process() { return FProcess; }
    QString Directory() const { return FDirectory.path(); }
    void CopyTexture() const;

private:
    void Start(const Desktop& desktop, const QString& executable, const QStringList& arguments,
               const QProcessEnvironment& extra = {});

    QTemporaryDir FDirectory;
    QProcess FProcess;
};
