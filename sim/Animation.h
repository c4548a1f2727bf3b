#pragma once
// One pass of the ripple animation over the program's bitmaps, as the main window's loop and
// the headless frame export both run it: a drop, one wave step, one frame. The pass takes the
// damping shift from its caller, which reads it wherever the setting lives (a spin edit, a
// command line), and leaves the pacing and showing of the frame to it as well.
//
// Cost: the step's and the frame's (sim/Ripple.h), about 5 us on one core of the development
// machine.

#include "sim/Ripple.h"

namespace nerilo {

class TBitmap;

// The rows of a pf24bit bitmap as the renderer takes them; std::invalid_argument for any other
// pixel format, unless the bitmap is empty. Loading keeps a file's own layout until
// SetPixelFormat(pf24bit) converts it, so a loaded texture is converted first. FrameRows detaches
// the pixels from any picture sharing them, so what is drawn into them shows there only when
// assigned again.
TTextureRows TextureRows(const TBitmap& texture);
TFrameRows FrameRows(TBitmap& frame);

// RenderFrame between bitmaps: both pf24bit, output 128 x 128. The first lays the texture out
// for this frame alone; a run lays it out once (TSampledTexture(TextureRows(texture))).
void RenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output);
void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, TBitmap& output);

// One pass: a drop into heightA, whatever its role; the wave step from the current surface
// into the older one, heightA being current while phase is true; the frame of the new
// surface into output; then phase flips. A run starts with phase true. Raises what
// RenderFrame raises, after the step.
void AnimationPass(THeightGrid& heightA, THeightGrid& heightB, bool& phase,
                   std::uint8_t dampingShift, const TSampledTexture& texture, TBitmap& output);

} // namespace nerilo
