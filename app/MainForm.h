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
//
// The texture is read on a thread of its own, so that a slow or stuck file system never holds
// the window: until the read ends the click handler drains the messages as a run does, and
// the run starts once the texture is there (a key meanwhile stops it before its first pass).
// Clicks during the read are ignored; a close request ends the program without waiting for it.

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
    // The texture file's bytes, read off this thread while the messages are drained; false when
    // the application was terminated meanwhile. Raises the read's error.
    bool ReadTexture(QByteArray& data);

    bool FRunning = false;
    bool FRestartRequested = false;
    bool FReadingTexture = false;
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
