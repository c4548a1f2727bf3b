// libFuzzer target: arbitrary bytes through the texture path of the program (load, convert
// to 24 bits) and one frame sampled from the result, so decoding faults and out-of-range
// samples both show under the sanitizers. Refusals as "not valid" are expected outcomes.
//
// Each input is loaded twice, the decoder's image scribbled over with a different pattern
// before each load: the 24-bit pictures must agree, or a pixel came from memory the file
// never set.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"
#include "sim/Animation.h"
#include "sim/Ripple.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace nerilo;

namespace {

// Loads the texture as the program does; false when it is not valid.
bool Load(const QByteArray& bytes, void (*scribble)(QImage&), TBitmap& texture) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    try {
        texture.LoadFromStream(buffer, scribble);
    } catch (const EInvalidGraphic&) {
        return false;
    }
    texture.SetPixelFormat(pf24bit);
    return true;
}

void Fill(QImage& image, std::uint8_t (*byteAt)(std::size_t)) {
    const auto size = static_cast<std::size_t>(image.sizeInBytes());
    std::uint8_t* bits = image.bits();
    for (std::size_t i = 0; i < size; ++i)
        bits[i] = byteAt(i);
}

void Ones(QImage& image) {
    Fill(image, [](std::size_t) { return std::uint8_t{0xFF}; });
}

// No byte of it equals the other pattern's.
void Ramp(QImage& image) {
    Fill(image, [](std::size_t i) { return static_cast<std::uint8_t>(i % 255); });
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = static_cast<std::size_t>(a.width()) * 3;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TBitmap texture;
    TBitmap again;
    const bool isLoaded = Load(bytes, Ones, texture);
    const bool isLoadedAgain = Load(bytes, Ramp, again);
    const bool isDeterministic =
        isLoaded == isLoadedAgain && (!isLoaded || SamePixels(texture.Image(), again.Image()));
    if (!isDeterministic) {
        std::fputs("the loaded picture depends on what the decoder's memory held\n", stderr);
        std::abort();
    }
    if (!isLoaded)
        return 0;

    // The surface is taken from the input too, so samples reach every part of the texture.
    THeightGrid grid{};
    for (std::size_t i = 0; i < grid.size() && i < size; ++i)
        grid[i] = static_cast<std::int8_t>(data[size - 1 - i]);
    TBitmap output;
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);
    RenderFrame(grid, texture, output);
    return 0;
}
