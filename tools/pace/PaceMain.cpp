// nerilo-pace: how fast the animation runs on this display, against the limit its 5 ms pause
// sets, and what each way of putting the enlarged picture on the screen costs.
//
// Usage: nerilo-pace [--drag-gauge] [--requests-only] [SECONDS]
//        (in a directory holding t128_1.bmp; default 5 seconds)
//
// Runs the real main window: first a loop that only sleeps 5 ms and drains the messages, for
// SECONDS, then one animation run, stopped by a key after SECONDS. Passes are counted from the
// random generator (three draws per pass); the processor time the program takes for them, in
// every thread, is read from the system. Before that, every picture path is timed on a
// 512 x 512 window: painted and flushed to the display, then read back from the screen to see
// whether every 4 x 4 block shows its source pixel exactly; then the same for the picture
// control as built.
//
// With --drag-gauge the picture paths are left out and, during the run, xdotool presses the
// left button on the density gauge and moves the pointer along it 60 times a second, back and
// forth over the columns where the shown value changes, so every move changes the value.
// With --requests-only the picture control sends its pictures to the X server in requests,
// as it does when the server cannot share memory with it.

#include "app/MainForm.h"
#include "controls/QorGauge.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/Sleep.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Image.h"
#if NERILO_X11_RENDER
#include "platform/widgets/XRenderSurface.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace nerilo;

namespace {

constexpr int Side = 128;
constexpr int Scale = 4;
constexpr int Enlarged = Side * Scale;
constexpr int PathFrames = 300;
// The animation's pace against the pause-only loop: idle, and while the gauge is dragged.
constexpr double IdleTarget = 0.97;
constexpr double DragTarget = 0.95;

struct Path {
    const char* name;
    // Turns a new frame into what paint() needs; runs once per frame.
    std::function<void(const QImage& frame)> prepare;
    std::function<void(QPainter& painter)> paint;
};

class PathWindow : public QWidget {
public:
    PathWindow() {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFixedSize(Enlarged, Enlarged);
    }
    std::function<void(QPainter&)> paint;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (paint)
            paint(painter);
    }
};

std::vector<QImage> Frames(QImage::Format format) {
    std::vector<QImage> frames;
    for (int k = 0; k < 8; ++k) {
        QImage frame(Side, Side, QImage::Format_BGR888);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x)
                frame.setPixel(
                    x, y,
                    qRgb((x * 7 + k * 31) & 0xFF, (y * 5 + k * 17) & 0xFF, (x ^ y ^ k) & 0xFF));
        frames.push_back(frame.convertToFormat(format));
    }
    return frames;
}

bool ShowsExactly(const QImage& screen, const QImage& frame) {
    const QImage shown = screen.convertToFormat(QImage::Format_RGB32);
    const QImage source = frame.convertToFormat(QImage::Format_RGB32);
    if (shown.size() != QSize(Enlarged, Enlarged))
        return false;
    for (int y = 0; y < Enlarged; ++y)
        for (int x = 0; x < Enlarged; ++x)
            if (shown.pixel(x, y) != source.pixel(x / Scale, y / Scale))
                return false;
    return true;
}

void MeasurePaths() {
    PathWindow window;
    window.show();
    for (int i = 0; i < 50 && !window.windowHandle()->isExposed(); ++i) {
        Sleep(10);
        Application->ProcessMessages();
    }
    const QRect area(0, 0, Enlarged, Enlarged);
    QImage current;
    QImage cachedImage;
    QPixmap cachedPixmap;
    QImage kept(Enlarged, Enlarged, QImage::Format_RGB32);
    const std::vector<Path> paths{
        {"painter scales", [&](const QImage& frame) { current = frame; },
         [&](QPainter& painter) {
             painter.drawImage(area, current);
         }},
        {"QImage::scaled ahead",
         [&](const QImage& frame) {
             cachedImage =
                 frame.scaled(Enlarged, Enlarged, Qt::IgnoreAspectRatio, Qt::FastTransformation);
         },
         [&](QPainter& painter) {
             painter.drawImage(0, 0, cachedImage);
         }},
        {"QPixmap scaled ahead",
         [&](const QImage& frame) {
             cachedPixmap = QPixmap::fromImage(
                 frame.scaled(Enlarged, Enlarged, Qt::IgnoreAspectRatio, Qt::FastTransformation));
         },
         [&](QPainter& painter) {
             painter.drawPixmap(0, 0, cachedPixmap);
         }},
        {"replicated ahead, kept",
         [&](const QImage& frame) { cachedImage = TImage::Replicate(frame, Enlarged, Enlarged); },
         [&](QPainter& painter) {
             painter.drawImage(0, 0, cachedImage);
         }},
        // What TImage does on screen: no intermediate image, no blit.
        {"replicated into the window", [&](const QImage& frame) { current = frame; },
         [&](QPainter& painter) {
             QPaintDevice* device = painter.paintEngine()->paintDevice();
             if (device->devType() != QInternal::Image)
                 return;
             TImage::ReplicateInto(current, area.size(), area, *static_cast<QImage*>(device),
                                   painter.deviceTransform().map(QPoint(0, 0)));
         }},
    };
    const std::vector<std::pair<const char*, QImage::Format>> formats{
        {"BGR888", QImage::Format_BGR888},
        {"RGB888", QImage::Format_RGB888},
        {"RGB32", QImage::Format_RGB32}};

    std::printf("%-8s %-28s %10s  %s\n", "format", "path", "ms/frame", "exact on screen");
    for (const auto& [formatName, format] : formats) {
        const std::vector<QImage> frames = Frames(format);
        for (const Path& path : paths) {
            window.paint = path.paint;
            path.prepare(frames[0]);
            window.repaint();
            Application->ProcessMessages();
            const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
            const bool exact = ShowsExactly(screen, frames[0]);

            QElapsedTimer clock;
            clock.start();
            for (int i = 1; i <= PathFrames; ++i) {
                path.prepare(frames[static_cast<std::size_t>(i) % frames.size()]);
                window.repaint();
            }
            Application->ProcessMessages();
            const double msPerFrame = static_cast<double>(clock.nsecsElapsed()) / 1e6 / PathFrames;
            std::printf("%-8s %-28s %10.3f  %s\n", formatName, path.name, msPerFrame,
                        exact ? "yes" : "no");
        }
    }
}

// The same measure for the picture control the main window uses, as it stands on this display
// (on X11 it leaves the enlarging to the server). The server's own work is waited for once at
// the end, by reading back a pixel.
void MeasureImageControl() {
    std::vector<std::unique_ptr<TBitmap>> bitmaps;
    for (const QImage& frame : Frames(QImage::Format_BGR888)) {
        auto& bitmap = *bitmaps.emplace_back(std::make_unique<TBitmap>());
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetWidth(Side);
        bitmap.SetHeight(Side);
        for (int y = 0; y < Side; ++y)
            std::memcpy(bitmap.ScanLine(y), frame.constScanLine(y), std::size_t{Side} * 3);
    }
    TImage image(nullptr);
    image.SetStretch(true);
    image.setFixedSize(Enlarged, Enlarged);
    image.show();
    for (int i = 0; i < 50 && !image.windowHandle()->isExposed(); ++i) {
        Sleep(10);
        Application->ProcessMessages();
    }
    image.Picture()->Assign(bitmaps[0].get());
    image.repaint();
    Application->ProcessMessages();
    const QImage screen = image.screen()->grabWindow(image.winId()).toImage();
    const bool exact = ShowsExactly(screen, bitmaps[0]->Image());

    QElapsedTimer clock;
    clock.start();
    for (int i = 1; i <= PathFrames; ++i) {
        image.Picture()->Assign(bitmaps[static_cast<std::size_t>(i) % bitmaps.size()].get());
        image.repaint();
    }
    Application->ProcessMessages();
    image.screen()->grabWindow(image.winId(), 0, 0, 1, 1);
    const double msPerFrame = static_cast<double>(clock.nsecsElapsed()) / 1e6 / PathFrames;
    std::printf("%-8s %-28s %10.3f  %s\n", "BGR888", "TImage as built", msPerFrame,
                exact ? "yes" : "no");
}

// The processor time the whole program has used so far (every thread, user and system) and
// its minor page faults: memory handed back and taken again shows as faults.
struct Usage {
    double cpuMs = 0;
    long minorFaults = 0;

    static Usage Now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto ms = [](const timeval& time) {
            return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
        };
        return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_minflt};
    }
    Usage operator-(const Usage& earlier) const {
        return {cpuMs - earlier.cpuMs, minorFaults - earlier.minorFaults};
    }
};

struct PauseOnly {
    double rate; // passes per second
    long passes;
    Usage usage;
};

// Passes of the pause-and-drain loop alone.
PauseOnly PauseOnlyRate(double seconds) {
    const Usage before = Usage::Now();
    QElapsedTimer clock;
    clock.start();
    long passes = 0;
    while (clock.nsecsElapsed() < static_cast<qint64>(seconds * 1e9)) {
        Sleep(5);
        Application->ProcessMessages();
        ++passes;
    }
    const double rate =
        static_cast<double>(passes) / (static_cast<double>(clock.nsecsElapsed()) / 1e9);
    return {rate, passes, Usage::Now() - before};
}

int DrawsBetween(std::uint32_t from, std::uint32_t to) {
    int draws = 0;
    for (; from != to && draws < 100'000'000; ++draws)
        from = from * 0x08088405u + 1u;
    return draws;
}

// Counts the paints and the mouse moves of one widget, and times the moves.
class PaintCounter : public QObject {
public:
    int paints = 0;
    int moves = 0;
    QElapsedTimer clock;
    qint64 firstMoveNs = 0;
    qint64 lastMoveNs = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        if (event->type() == QEvent::MouseMove) {
            lastMoveNs = clock.nsecsElapsed();
            if (moves++ == 0)
                firstMoveNs = lastMoveNs;
        }
        return false;
    }
};

// The gauge's columns where the shown value (1..8, no decimals) is the next one: column x
// sets 1 + 7x / 69 on the 71-pixel gauge.
constexpr int DragColumns[] = {0, 10, 20, 30, 39, 49, 59, 69};
constexpr int MovesPerSecond = 60;

// One xdotool command line: a press on the gauge's column 0, then the moves back and forth
// over DragColumns, a 60th of a second apart, for the given time, and the release. Started
// before the run, it waits a moment so the press lands while the run goes on.
QStringList DragArguments(const QPoint& gaugeRow, double seconds) {
    const auto move = [&gaugeRow](int column) {
        return QStringList{"mousemove", QString::number(gaugeRow.x() + column),
                           QString::number(gaugeRow.y())};
    };
    QStringList arguments{"sleep", "0.2"};
    arguments += move(DragColumns[0]);
    arguments += {"mousedown", "1"};
    const int count = static_cast<int>(std::lround(seconds * MovesPerSecond));
    const int stops = static_cast<int>(std::size(DragColumns));
    int index = 0;
    int direction = 1;
    for (int i = 0; i < count; ++i) {
        if (index + direction < 0 || index + direction >= stops)
            direction = -direction;
        index += direction;
        arguments += {"sleep", QString::number(1.0 / MovesPerSecond, 'f', 6)};
        arguments += move(DragColumns[index]);
    }
    arguments += {"mouseup", "1"};
    return arguments;
}

TQorGauge* DensityGauge() {
    for (QWidget* child : Form1->seDensity->findChildren<QWidget*>())
        if (auto* gauge = dynamic_cast<TQorGauge*>(child))
            return gauge;
    return nullptr;
}

// What one change of the density's value costs as a drag makes it, with the gauge's two paints
// at once and whatever they hand to the display, waited for once at the end by reading back a
// pixel. The value is left as it was.
void MeasureValueChanges() {
    constexpr int changes = 300;
    const double before = Form1->seDensity->Value();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < changes; ++i)
        Form1->seDensity->SetValue(1 + i % 8);
    Application->ProcessMessages();
    Form1->screen()->grabWindow(Form1->winId(), 0, 0, 1, 1);
    const double msPerChange = static_cast<double>(clock.nsecsElapsed()) / 1e6 / changes;
    Form1->seDensity->SetValue(before);
    Application->ProcessMessages();
    std::printf("value change with its two gauge paints: %.3f ms\n", msPerChange);
}

} // namespace

int main(int, char** argv) {
    bool isDragging = false;
    bool isRequestsOnly = false;
    double seconds = 5.0;
    for (char** argument = argv + 1; *argument; ++argument) {
        if (std::strcmp(*argument, "--drag-gauge") == 0)
            isDragging = true;
        else if (std::strcmp(*argument, "--requests-only") == 0)
            isRequestsOnly = true;
        else
            seconds = std::atof(*argument);
    }
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: nerilo-pace [--drag-gauge] [--requests-only] [SECONDS]\n");
        return 2;
    }
#if NERILO_X11_RENDER
    XRenderSurface::SetSharedMemoryAllowed(!isRequestsOnly);
#else
    (void)isRequestsOnly;
#endif
    int argumentCount = 1;
    TApplication application(argumentCount, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    Form1->show();
    for (int i = 0; i < 100 && !Form1->windowHandle()->isExposed(); ++i) {
        Sleep(10);
        Application->ProcessMessages();
    }

    if (isDragging) {
        MeasureValueChanges();
    } else {
        MeasurePaths();
        MeasureImageControl();
    }

    const PauseOnly pauseOnly = PauseOnlyRate(seconds);
    const double limit = pauseOnly.rate;

    PaintCounter counter;
    Form1->Image1->installEventFilter(&counter);
    PaintCounter gaugeCounter;
    int textChanges = 0;
    QProcess drag;
    if (isDragging) {
        TQorGauge* gauge = DensityGauge();
        gauge->installEventFilter(&gaugeCounter);
        QObject::connect(Form1->seDensity, &QLineEdit::textChanged,
                         [&textChanges] { ++textChanges; });
        drag.setProcessChannelMode(QProcess::ForwardedChannels);
        drag.start(QStringLiteral("xdotool"),
                   DragArguments(gauge->mapToGlobal(QPoint(0, 3)), seconds - 0.4));
        if (!drag.waitForStarted()) {
            std::fprintf(stderr, "nerilo-pace: cannot start xdotool\n");
            return 1;
        }
    }
    gaugeCounter.clock.start();
    // To the focused control, where a typed key arrives: a press on the gauge moves the focus
    // into the density box.
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] {
        QWidget* focus = QApplication::focusWidget();
        QCoreApplication::postEvent(
            focus ? focus : Form1->Button1,
            new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    });
    const std::uint32_t seedBefore = RandSeed;
    const Usage usageBefore = Usage::Now();
    QElapsedTimer clock;
    clock.start();
    Form1->Button1->setFocus();
    Form1->Button1Click(Form1->Button1);
    const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const Usage usage = Usage::Now() - usageBefore;
    const int passes = DrawsBetween(seedBefore, RandSeed) / 3;
    const double rate = passes / elapsed;

    const double ratio = rate / limit;
    const double extraMs = 1000.0 / rate - 1000.0 / limit;
    std::printf("\npause and drain only: %8.1f passes/s  (%.3f ms a pass)\n", limit,
                1000.0 / limit);
    std::printf("animation:            %8.1f passes/s  (%.3f ms a pass, %d passes, %d paints)\n",
                rate, 1000.0 / rate, passes, counter.paints);
    const auto perPass = [](double total, long count) {
        return total / static_cast<double>(std::max(count, 1L));
    };
    std::printf("processor time:       %.3f ms a pass (pause and drain only %.3f), "
                "%.2f minor page faults a pass (%.2f)\n",
                perPass(usage.cpuMs, passes), perPass(pauseOnly.usage.cpuMs, pauseOnly.passes),
                perPass(static_cast<double>(usage.minorFaults), passes),
                perPass(static_cast<double>(pauseOnly.usage.minorFaults), pauseOnly.passes));
#if NERILO_X11_RENDER
    std::printf("pictures to the server: %ld through shared memory, %ld in requests\n",
                XRenderSurface::UploadsSoFar().sharedMemory,
                XRenderSurface::UploadsSoFar().requests);
#endif
    if (isDragging) {
        drag.waitForFinished(5000);
        const double dragSeconds =
            static_cast<double>(gaugeCounter.lastMoveNs - gaugeCounter.firstMoveNs) / 1e9;
        std::printf("drag on the gauge:    %d moves in %.2f s (%.1f a second), %d text changes, "
                    "%d gauge paints (%.2f a move)\n",
                    gaugeCounter.moves, dragSeconds,
                    dragSeconds > 0 ? (gaugeCounter.moves - 1) / dragSeconds : 0.0, textChanges,
                    gaugeCounter.paints,
                    gaugeCounter.moves > 0
                        ? static_cast<double>(gaugeCounter.paints) / gaugeCounter.moves
                        : 0.0);
    }
    const double target = isDragging ? DragTarget : IdleTarget;
    std::printf("ratio %.1f%% of the limit, %.3f ms of work a pass beyond the pause: target %s "
                "(%.0f%%)\n",
                ratio * 100.0, extraMs, ratio >= target ? "met" : "missed", target * 100.0);
    return 0;
}
