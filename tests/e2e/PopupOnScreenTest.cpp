// The popup window on a real desktop under a window manager: shown from a speed button's
// press, it appears exactly under the pointer, outside the window manager's care, and leaves
// the opener active with its focus, while the button keeps the mouse until the release.

#include "tests/e2e/Desktop.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr int TimeoutMs = 30000;

class PopupOnScreen : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
        logFile = scratch.filePath(QStringLiteral("popup.log"));
        probe = std::make_unique<Program>(desktop, QStringLiteral(NERILO_POPUP_PROBE),
                                          QStringList{logFile});
    }

    QStringList LogLines() const {
        QFile file(logFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The words of the first log line that starts with word, once there is one.
    std::optional<QStringList> WaitForLine(const QString& start) const {
        std::optional<QStringList> found;
        WaitUntil(
            [&] {
                for (const QString& line : LogLines())
                    if (line.startsWith(start)) {
                        found = line.split(' ');
                        return true;
                    }
                return false;
            },
            TimeoutMs);
        return found;
    }

    void Xdotool(const QStringList& arguments) const {
        desktop.Run(QStringLiteral("xdotool"), arguments);
    }

    Desktop desktop;
    QTemporaryDir scratch;
    QString logFile;
    std::unique_ptr<Program> probe;
};

} // namespace

TEST_F(PopupOnScreen, ShowsUnderThePointerUnmanagedAndLeavesTheOpenerActive) {
    const std::optional<QStringList> ready = WaitForLine(QStringLiteral("ready "));
    ASSERT_TRUE(ready) << "the opener never got the focus";
    const qulonglong opener = (*ready)[1].toULongLong(nullptr, 16);
    const int pressX = (*ready)[2].toInt();
    const int pressY = (*ready)[3].toInt();
    ASSERT_TRUE(WaitUntil([&] { return desktop.ActiveWindow() == opener; }, TimeoutMs));

    Xdotool({"mousemove", QString::number(pressX), QString::number(pressY), "mousedown", "1"});
    const std::optional<QStringList> shown = WaitForLine(QStringLiteral("shown "));
    ASSERT_TRUE(shown) << "no popup after the press";
    const QString popup = (*shown)[1];
    ASSERT_TRUE(WaitUntil(
        [&] { return desktop.WindowInfo(popup, QStringLiteral("Map State")) == "IsViewable"; },
        TimeoutMs));

    // Exactly where it was put, the press point at (20, 10) of it, with no frame around it.
    EXPECT_EQ(desktop.WindowInfo(popup, QStringLiteral("Absolute upper-left X")).toInt(),
              pressX - 20);
    EXPECT_EQ(desktop.WindowInfo(popup, QStringLiteral("Absolute upper-left Y")).toInt(),
              pressY - 10);
    EXPECT_EQ(desktop.WindowInfo(popup, QStringLiteral("Width")).toInt(), 150);
    EXPECT_EQ(desktop.WindowInfo(popup, QStringLiteral("Height")).toInt(), 35);
    EXPECT_EQ(desktop.WindowInfo(popup, QStringLiteral("Override Redirect State")).toStdString(),
              "yes");
    EXPECT_FALSE(desktop.RootWindows("_NET_CLIENT_LIST").contains(popup.toULongLong(nullptr, 16)))
        << "the window manager lists the popup";
    EXPECT_TRUE(desktop.RootWindows("_NET_CLIENT_LIST").contains(opener));
    EXPECT_EQ(desktop.ActiveWindow(), opener);

    // A key typed while it shows lands in the opener's focused edit.
    Xdotool({"type", "a"});
    EXPECT_TRUE(WaitForLine(QStringLiteral("text a"))) << "the key did not reach the edit";

    // The pointer goes over the popup and beyond; the button still gets the moves.
    Xdotool({"mousemove", QString::number(pressX + 60), QString::number(pressY + 5)});
    const std::optional<QStringList> moved = WaitForLine(QStringLiteral("move "));
    ASSERT_TRUE(moved) << "the button lost the mouse to the popup";
    const std::optional<QStringList> down = WaitForLine(QStringLiteral("down "));
    ASSERT_TRUE(down);
    EXPECT_TRUE(WaitForLine(
        QStringLiteral("move %1 %2").arg((*down)[1].toInt() + 60).arg((*down)[2].toInt() + 5)));

    Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitForLine(QStringLiteral("up ")));
    EXPECT_TRUE(WaitUntil(
        [&] { return desktop.WindowInfo(popup, QStringLiteral("Map State")) == "IsUnMapped"; },
        TimeoutMs));
    EXPECT_EQ(desktop.ActiveWindow(), opener);
}
