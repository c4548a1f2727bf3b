#include "app/MainForm.h"

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Sleep.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FormFont.h"
#include "sim/Animation.h"

#include <QKeyEvent>
#include <QScopeGuard>

#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace nerilo {

TForm1* Form1 = nullptr;
TBitmap* TextureBitmap = nullptr;
TBitmap* OutputBitmap = nullptr;
bool StopRequested = false;

namespace {

constexpr std::uint32_t PassPauseMs = 5;

// Blocks from this size up are mapped on their own and go back to the system when freed.
constexpr int LargeBlockBytes = 1 << 20;

// A file read on a thread of its own. The thread keeps its share of the state: when the window
// gives up on the read, the thread finishes alone and the state goes with it.
class TFileRead {
public:
    explicit TFileRead(const QString& fileName)
        : FState(std::make_shared<TState>()) {
        std::thread([state = FState, fileName] {
            QByteArray data;
            std::exception_ptr error;
            try {
                data = TBitmap::ReadFileData(fileName, fkRegularOnly);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> hold(state->lock);
            state->data = std::move(data);
            state->error = error;
            state->isDone = true;
            state->done.notify_all();
        }).detach();
    }

    // True once the read has ended, waiting for that at most timeoutMs.
    bool Wait(std::uint32_t timeoutMs) {
        std::unique_lock<std::mutex> hold(FState->lock);
        return FState->done.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                                     [this] { return FState->isDone; });
    }

    // The bytes of an ended read; raises its error.
    QByteArray Take() {
        const std::lock_guard<std::mutex> hold(FState->lock);
        if (FState->error)
            std::rethrow_exception(FState->error);
        return std::move(FState->data);
    }

private:
    struct TState {
        std::mutex lock;
        std::condition_variable done;
        bool isDone = false;
        QByteArray data;
        std::exception_ptr error;
    };
    std::shared_ptr<TState> FState;
};

} // namespace

TForm1::TForm1(TComponent* owner)
    : TForm(owner) {
    // By default the allocator raises the size from which it maps blocks to the largest block
    // freed (up to 32 MB), so after one large texture the next ones were kept in its heaps, the
    // reading thread's among them, and tens of megabytes stayed with the window after their
    // run. A fixed size keeps the window's memory at what its live pictures need.
    ::mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
    ReadLayout([this] {
        SetLeft(0);
        SetTop(0);
        SetCaption(QStringLiteral("Nerilo"));
        SetClientWidth(597);
        SetClientHeight(514);
        SetColor(clBtnFace);
        setFont(FormFont());
        SetKeyPreview(true);
        SetOnKeyDown([this](TComponent* sender, int& key, TShiftState shift) {
            FormKeyDown(sender, key, shift);
        });

        Image1 = ReadComponent<TImage>(QStringLiteral("Image1"));
        Image1->SetParent(this);
        Image1->SetBounds(0, 0, 512, 512);
        Image1->SetStretch(true);

        Button1 = ReadComponent<TButton>(QStringLiteral("Button1"));
        Button1->SetParent(this);
        Button1->SetBounds(518, 8, 75, 25);
        Button1->SetCaption(QStringLiteral("Button1"));
        SetTabOrder(*Button1, 0);
        Button1->SetOnClick([this](TComponent* sender) { Button1Click(sender); });

        seDensity = ReadComponent<TQorSpinEdit>(QStringLiteral("seDensity"));
        seDensity->SetParent(this);
        seDensity->SetBounds(518, 56, 75, 28);
        seDensity->setCursor(Qt::ArrowCursor);
        // The caption sizes the label to its text in the form's font, as an auto-sized label.
        seDensity->EditLabel()->SetBounds(0, 0, 36, 13);
        seDensity->EditLabel()->SetCaption(QStringLiteral("Density"));
        SetTabOrder(*seDensity, 1);
        seDensity->SetText(QStringLiteral("4"));
        seDensity->SetIncrement(1);
        seDensity->SetMaxValue(8);
        seDensity->SetMinValue(1);
        seDensity->SetValue(4);
        seDensity->SetPosition(4);
        seDensity->SetPrecision(0);
        seDensity->SetTrackBarEnabled(false);
    });
}

void TForm1::FormKeyDown(TComponent*, int&, TShiftState) {
    StopRequested = true;
}

void TForm1::Button1Click(TComponent*) {
    // The run that read is for starts when it ends; another read would only race it.
    if (FReadingTexture)
        return;
    if (FRunning) {
        FRestartRequested = true;
        StopRequested = true;
        return;
    }
    FRunning = true;
    const auto leaveRunning = qScopeGuard([this] {
        FRunning = false;
        FRestartRequested = false;
    });
    do {
        FRestartRequested = false;
        Animate();
    } while (FRestartRequested && !Application->Terminated());
}

void TForm1::Animate() {
    const auto freeBitmaps = qScopeGuard([] {
        delete OutputBitmap;
        OutputBitmap = nullptr;
        delete TextureBitmap;
        TextureBitmap = nullptr;
    });
    // Cleared before the read, so that a key pressed while it goes on stops the run.
    StopRequested = false;
    QByteArray texture;
    if (!ReadTexture(texture))
        return;
    TextureBitmap = new TBitmap;
    TextureBitmap->LoadFromData(std::move(texture));
    TextureBitmap->SetPixelFormat(pf24bit);
    OutputBitmap = new TBitmap;
    OutputBitmap->SetPixelFormat(pf24bit);
    OutputBitmap->SetWidth(GridSize);
    OutputBitmap->SetHeight(GridSize);
    const TSampledTexture sampled(TextureRows(*TextureBitmap));

    bool phase = true;
    for (;;) {
        Sleep(PassPauseMs);
        Application->ProcessMessages();
        if (StopRequested)
            break;
        // The damping shift is the low byte of the position, read anew every pass.
        const auto dampingShift = static_cast<std::uint8_t>(seDensity->Position());
        AnimationPass(HeightA, HeightB, phase, dampingShift, sampled, *OutputBitmap);
        Image1->Picture()->Assign(OutputBitmap);
    }
}

bool TForm1::ReadTexture(QByteArray& data) {
    FReadingTexture = true;
    const auto readEnded = qScopeGuard([this] { FReadingTexture = false; });
    TFileRead read(QString::fromLatin1(TextureFileName));
    // A read that ends at once, as on any sound disk, drains nothing before the run.
    while (!read.Wait(PassPauseMs)) {
        Application->ProcessMessages();
        if (Application->Terminated())
            return false;
    }
    data = read.Take();
    return true;
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    // A key the focused control left alone; Alt+F4 closes the window when no window manager
    // took it first.
    const bool isAltF4 = event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier);
    if (isAltF4) {
        Close();
        return;
    }
    TForm::keyPressEvent(event);
}

} // namespace nerilo
