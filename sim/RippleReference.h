#pragma once
// Plain transcriptions of the wave step and the renderer, one cell or pixel at a time, the
// renderer through the bitmaps' canvases. They define what the fast routines of Ripple.h
// must compute; tests compare the two and benchmarks time them side by side.

#include "sim/Ripple.h"

namespace nerilo {

class TBitmap;

void ReferenceStepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift);

void ReferenceRenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output);

} // namespace nerilo
