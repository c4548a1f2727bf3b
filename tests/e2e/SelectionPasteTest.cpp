// The middle-button paste of X11's selection on a real X server: it asks the edit's WMPaste,
// which pastes the selection or, overridden without the base, refuses it.
//
// This one source is both the test and the program it drives: built with
// NERILO_SELECTION_PROBE it is nerilo-selection-probe, one edit in a window of its own:
//   nerilo-selection-probe open|locked|readonly STATE_FILE
// The window "Selection probe" shows an edit with "12" in it and owns the primary selection
// "7". STATE_FILE is rewritten after every step: "ready", how many pastes WMPaste was asked
// for, how many mouse releases the edit saw and its text, one "name=value" a line.

#ifdef NERILO_SELECTION_PROBE

#include "platform/widgets/LabeledEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace nerilo;

namespace {

class ProbeEdit : public TLabeledEdit {
public:
    ProbeEdit(bool locked, QString stateFile)
        : TLabeledEdit(nullptr)
        , FLocked(locked)
        , FStateFile(std::move(stateFile)) {}

    int pastes = 0;
    int releases = 0;
    bool ready = false;

    void WriteState() const {
        QFile file(FStateFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(QStringLiteral("ready=%1\npastes=%2\nreleases=%3\ntext=%4\n")
                       .arg(ready ? 1 : 0)
                       .arg(pastes)
                       .arg(releases)
                       .arg(Text())
                       .toUtf8());
    }

protected:
    void WMPaste() override {
        ++pastes;
        if (!FLocked)
            TLabeledEdit::WMPaste();
    }

private:
    const bool FLocked;
    const QString FStateFile;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nerilo-selection-probe open|locked|readonly STATE_FILE\n");
        return 2;
    }
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments[1];

    QWidget window;
    window.setWindowTitle(QStringLiteral("Selection probe"));
    window.setFixedSize(160, 70);
    auto* edit = new ProbeEdit(mode == QLatin1String("locked"), arguments[2]);
    edit->SetParent(&window);
    edit->SetBounds(20, 20, 120, 28);
    edit->SetText(QStringLiteral("12"));
    edit->SetReadOnly(mode == QLatin1String("readonly"));
    edit->SetOnChange([edit](TComponent*) { edit->WriteState(); });
    edit->SetOnMouseUp([edit](TComponent*, Qt::MouseButton, TShiftState, int, int) {
        ++edit->releases;
        edit->WriteState();
    });
    window.show();
    // Owning the selection takes a round trip to the server; the test clicks once it is done.
    QTimer::singleShot(0, [edit] {
        QGuiApplication::clipboard()->setText(QStringLiteral("7"), QClipboard::Selection);
        edit->ready = QGuiApplication::clipboard()->text(QClipboard::Selection) == "7";
        edit->WriteState();
    });
    return application.exec();
}

#else

#include "tests/e2e/Desktop.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr int ShowTimeoutMs = 30000;
constexpr int ClickTimeoutMs = 10000;

QMap<QString, QString> ReadState(const QString& path) {
    QFile file(path);
    QMap<QString, QString> state;
    if (!file.open(QIODevice::ReadOnly))
        return state;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals > 0)
            state.insert(line.left(equals), line.mid(equals + 1));
    }
    return state;
}

struct SelectionCase {
    const char* mode;
    const char* pastes; // how often WMPaste was asked
    const char* text;
};

void PrintTo(const SelectionCase& row, std::ostream* out) {
    *out << row.mode;
}

class SelectionPaste : public testing::TestWithParam<SelectionCase> {};

TEST_P(SelectionPaste, MiddleButtonAsksWMPasteForTheSelection) {
    const SelectionCase& row = GetParam();
    Desktop desktop;
    ASSERT_TRUE(desktop.Ready()) << desktop.Failure().toStdString();
    QTemporaryDir scratch;
    const QString stateFile = scratch.filePath(QStringLiteral("state"));
    Program probe(desktop, QStringLiteral(NERILO_SELECTION_PROBE_PROGRAM),
                  {QString::fromLatin1(row.mode), stateFile});

    QString window;
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QStringList found = desktop.VisibleWindows(QStringLiteral("^Selection probe$"));
            if (found.size() == 1)
                window = found.front();
            return !window.isEmpty() && ReadState(stateFile).value("ready") == "1";
        },
        ShowTimeoutMs))
        << "the probe never showed its window owning the selection";

    // Behind the text, so the paste lands at its end.
    desktop.Run(QStringLiteral("xdotool"),
                {"mousemove", "--window", window, "120", "34", "click", "2"});
    ASSERT_TRUE(
        WaitUntil([&] { return ReadState(stateFile).value("releases") == "1"; }, ClickTimeoutMs))
        << "the middle button never reached the edit";
    const QMap<QString, QString> state = ReadState(stateFile);
    EXPECT_EQ(state.value("pastes").toStdString(), row.pastes);
    EXPECT_EQ(state.value("text").toStdString(), row.text);
}

INSTANTIATE_TEST_SUITE_P(Edits, SelectionPaste,
                         testing::Values(SelectionCase{"open", "1", "127"},
                                         SelectionCase{"locked", "1", "12"},
                                         SelectionCase{"readonly", "0", "12"}),
                         [](const auto& info) { return std::string(info.param.mode); });

} // namespace

#endif
