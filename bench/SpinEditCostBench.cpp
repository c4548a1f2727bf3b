// What a spin edit costs beside a QDoubleSpinBox, figure by figure, in one run: making and
// showing a hundred of them, the heap and the widgets each takes, a value change with its
// repaint, a step through the up arrow from the press to the repaint, and a mouse move over a
// window of one and of a hundred of them. Each figure is the median of interleaved repetitions
// (the spin edit first in one, the Qt box first in the next), with the ratio of the two.
//
// A plain program rather than Google Benchmark: the two controls must alternate within every
// repetition, half of the figures are counts (paint events, bytes, widgets) rather than times,
// and every sample ends only once the event loop has settled and, on X11, the server has
// carried out what it was sent, since the flush to the server is part of the cost.
//
// Input goes through the window system's own entry point, as the pointer's does, so that every
// filter on the application, the window and the widget sees it. Under a plain QApplication, as
// a Qt program that links only the control has it.
//
//   nerilo-cost-bench [--repetitions N] [--paint-log]
//
// Run it offscreen (QT_QPA_PLATFORM=offscreen) and on an X server; tools/cost-bench.sh does both.

#include "controls/QorSpinEdit.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>
#include <qpa/qwindowsysteminterface.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <cxxabi.h>

using namespace nerilo;

namespace {

constexpr int ManyControls = 100;
constexpr int DefaultRepetitions = 11;
constexpr int ValueChanges = 200;
constexpr int Steps = 200;
constexpr int Moves = 2000;
// Each control's place in a grid of ten columns.
constexpr int ControlWidth = 90;
constexpr int ControlHeight = 28;
constexpr int Columns = 10;
constexpr int CellWidth = ControlWidth + 4;
constexpr int CellHeight = ControlHeight + 4;
// The pointer's place over the first control: inside the text, clear of every button.
constexpr int PointerX = 12;
constexpr int PointerY = 10;

// PlainTree is the spin edit's structure made of plain Qt widgets, nothing of the control's
// own: what any control built that way costs at least. It is only made and shown.
enum class TKind { SpinEdit, QtBox, PlainTree };

const char* KindName(TKind kind) {
    switch (kind) {
    case TKind::SpinEdit:
        return "spin edit";
    case TKind::QtBox:
        return "QDoubleSpinBox";
    case TKind::PlainTree:
        return "plain tree";
    }
    return "";
}

double WallMicroseconds() {
    using namespace std::chrono;
    return duration<double, std::micro>(steady_clock::now().time_since_epoch()).count();
}

// Every thread of the process, so that the platform's own threads count too.
double CpuMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Every block the allocator hands out, the ones it maps on their own included.
double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// On X11 a round trip: the server has carried out every request sent before it. Offscreen
// there is no server, and nothing to wait for.
void RoundTrip() {
    QGuiApplicationPrivate::platformIntegration()->sync();
}

// What the event loop has to do after an input or a change, the paints it queued included,
// and then the round trip that sees them on the server.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    RoundTrip();
}

// The Qt box with its style option in reach, for the place of its up button.
class TQtBox : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QPoint UpButtonMiddle() const {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()
            ->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this)
            .center();
    }
};

// The edit with its caption's label (hidden while the caption is empty, as the spin edit's
// is), the button panel and the gauge on the edit, the pair of arrows (one widget) and the drop
// button on the panel, and the hidden popup window with its panel and track bar. The label and
// the popup are children of the edit here only so that they go with it.
QWidget* MakePlainTree(QWidget& parent, const QRect& cell) {
    auto* edit = new QLineEdit(&parent);
    edit->setGeometry(cell);
    auto* label = new QLabel(edit);
    label->hide();
    auto* panel = new QWidget(edit);
    panel->setAutoFillBackground(true);
    panel->setGeometry(cell.width() - 33, 0, 33, cell.height() - 4);
    auto* gauge = new QWidget(edit);
    gauge->setGeometry(0, cell.height() - 4, cell.width(), 4);
    auto* arrows = new QWidget(panel);
    arrows->setGeometry(2, 1, 16, 17);
    auto* dropButton = new QToolButton(panel);
    dropButton->setGeometry(15, 1, 13, 17);
    auto* popup = new QWidget(edit, Qt::Tool | Qt::FramelessWindowHint);
    popup->hide();
    auto* popupPanel = new QFrame(popup);
    new QSlider(Qt::Horizontal, popupPanel);
    edit->show();
    return edit;
}

QWidget* MakeControl(TKind kind, QWidget& parent, int index) {
    const QRect cell((index % Columns) * CellWidth + 2, (index / Columns) * CellHeight + 2,
                     ControlWidth, ControlHeight);
    if (kind == TKind::PlainTree)
        return MakePlainTree(parent, cell);
    if (kind == TKind::SpinEdit) {
        // Shown with its parent, as a classic control placed on a form.
        auto* edit = new TQorSpinEdit(&parent);
        edit->SetBounds(cell.x(), cell.y(), cell.width(), cell.height());
        return edit;
    }
    auto* box = new TQtBox(&parent);
    box->setRange(0, 100);
    box->setDecimals(2);
    box->setGeometry(cell);
    box->show();
    return box;
}

void SetControlValue(TKind kind, QWidget& control, double value) {
    if (kind == TKind::SpinEdit)
        static_cast<TQorSpinEdit&>(control).SetValue(value);
    else
        static_cast<TQtBox&>(control).setValue(value);
}

void SetControlRange(TKind kind, QWidget& control, double maximum) {
    if (kind == TKind::SpinEdit)
        static_cast<TQorSpinEdit&>(control).SetMaxValue(maximum);
    else
        static_cast<TQtBox&>(control).setMaximum(maximum);
}

// The middle of the up arrow, in the control's coordinates: the up-down's upper half.
QPoint UpArrowMiddle(TKind kind, QWidget& control) {
    if (kind == TKind::QtBox)
        return static_cast<TQtBox&>(control).UpButtonMiddle();
    if (const auto* upDown = control.findChild<QWidget*>(QStringLiteral("upDown")))
        return upDown->mapTo(&control, QPoint(upDown->width() / 2, upDown->height() / 4));
    std::fprintf(stderr, "the spin edit has no up arrow\n");
    std::exit(1);
}

// The pointer, as the window system reports it. The clock moves a second on at every event,
// so that no two presses make a double click.
class TPointer {
public:
    explicit TPointer(QWidget& window)
        : FWindow(*window.windowHandle()) {}

    void Move(QPoint at) { Send(at, FButtons, Qt::NoButton, QEvent::MouseMove); }
    void Press(QPoint at) {
        FButtons = Qt::LeftButton;
        Send(at, FButtons, Qt::LeftButton, QEvent::MouseButtonPress);
    }
    void Release(QPoint at) {
        FButtons = Qt::NoButton;
        Send(at, FButtons, Qt::LeftButton, QEvent::MouseButtonRelease);
    }

private:
    void Send(QPoint at, Qt::MouseButtons buttons, Qt::MouseButton button, QEvent::Type type) {
        FTimestamp += 1000;
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            &FWindow, FTimestamp, QPointF(at), QPointF(FWindow.mapToGlobal(at)), buttons, button,
            type);
    }

    QWindow& FWindow;
    Qt::MouseButtons FButtons;
    ulong FTimestamp = 0;
};

// A shown window, exposed and painted, that holds the controls of one figure.
class TBench {
public:
    TBench() {
        FWindow.setWindowTitle(QStringLiteral("Spin edit cost"));
        FWindow.setGeometry(40, 40, Columns * CellWidth + 4, 10 * CellHeight + 4);
        FWindow.show();
        WaitUntil([this] { return FWindow.windowHandle() && FWindow.windowHandle()->isExposed(); });
        Settle();
    }

    QWidget& Window() { return FWindow; }

    // Runs the loop until done says so, for at most five seconds.
    static void WaitUntil(const std::function<bool()>& done) {
        const double deadline = WallMicroseconds() + 5e6;
        while (!done() && WallMicroseconds() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

private:
    QWidget FWindow;
};

// Counts the paint events of every widget while it lives, by class.
class TPaintLog : public QObject {
public:
    static constexpr const char* SyncMark = "|";

    TPaintLog() { qApp->installEventFilter(this); }
    ~TPaintLog() override { qApp->removeEventFilter(this); }

    int Count() const { return FCount; }
    // The syncs that painted: a posted request can find the window painted already.
    int Syncs() const {
        int syncs = 0;
        for (std::size_t i = 0; i + 1 < FPainted.size(); ++i)
            syncs += FPainted[i] == SyncMark && FPainted[i + 1] != SyncMark;
        return syncs;
    }
    const std::vector<std::string>& Painted() const { return FPainted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++FCount;
            FPainted.push_back(ClassName(*watched));
        }
        // Each of the window's syncs of its backing store, which paints and flushes.
        const bool isWindowSync = event->type() == QEvent::UpdateRequest &&
                                  watched->isWidgetType() &&
                                  static_cast<QWidget*>(watched)->isWindow();
        if (isWindowSync)
            FPainted.push_back(SyncMark);
        return false;
    }

private:
    static std::string ClassName(const QObject& object) {
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
        std::string readable = status == 0 && name ? name : typeid(object).name();
        std::free(name);
        const std::string prefix = "nerilo::";
        if (readable.rfind(prefix, 0) == 0)
            readable.erase(0, prefix.size());
        // The benchmark's own subclass of the Qt box goes by the Qt class's name.
        if (readable.rfind("(anonymous namespace)::", 0) == 0)
            readable = object.metaObject()->className();
        return readable;
    }

    int FCount = 0;
    std::vector<std::string> FPainted;
};

// Counts the paints of the widgets it is installed on, so that a wait can end once each
// control has painted.
class TPaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++Count;
        return false;
    }
};

// --- The figures -------------------------------------------------------------------------------

struct TCreateSample {
    double WallUs;
    double CpuUs;
    double HeapBytes;
    double Widgets;
};

// A hundred controls made on a shown window and shown, until each has painted once and the
// server has the picture. The window and its backing store come before, so the heap counts
// what the controls take.
TCreateSample CreateAndShow(TKind kind) {
    TBench bench;
    TPaintCounter counter;
    const qsizetype widgetsBefore = QApplication::allWidgets().size();
    const double heapBefore = HeapBytes();
    const double wall = WallMicroseconds();
    const double cpu = CpuMicroseconds();
    std::vector<QWidget*> controls;
    for (int index = 0; index < ManyControls; ++index) {
        controls.push_back(MakeControl(kind, bench.Window(), index));
        controls.back()->installEventFilter(&counter);
    }
    TBench::WaitUntil([&counter] { return counter.Count >= ManyControls; });
    RoundTrip();
    TCreateSample sample{WallMicroseconds() - wall, CpuMicroseconds() - cpu,
                         (HeapBytes() - heapBefore) / ManyControls,
                         static_cast<double>(QApplication::allWidgets().size() - widgetsBefore) /
                             ManyControls};
    if (counter.Count < ManyControls)
        std::fprintf(stderr, "%s: only %d of %d controls painted\n", KindName(kind), counter.Count,
                     ManyControls);
    for (QWidget* control : controls)
        delete control;
    return sample;
}

struct TInteractionSample {
    double Us;
    int Paints;
    // Of them, the ones painted before the call returned.
    int PaintsAtOnce;
    // The window's syncs of its backing store that painted, each with a flush to the screen.
    int Syncs;
};

// Times `count` runs of act(i), each followed by the settling it asks for; then counts the
// paints of one more run, at once and in all.
TInteractionSample TimeAndCount(int count, const std::function<void(int)>& act,
                                std::vector<std::string>* painted) {
    const double start = WallMicroseconds();
    for (int i = 0; i < count; ++i) {
        act(i);
        Settle();
    }
    const double us = (WallMicroseconds() - start) / count;
    TPaintLog log;
    act(count);
    const int atOnce = log.Count();
    Settle();
    if (painted)
        *painted = log.Painted();
    return {us, log.Count(), atOnce, log.Syncs()};
}

// SetValue (setValue) with a value whose text differs from the one shown.
TInteractionSample ValueChange(TKind kind, std::vector<std::string>* painted) {
    TBench bench;
    QWidget* control = MakeControl(kind, bench.Window(), 0);
    Settle();
    TInteractionSample sample = TimeAndCount(
        ValueChanges, [&](int i) { SetControlValue(kind, *control, i % 2 == 0 ? 1 : 2); }, painted);
    delete control;
    return sample;
}

// A press on the up arrow and its release, through the window.
TInteractionSample UpArrowStep(TKind kind, std::vector<std::string>* painted) {
    TBench bench;
    QWidget* control = MakeControl(kind, bench.Window(), 0);
    // Room for every step, so that each one changes the value.
    SetControlRange(kind, *control, 1e6);
    Settle();
    const QPoint arrow = control->mapTo(&bench.Window(), UpArrowMiddle(kind, *control));
    TPointer pointer(bench.Window());
    pointer.Move(arrow);
    Settle();
    TInteractionSample sample = TimeAndCount(
        Steps,
        [&](int) {
            pointer.Press(arrow);
            pointer.Release(arrow);
        },
        painted);
    delete control;
    return sample;
}

// One pointer move of a pixel over the first of `count` controls, no button held.
double MouseMove(TKind kind, int count) {
    TBench bench;
    std::vector<QWidget*> controls;
    for (int index = 0; index < count; ++index)
        controls.push_back(MakeControl(kind, bench.Window(), index));
    Settle();
    TPointer pointer(bench.Window());
    const QPoint at = controls.front()->mapTo(&bench.Window(), QPoint(PointerX, PointerY));
    pointer.Move(at);
    Settle();
    const double start = WallMicroseconds();
    for (int i = 0; i < Moves; ++i)
        pointer.Move(at + QPoint(i % 2, 0));
    const double us = (WallMicroseconds() - start) / Moves;
    Settle();
    for (QWidget* control : controls)
        delete control;
    return us;
}

// --- Report ------------------------------------------------------------------------------------

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct TFigure {
    std::string Name;
    std::string Unit;
    double Scale = 1;
    std::map<TKind, std::vector<double>> Samples;
};

void PrintRow(const TFigure& figure) {
    const double spinEdit = Median(figure.Samples.at(TKind::SpinEdit)) * figure.Scale;
    const double qtBox = Median(figure.Samples.at(TKind::QtBox)) * figure.Scale;
    char ratio[32] = "-";
    if (qtBox != 0)
        std::snprintf(ratio, sizeof ratio, "%.2fx", spinEdit / qtBox);
    std::printf("| %-44s | %10.1f %-3s | %10.1f %-3s | %6s |\n", figure.Name.c_str(), spinEdit,
                figure.Unit.c_str(), qtBox, figure.Unit.c_str(), ratio);
}

// The figures of making and showing, of the spin edit and of its plain tree beside the Qt box.
void PrintFloorRow(const TFigure& figure) {
    const double qtBox = Median(figure.Samples.at(TKind::QtBox)) * figure.Scale;
    std::printf("| %-44s |", figure.Name.c_str());
    for (const TKind kind : {TKind::SpinEdit, TKind::PlainTree}) {
        const double value = Median(figure.Samples.at(kind)) * figure.Scale;
        std::printf(" %10.1f %-3s | %5.2fx |", value, figure.Unit.c_str(), value / qtBox);
    }
    std::printf("\n");
}

void PrintPaints(const char* what, TKind kind, const std::vector<std::string>& painted) {
    std::map<std::string, int> byClass;
    std::string sequence;
    for (const std::string& name : painted) {
        if (name != TPaintLog::SyncMark)
            ++byClass[name];
        sequence += (sequence.empty() ? "" : " ") + name;
    }
    std::printf("  %s, %s:", what, KindName(kind));
    const char* separator = " ";
    for (const auto& [name, count] : byClass) {
        std::printf("%s%s %d", separator, name.c_str(), count);
        separator = ", ";
    }
    std::printf("\n    in order, \"%s\" where the window syncs: %s\n", TPaintLog::SyncMark,
                sequence.c_str());
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int repetitions = DefaultRepetitions;
    bool paintLog = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repetitions") == 0 && i + 1 < argc)
            repetitions = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--paint-log") == 0)
            paintLog = true;
        else {
            std::fprintf(stderr, "usage: nerilo-cost-bench [--repetitions N] [--paint-log]\n");
            return 2;
        }
    }

    TFigure createWall{"create and show 100 controls, wall", "ms", 1e-3, {}};
    TFigure createCpu{"create and show 100 controls, CPU", "ms", 1e-3, {}};
    TFigure heap{"heap per control", "KB", 1.0 / 1024, {}};
    TFigure widgets{"widgets per control", "", 1, {}};
    TFigure change{"one value change with its repaint", "us", 1, {}};
    TFigure changePaints{"  its paint events during the call", "", 1, {}};
    TFigure changePaintsAll{"  its paint events in all", "", 1, {}};
    TFigure changeSyncs{"  its window syncs (paint and flush)", "", 1, {}};
    TFigure step{"one step through the up arrow, to its paint", "us", 1, {}};
    TFigure stepPaints{"  the step's paint events during the call", "", 1, {}};
    TFigure stepPaintsAll{"  the step's paint events in all", "", 1, {}};
    TFigure stepSyncs{"  the step's syncs of the window", "", 1, {}};
    TFigure moveOne{"one mouse move, window of 1 control", "us", 1, {}};
    TFigure moveMany{"one mouse move, window of 100 controls", "us", 1, {}};

    std::map<TKind, std::vector<std::string>> changePainted;
    std::map<TKind, std::vector<std::string>> stepPainted;
    // The first round warms the caches (fonts, glyphs, styles) and is not counted.
    for (int round = 0; round <= repetitions; ++round) {
        const bool counted = round > 0;
        const TKind order[2] = {round % 2 == 0 ? TKind::SpinEdit : TKind::QtBox,
                                round % 2 == 0 ? TKind::QtBox : TKind::SpinEdit};
        // The plain tree is made and shown first in one round, last in the next.
        const auto createPlainTree = [&] {
            const TCreateSample created = CreateAndShow(TKind::PlainTree);
            if (!counted)
                return;
            createWall.Samples[TKind::PlainTree].push_back(created.WallUs);
            createCpu.Samples[TKind::PlainTree].push_back(created.CpuUs);
            heap.Samples[TKind::PlainTree].push_back(created.HeapBytes);
            widgets.Samples[TKind::PlainTree].push_back(created.Widgets);
        };
        if (round % 2 == 1)
            createPlainTree();
        for (const TKind kind : order) {
            const TCreateSample created = CreateAndShow(kind);
            const TInteractionSample changed = ValueChange(kind, &changePainted[kind]);
            const TInteractionSample stepped = UpArrowStep(kind, &stepPainted[kind]);
            const double movedOne = MouseMove(kind, 1);
            const double movedMany = MouseMove(kind, ManyControls);
            if (!counted)
                continue;
            createWall.Samples[kind].push_back(created.WallUs);
            createCpu.Samples[kind].push_back(created.CpuUs);
            heap.Samples[kind].push_back(created.HeapBytes);
            widgets.Samples[kind].push_back(created.Widgets);
            change.Samples[kind].push_back(changed.Us);
            changePaints.Samples[kind].push_back(changed.PaintsAtOnce);
            changePaintsAll.Samples[kind].push_back(changed.Paints);
            changeSyncs.Samples[kind].push_back(changed.Syncs);
            step.Samples[kind].push_back(stepped.Us);
            stepPaints.Samples[kind].push_back(stepped.PaintsAtOnce);
            stepPaintsAll.Samples[kind].push_back(stepped.Paints);
            stepSyncs.Samples[kind].push_back(stepped.Syncs);
            moveOne.Samples[kind].push_back(movedOne);
            moveMany.Samples[kind].push_back(movedMany);
        }
        if (round % 2 == 0)
            createPlainTree();
    }

    std::printf("platform %s, style %s, %d repetitions, medians\n\n",
                qPrintable(QGuiApplication::platformName()),
                qPrintable(QApplication::style()->name()), repetitions);
    std::printf("| %-44s | %14s | %14s | %6s |\n", "figure", "spin edit", "QDoubleSpinBox",
                "ratio");
    std::printf("|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(16, '-').c_str(),
                std::string(16, '-').c_str(), std::string(8, '-').c_str());
    for (const TFigure* figure :
         {&createWall, &createCpu, &heap, &widgets, &change, &changePaints, &changePaintsAll,
          &changeSyncs, &step, &stepPaints, &stepPaintsAll, &stepSyncs, &moveOne, &moveMany})
        PrintRow(*figure);
    std::printf("\nthe same structure of plain Qt widgets, beside the Qt box\n\n");
    std::printf("| %-44s | %14s | %6s | %14s | %6s |\n", "figure", "spin edit", "ratio",
                "plain tree", "ratio");
    std::printf("|%s|%s|%s|%s|%s|\n", std::string(46, '-').c_str(), std::string(16, '-').c_str(),
                std::string(8, '-').c_str(), std::string(16, '-').c_str(),
                std::string(8, '-').c_str());
    for (const TFigure* figure : {&createWall, &createCpu, &heap, &widgets})
        PrintFloorRow(*figure);
    if (paintLog) {
        std::printf("\npaint events by class\n");
        for (const TKind kind : {TKind::SpinEdit, TKind::QtBox}) {
            PrintPaints("value change", kind, changePainted[kind]);
            PrintPaints("up-arrow step", kind, stepPainted[kind]);
        }
    }
    return 0;
}
