#pragma once
// TForm1: the main window. A 512 x 512 view of the texture through the ripples, a button that
// runs the animation and the "Density" box that sets how slowly the waves die away.
//
// A click runs the animation inside the click handler: each pass sleeps 5 ms, drains the
// message queue (painting and input happen there), stops if a key was pressed, then drops,
// steps and renders once. The grids live for the whole process, so a new run starts from the
// ripples the last one left. A click during a run ends that run and starts a fresh one: only
// one run ever uses the grids and bitmaps. A close request during a run takes effect when the
// run stops.

#include "controls/QorSpinEdit.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "sim/Ripple.h"

namespace nerilo {

class TBitmap;

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* owner);

    TImage* Image1 = nullptr;
    TButton* Button1 = nullptr;
    TQorSpinEdit* seDensity = nullptr;

    // Stops a running animation, whatever the key; the key goes on to the focused control.
    void FormKeyDown(TComponent* sender, int& key, TShiftState shift);
    // Runs the animation; returns when it has stopped. Raises the texture's load error.
    void Button1Click(TComponent* sender);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Animate();

    bool FRunning = false;
    bool FRestartRequested = false;
};

extern TForm1* Form1;

// HeightA and HeightB, the surface at two successive times, are the engine's (sim/Ripple.h).
// Exist only while a run is going on.
extern TBitmap* TextureBitmap;
extern TBitmap* OutputBitmap;
extern bool StopRequested;

// The texture, read from the current directory at the start of every run.
inline constexpr const char* TextureFileName = "t128_1.bmp";

} // namespace nerilo
