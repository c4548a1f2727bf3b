// libFuzzer target: arbitrary bytes through the texture path of the program (load, convert
// to 24 bits) and one frame sampled from the result, so decoding faults and out-of-range
// samples both show under the sanitizers. Refusals as "not valid" are expected outcomes.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"
#include "sim/Ripple.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TBitmap texture;
    try {
        texture.LoadFromStream(buffer);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    texture.SetPixelFormat(pf24bit);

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
