// libFuzzer target: arbitrary bytes through the texture path of the program (load, convert
// to 24 bits) and one frame sampled from the result, so decoding faults and out-of-range
// samples both show under the sanitizers. Refusals as "not valid" are expected outcomes.
//
// Each input is loaded twice, the decoder's image scribbled over with a different pattern
// before each load: the 24-bit pictures must agree, or a pixel came from memory the file
// never set.
//
// Built twice: fuzz-load-texture takes the inputs whose headers claim at most SmallPixels
// pixels, fuzz-load-large-texture (NERILO_FUZZ_LARGE_PICTURES) the others. A small run-length
// file can claim millions of pixels, and each such input costs the time of thousands of small
// ones; in a job of their own they no longer starve the rest of the corpus.

#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Exception.h"
#include "sim/Animation.h"
#include "sim/Ripple.h"

#include <QBuffer>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace nerilo;

namespace {

#ifdef NERILO_FUZZ_LARGE_PICTURES
constexpr bool IsLargeJob = true;
#else
constexpr bool IsLargeJob = false;
#endif

// 512 x 512: twice the most the renderer samples in each direction.
constexpr std::int64_t SmallPixels = std::int64_t{512} * 512;

std::uint32_t LittleEndian(const std::uint8_t* data, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | data[at + static_cast<std::size_t>(i)];
    return value;
}

// The pixels the headers claim, read as the loader reads them; 0 when there are no headers.
std::int64_t ClaimedPixels(const std::uint8_t* data, std::size_t size) {
    if (size < 26)
        return 0;
    const bool isCoreHeader = LittleEndian(data, 14, 4) == 12;
    // Signed in the later headers, where negative heights mark top-down rows.
    const auto side = [&](std::size_t coreAt, std::size_t at) -> std::int64_t {
        if (isCoreHeader)
            return LittleEndian(data, coreAt, 2);
        return static_cast<std::int32_t>(LittleEndian(data, at, 4));
    };
    const std::int64_t width = side(18, 18);
    const std::int64_t height = side(20, 22);
    return std::abs(width) * std::abs(height);
}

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

// Whole runs of memory at a time: a loop of single bytes goes through the fuzzer's comparison
// hooks at every byte and took half of the time.
void Ones(QImage& image) {
    std::memset(image.bits(), 0xFF, static_cast<std::size_t>(image.sizeInBytes()));
}

// i % 255 at byte i: no byte of it equals the other pattern's. One period is written, then
// the filled part is copied after itself, doubling each time.
void Ramp(QImage& image) {
    const auto size = static_cast<std::size_t>(image.sizeInBytes());
    std::uint8_t* bits = image.bits();
    const std::size_t period = std::min<std::size_t>(size, 255);
    for (std::size_t i = 0; i < period; ++i)
        bits[i] = static_cast<std::uint8_t>(i);
    for (std::size_t filled = period; filled < size; filled *= 2)
        std::memcpy(bits + filled, bits, std::min(filled, size - filled));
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
    const bool isLarge = ClaimedPixels(data, size) > SmallPixels;
    if (isLarge != IsLargeJob)
        return -1; // the other job's input: not added to this corpus
    // The input's own bytes, not a copy.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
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
    // Every pass of the program renders into the same output; so does every input here.
    static TBitmap* const output = [] {
        auto* bitmap = new TBitmap;
        bitmap->SetPixelFormat(pf24bit);
        bitmap->SetWidth(GridSize);
        bitmap->SetHeight(GridSize);
        return bitmap;
    }();
    RenderFrame(grid, texture, *output);
    return 0;
}
