#pragma once
// The engine transcribed as naively as it reads: every cell through a call, every pixel
// through the canvas. Only the benchmarks use it, as the slow end of the comparison.

#include "sim/Ripple.h"

namespace nerilo {

class TBitmap;

void NaiveStepWaves(const THeightGrid& source, THeightGrid& target, std::uint8_t dampingShift);

void NaiveRenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output);

} // namespace nerilo
