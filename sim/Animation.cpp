/*
 * Connects the wave simulation to bitmaps: each pass steps two height grids that swap roles and
 * draws the result, and bitmaps are checked for pf24bit before their rows reach the renderer.
 */
#include "sim/Animation.h"

#include "platform/graphics/Bitmap.h"

#include <stdexcept>

namespace nerilo {

namespace {

// An empty bitmap has no rows to lay out, whatever its format.
void RequireThreeBytesAPixel(const TBitmap& bitmap) {
    if (!bitmap.Empty() && bitmap.PixelFormat() != pf24bit)
        throw std::invalid_argument("the renderer reads and writes pf24bit bitmaps only");
}

} // namespace

TTextureRows TextureRows(const TBitmap& texture) {
    RequireThreeBytesAPixel(texture);
    // These four values carry no pixel format, so a wrong one has to be caught before this point.
    return {texture.ScanLine(0), texture.ScanLineStride(), texture.Width(), texture.Height()};
}

TFrameRows FrameRows(TBitmap& frame) {
    RequireThreeBytesAPixel(frame);
    return {frame.ScanLine(0), frame.ScanLineStride(), frame.Width(), frame.Height()};
}

void RenderFrame(const THeightGrid& grid, const TBitmap& texture, TBitmap& output) {
    RenderFrame(grid, TextureRows(texture), FrameRows(output));
}

// Only output is checked here; the texture arrives already sampled.
void RenderFrame(const THeightGrid& grid, const TSampledTexture& texture, TBitmap& output) {
    RenderFrame(grid, texture, FrameRows(output));
}

void AnimationPass(THeightGrid& heightA, THeightGrid& heightB, bool& phase,
                   std::uint8_t dampingShift, const TSampledTexture& texture, TBitmap& output) {
    AddDrop(heightA);
    const THeightGrid& current = phase ? heightA : heightB;
    THeightGrid& older = phase ? heightB : heightA;
    StepWaves(current, older, dampingShift);
    RenderFrame(older, texture, output);
    // With phase true, heightA is read while heightB is stepped and drawn; the flip makes heightB
    // the current grid of the next pass.
    phase = !phase;
}

} // namespace nerilo
