#include "app/MainForm.h"

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Sleep.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/FormFont.h"
#include "sim/Animation.h"

#include <QKeyEvent>
#include <QScopeGuard>

namespace nerilo {

TForm1* Form1 = nullptr;
TBitmap* TextureBitmap = nullptr;
TBitmap* OutputBitmap = nullptr;
bool StopRequested = false;

namespace {

constexpr std::uint32_t PassPauseMs = 5;

} // namespace

TForm1::TForm1(TComponent* owner)
    : TForm(owner) {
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
    TextureBitmap = new TBitmap;
    TextureBitmap->LoadFromFile(QString::fromLatin1(TextureFileName), fkRegularOnly);
    TextureBitmap->SetPixelFormat(pf24bit);
    OutputBitmap = new TBitmap;
    OutputBitmap->SetPixelFormat(pf24bit);
    OutputBitmap->SetWidth(GridSize);
    OutputBitmap->SetHeight(GridSize);

    StopRequested = false;
    bool phase = true;
    for (;;) {
        Sleep(PassPauseMs);
        Application->ProcessMessages();
        if (StopRequested)
            break;
        // The damping shift is the low byte of the position, read anew every pass.
        const auto dampingShift = static_cast<std::uint8_t>(seDensity->Position());
        AnimationPass(HeightA, HeightB, phase, dampingShift, *TextureBitmap, *OutputBitmap);
        Image1->Picture()->Assign(OutputBitmap);
    }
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
