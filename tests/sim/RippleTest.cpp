/*
 * Checks the ripple simulation against hand-worked numbers and against slow reference loops: where
 * drops land, how one step computes heights in 8-bit arithmetic, and which texture pixel an output
 * pixel shows. The surface lives in two height grids; a step reads the newer one and overwrites
 * the older one with the next heights, after which the two swap roles. Random grids go through the
 * kernels this processor runs, and the results must equal the reference exactly. Drops draw on the
 * global RandSeed, so a test sets it before its first drop.
 */
#include "sim/Ripple.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "sim/Animation.h"
#include "sim/RippleReference.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nerilo;

namespace {

// Returns a reference into the grid, so tests can both set and read a height by (x, y) while
// CellIndex alone knows the storage order. Nothing is checked here: callers keep x and y in 0 ..
// GridSize - 1.
std::int8_t& Cell(THeightGrid& grid, int x, int y) {
    return grid[CellIndex(x, y)];
}

// Takes the generator by reference, so successive calls go on in its sequence and give different
// grids, while a fixed seed in the test makes a failure repeatable.
THeightGrid RandomGrid(std::mt19937& random) {
    // Draws int because the standard does not allow 8-bit types for this distribution; the bounds
    // are those of int8_t, so the cast below loses nothing.
    std::uniform_int_distribution<int> height(-128, 127);
    THeightGrid grid;
    for (std::int8_t& cell : grid)
        cell = static_cast<std::int8_t>(height(random));
    return grid;
}

// A 24-bit bitmap whose every pixel has its own colour, so a wrong sample shows.
void MakeTexture(TBitmap& texture, int width, int height) {
    texture.SetPixelFormat(pf24bit);
    texture.SetWidth(width);
    texture.SetHeight(height);
    // The third colour argument tells columns 256 apart from each other: (0, 0) gives 0, 0, 0 and
    // (256, 0) gives 0, 0, 1. Without it, a sample that wrongly wrapped by 256 columns would look
    // right.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture.Canvas()->SetPixels(x, y, RGBToColor(x & 0xFF, y & 0xFF, (x >> 8) + 7 * y));
}

// Builds the shape RenderFrame accepts, 24 bits and GridSize square; other shapes are refused with
// an exception, as a test below shows.
void MakeOutput(TBitmap& output) {
    output.SetPixelFormat(pf24bit);
    output.SetWidth(GridSize);
    output.SetHeight(GridSize);
}

// True for the outermost ring of cells or pixels, which neither a wave step nor the renderer
// writes.
bool IsBorder(int x, int y) {
    return x == 0 || y == 0 || x == GridSize - 1 || y == GridSize - 1;
}

// Every set of kernels this processor runs, by name.
std::vector<std::pair<TKernels, const char*>> RunnableKernels() {
    std::vector<std::pair<TKernels, const char*>> kernels;
    // The first pair is spelled out because the list's element type is deduced from it; the bare
    // braces after it take that type.
    for (const auto& entry : {std::pair{TKernels::Plain, "plain"},
                              {TKernels::Sse2, "SSE2"},
                              {TKernels::Avx2, "AVX2"},
                              {TKernels::Avx512, "AVX-512"}})
        if (ProcessorRuns(entry.first))
            kernels.push_back(entry);
    return kernels;
}

} // namespace

// ---- Drops ----

TEST(AddDrop, EveryProcessStartsWithTheSameDrops) {
    struct Drop {
        int x, y, height;
    };
    const std::vector<Drop> expected{{1, 4, 110},  {26, 35, 85}, {41, 21, 47},
                                     {54, 11, 60}, {9, 106, 7},  {37, 116, 47}};
    // Set once, before the loop: each drop continues from the seed the previous one left. Setting
    // it inside would give (1, 4) with height 110 every time.
    RandSeed = 0;
    for (const Drop& drop : expected) {
        // A fresh grid for each drop, so the comparison sees that drop alone.
        THeightGrid grid{};
        AddDrop(grid);
        // A drop is a centre and its four direct neighbours, all at one height. The first one sets
        // (1, 4), (0, 4), (2, 4), (1, 3) and (1, 5) to 110. Comparing whole grids also proves that
        // no other cell was touched.
        THeightGrid plus{};
        for (const auto& [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}})
            Cell(plus, drop.x + dx, drop.y + dy) = static_cast<std::int8_t>(drop.height);
        EXPECT_EQ(grid, plus) << "drop at (" << drop.x << ", " << drop.y << ")";
    }
}

TEST(AddDrop, OverwritesWhatWasThere) {
    RandSeed = 0;
    THeightGrid grid;
    // A nonzero background tells overwriting from adding: adding would leave -50 + 110 = 60 in the
    // cells of the drop.
    grid.fill(-50);
    AddDrop(grid); // (1, 4), height 110
    EXPECT_EQ(Cell(grid, 0, 4), 110);
    EXPECT_EQ(Cell(grid, 1, 5), 110);
    // Two cells below the centre, and in the next line a diagonal neighbour: both lie just outside
    // the plus and keep the background.
    EXPECT_EQ(Cell(grid, 1, 6), -50);
    EXPECT_EQ(Cell(grid, 2, 5), -50);
}

// ---- Wave step ----

TEST(StepWaves, FlatSurfaceStaysFlat) {
    const THeightGrid source{};
    THeightGrid target{};
    StepWaves(source, target, 4);
    EXPECT_EQ(target, THeightGrid{});
}

TEST(StepWaves, OneDropOfHundredSpreadsOverItsFiveByFiveSquare) {
    THeightGrid source{};
    for (const auto& [x, y] : {std::pair{64, 64}, {63, 64}, {65, 64}, {64, 63}, {64, 65}})
        Cell(source, x, y) = 100;
    THeightGrid target{};
    StepWaves(source, target, 4);

    THeightGrid expected{};
    // Each height is a quarter of the eight neighbours' sum, less itself shifted right by 4. An
    // outer ring cell touches one raised cell: 25 - 1 = 24. An inner one touches three: 75 - 4 =
    // 71. The corners touch none.
    for (int x = 62; x <= 66; ++x) {
        for (int y = 62; y <= 66; ++y) {
            const bool isCorner = (x == 62 || x == 66) && (y == 62 || y == 66);
            const bool isOuterRing = x == 62 || x == 66 || y == 62 || y == 66;
            Cell(expected, x, y) = isCorner ? 0 : isOuterRing ? 24 : 71;
        }
    }
    // The centre does not count itself, just its four raised arms: 400 / 4 = 100, and 100 - (100
    // >> 4) = 94.
    Cell(expected, 64, 64) = 94;
    EXPECT_EQ(target, expected);
}

// Every interior cell sees the same eight neighbours and the same older value, so each row
// shows one case of the 8-bit arithmetic.
TEST(StepWaves, WrapsAndDampsInEightBits) {
    struct Row {
        const char* name;
        std::int8_t neighbours;
        std::int8_t older;
        // Just the low five bits count, so 32 acts as 0 and 255 as 31. The shift works on the
        // height widened to 32 bits and brings in zeros: -1 shifted by 25 leaves 127, and -1 - 127
        // = -128; shifted by 31 it leaves 1, and -1 - 1 = -2.
        std::uint8_t shift;
        std::int8_t expected;
    };
    // Expected values come from (8 * neighbours - 4 * older) / 4, cut to a signed byte, less that
    // byte shifted right. In the first row 1016 + 512 = 1528, a quarter is 382, which wraps to
    // 126, and 126 - (126 >> 4) = 119.
    const std::vector<Row> rows{
        {"sum 1528 wraps to 126, then damps to 119", 127, -128, 4, 119},
        {"254 wraps to -2, halved towards minus infinity", 127, 0, 1, -1},
        {"shift 0 damps everything away", 50, 3, 0, 0},
        {"shift 1 keeps the larger half", 10, 1, 1, 10},
        {"shift 8 keeps a positive value whole", 40, -20, 8, 100},
        {"shift 8 moves a negative value one towards zero", -40, 20, 8, -99},
        {"one stays one", 0, -1, 6, 1},
        {"minus one becomes zero", 0, 1, 6, 0},
        {"minus one at shift 24 still becomes zero", 0, 1, 24, 0},
        {"shift 25 lets zeros reach the damped byte", 0, 1, 25, -128},
        {"shift 31 damps a negative value by one", 0, 1, 31, -2},
        {"shift 32 acts as shift 0", 50, 3, 32, 0},
        {"shift 255 acts as shift 31", 0, 1, 255, -2},
    };
    for (const Row& row : rows) {
        THeightGrid source;
        source.fill(row.neighbours);
        THeightGrid target;
        // The target is input as well as output: it brings the older heights in and is overwritten
        // with the new ones.
        target.fill(row.older);
        StepWaves(source, target, row.shift);
        EXPECT_EQ(Cell(target, 64, 64), row.expected) << row.name;
        EXPECT_EQ(Cell(target, 1, 126), row.expected) << row.name << ", corner cell";
        EXPECT_EQ(Cell(target, 0, 64), row.older) << row.name << ", border cell";
    }
}

TEST(StepWaves, EveryKernelEqualsThePlainLoopForEveryShift) {
    std::mt19937 random(2024);
    // Shifts from 32 up repeat these, as the table above shows, so 0 .. 31 covers every distinct
    // case.
    for (int shift = 0; shift < 32; ++shift) {
        for (int round = 0; round < 3; ++round) {
            const THeightGrid source = RandomGrid(random);
            const THeightGrid older = RandomGrid(random);
            // Each run gets its own copy of the older heights, because a step destroys them.
            THeightGrid plain = older;
            ReferenceStepWaves(source, plain, static_cast<std::uint8_t>(shift));
            THeightGrid fastest = older;
            // Without a kernel argument StepWaves makes its own choice, so that path is compared
            // too.
            StepWaves(source, fastest, static_cast<std::uint8_t>(shift));
            ASSERT_EQ(fastest, plain) << "shift " << shift << ", round " << round;
            for (const auto& [kernels, name] : RunnableKernels()) {
                THeightGrid fast = older;
                StepWaves(source, fast, static_cast<std::uint8_t>(shift), kernels);
                ASSERT_EQ(fast, plain) << name << ", shift " << shift << ", round " << round;
            }
        }
    }
}

TEST(StepWaves, BorderDropKeepsFeedingItsNeighbours) {
    RandSeed = 0;
    THeightGrid heightA{};
    AddDrop(heightA); // (1, 4): its left arm is the border cell (0, 4)
    THeightGrid heightB{};
    // Clears the drop's centre and its three interior arms, which leaves (0, 4) as the one raised
    // cell.
    for (int y = 3; y <= 5; ++y)
        Cell(heightA, 1, y) = 0;
    Cell(heightA, 2, 4) = 0;
    ASSERT_EQ(Cell(heightA, 0, 4), 110);

    // Only the border cell is raised: its three interior neighbours get 110 / 4 = 27, less 1.
    StepWaves(heightA, heightB, 4);
    EXPECT_EQ(Cell(heightB, 1, 3), 26);
    EXPECT_EQ(Cell(heightB, 1, 4), 26);
    EXPECT_EQ(Cell(heightB, 1, 5), 26);
    // The neighbours of (1, 6) lie in rows 5 to 7, out of reach of the border cell in row 4.
    EXPECT_EQ(Cell(heightB, 1, 6), 0);
    EXPECT_EQ(Cell(heightB, 0, 4), 0);

    // Steps never write it, so it stays and keeps feeding the next steps as well.
    for (int step = 0; step < 100; ++step) {
        // Two steps a round, with the grids swapping roles, so both are written again and again
        // while (0, 4) of the first must hold.
        StepWaves(heightB, heightA, 4);
        StepWaves(heightA, heightB, 4);
        ASSERT_EQ(Cell(heightA, 0, 4), 110) << "step " << step;
    }
    EXPECT_NE(Cell(heightB, 1, 4), 0);
}

TEST(StepWaves, OnlyDropsEverChangeBorderCells) {
    RandSeed = 0;
    THeightGrid heightA{};
    THeightGrid heightB{};
    bool phase = true;
    int bordersWritten = 0;
    for (int pass = 0; pass < 2000; ++pass) {
        // Drops go into the first grid whatever the phase, so on odd passes they land in the grid
        // about to be overwritten.
        AddDrop(heightA);
        THeightGrid& target = phase ? heightB : heightA;
        // Copied after the drop, so a border cell the drop has just written counts as unchanged
        // and any difference comes from the step.
        const THeightGrid before = target;
        StepWaves(phase ? heightA : heightB, target, 4);
        for (int x = 0; x < GridSize; ++x) {
            for (int y = 0; y < GridSize; ++y) {
                if (IsBorder(x, y)) {
                    ASSERT_EQ(target[CellIndex(x, y)], before[CellIndex(x, y)])
                        << "pass " << pass << ", cell (" << x << ", " << y << ")";
                }
            }
        }
        phase = !phase;
    }
    // Guards against an empty proof: if no drop had touched the border, the checks above would say
    // little about border cells that hold a height.
    for (int x = 0; x < GridSize; ++x)
        for (int y = 0; y < GridSize; ++y)
            bordersWritten += IsBorder(x, y) && heightA[CellIndex(x, y)] != 0;
    EXPECT_GT(bordersWritten, 0) << "some drops should have reached the border";
}

// ---- Renderer ----

TEST(RenderFrame, FlatSurfaceShowsTheTextureInsideAWhiteFrame) {
    TBitmap texture;
    MakeTexture(texture, GridSize, GridSize);
    TBitmap output;
    MakeOutput(output);
    // The white frame is the fresh bitmap's own colour, since the renderer writes just the
    // interior. With equal heights there is no slope, so each interior pixel shows the texture at
    // its own place.
    RenderFrame(THeightGrid{}, texture, output);
    for (int y = 0; y < GridSize; ++y) {
        for (int x = 0; x < GridSize; ++x) {
            const TColor expected = IsBorder(x, y) ? clWhite : texture.Canvas()->Pixels(x, y);
            ASSERT_EQ(output.Canvas()->Pixels(x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

// Each row raises two cells around output pixel (j, i) and says where the sample lands.
TEST(RenderFrame, SamplesWhereTheSlopePoints) {
    struct Row {
        const char* name;
        int j, i;
        std::vector<std::pair<std::pair<int, int>, std::int8_t>> cells;
        int u, w; // -1: black
        // Sample coordinates wrap at 256, so a 300-pixel texture holds every one of them. There a
        // wrapped sample shows a colour, where the usual texture would give black.
        int textureSize = GridSize;
    };
    // The sample lies at u = j + left - right and w = i + upper - lower, each kept as a byte. In
    // the first row u = 10 - 5 = 5. With left -128 and right 127 the difference -255 counts as 1,
    // so u = 51. From j = 1 a slope of -2 gives 255, outside a 128-pixel texture, hence black.
    const std::vector<Row> rows{
        {"right neighbour higher looks left", 10, 20, {{{11, 20}, 5}}, 5, 20},
        {"left neighbour higher looks right", 10, 20, {{{9, 20}, 5}}, 15, 20},
        {"upper neighbour higher looks down", 30, 40, {{{30, 39}, 7}}, 30, 47},
        {"both axes at once", 30, 40, {{{29, 40}, 3}, {{30, 41}, 2}}, 33, 38},
        {"bytes differ modulo 256", 50, 50, {{{49, 50}, -128}, {{51, 50}, 127}}, 51, 50},
        {"past the left edge wraps to 255: black", 1, 20, {{{2, 20}, 2}}, -1, -1},
        {"128 past the left edge lands on 128: black", 1, 20, {{{2, 20}, -127}}, -1, -1},
        {"past the top edge wraps to 254: black", 20, 1, {{{20, 2}, 3}}, -1, -1},
        {"the texture's very last pixel", 120, 120, {{{119, 120}, 7}, {{120, 119}, 7}}, 127, 127},
        {"past the right edge of the texture: black", 120, 60, {{{119, 60}, 20}}, -1, -1},
        {"beyond 128 inside a larger texture", 120, 60, {{{119, 60}, 100}}, 220, 60, 300},
        {"raw 200 wraps past 255 to 64", 120, 60, {{{119, 60}, -56}}, 64, 60, 300},
        {"exactly 256 wraps to column 0", 100, 60, {{{99, 60}, -100}}, 0, 60, 300},
    };
    for (const Row& row : rows) {
        TBitmap texture;
        MakeTexture(texture, row.textureSize, row.textureSize);
        THeightGrid grid{};
        for (const auto& [cell, height] : row.cells)
            Cell(grid, cell.first, cell.second) = height;
        TBitmap output;
        MakeOutput(output);
        RenderFrame(grid, texture, output);
        const TColor expected = row.u < 0 ? clBlack : texture.Canvas()->Pixels(row.u, row.w);
        EXPECT_EQ(output.Canvas()->Pixels(row.j, row.i), expected) << row.name;
    }
}

TEST(RenderFrame, SmallOrEmptyTextureReadsBlackOutsideItself) {
    for (const int size : {0, 1, 64}) {
        // Size 0 leaves the bitmap as constructed, without even a pixel format, and RenderFrame
        // must still take it as an empty texture.
        TBitmap texture;
        if (size > 0)
            MakeTexture(texture, size, size);
        TBitmap output;
        MakeOutput(output);
        RenderFrame(THeightGrid{}, texture, output);
        for (int y = 1; y < GridSize - 1; ++y) {
            for (int x = 1; x < GridSize - 1; ++x) {
                // On a flat surface a pixel samples its own position, so with size 64 the pixel
                // (63, 63) is coloured and (64, 63) black. With size 1 the single texture pixel
                // falls under the border and the whole interior is black.
                const bool isInside = x < size && y < size;
                const TColor expected = isInside ? texture.Canvas()->Pixels(x, y) : clBlack;
                ASSERT_EQ(output.Canvas()->Pixels(x, y), expected)
                    << "texture " << size << ", pixel " << x << ", " << y;
            }
        }
    }
}

TEST(RenderFrame, EmptyLoadedTextureMakesEveryInteriorPixelBlack) {
    TBitmap texture;
    texture.SetPixelFormat(pf24bit);
    ASSERT_TRUE(texture.Empty());
    TBitmap output;
    MakeOutput(output);
    std::mt19937 random(7);
    // Random slopes send the samples all over the range, and none may find a colour in a texture
    // without pixels.
    RenderFrame(RandomGrid(random), texture, output);
    for (int y = 0; y < GridSize; ++y)
        for (int x = 0; x < GridSize; ++x)
            ASSERT_EQ(output.Canvas()->Pixels(x, y), IsBorder(x, y) ? clWhite : clBlack);
}

TEST(RenderFrame, EveryKernelEqualsTheCanvasTranscription) {
    struct Row {
        const char* name;
        int width, height;
        TPixelFormat format;
    };
    // Sample coordinates are bytes, 0 .. 255, so the sizes 255, 256 and above test both sides of
    // that limit, in width and height separately.
    const std::vector<Row> rows{
        {"texture of the program's size", 128, 128, pf24bit},
        {"narrow and tall", 40, 300, pf24bit},
        {"wide and short", 300, 17, pf24bit},
        {"larger than the sampled range", 260, 270, pf24bit},
        {"the sampled range exactly", 256, 256, pf24bit},
        {"one short of the sampled range", 255, 255, pf24bit},
        {"all columns, few rows", 256, 100, pf24bit},
        {"one pixel", 1, 1, pf24bit},
        {"32-bit texture", 128, 128, pf32bit},
        {"16-bit texture", 100, 90, pf16bit},
    };
    std::mt19937 random(99);
    for (const Row& row : rows) {
        TBitmap texture;
        MakeTexture(texture, row.width, row.height);
        texture.SetPixelFormat(row.format);
        // The renderer takes three bytes a pixel; a texture of another depth is converted first,
        // as the program converts the file it loads.
        TBitmap converted;
        MakeTexture(converted, row.width, row.height);
        // Goes through the row's format before returning to 24 bits, so it loses the same colour
        // detail as the texture the reference reads. Straight 24-bit pixels would differ from a
        // 16-bit texture.
        converted.SetPixelFormat(row.format);
        converted.SetPixelFormat(pf24bit);
        for (int round = 0; round < 3; ++round) {
            // Small heights keep most samples inside the texture, large ones spread them.
            THeightGrid grid = RandomGrid(random);
            // Dividing by 16 brings heights into -8 .. 7, so a sample moves at most 15 pixels
            // along each axis.
            if (round == 0)
                for (std::int8_t& cell : grid)
                    cell = static_cast<std::int8_t>(cell / 16);
            TBitmap plain;
            MakeOutput(plain);
            ReferenceRenderFrame(grid, texture, plain);
            TBitmap fastest;
            MakeOutput(fastest);
            RenderFrame(grid, converted, fastest);
            ASSERT_EQ(fastest.Image(), plain.Image()) << row.name << ", round " << round;
            // Laid out once and shared by the kernels below, which read it without changing it.
            const TSampledTexture sampled(TextureRows(converted));
            for (const auto& [kernels, name] : RunnableKernels()) {
                TBitmap fast;
                MakeOutput(fast);
                RenderFrame(grid, sampled, FrameRows(fast), kernels);
                ASSERT_EQ(fast.Image(), plain.Image())
                    << name << ", " << row.name << ", round " << round;
            }
        }
    }
}

// The kernels write whole rows of pixels and put the border pixels back: a frame whose border
// is not white, in rows with bytes past the 128th pixel, keeps every byte outside its interior.
TEST(RenderFrame, WritesNothingOutsideTheInterior) {
    // 128 * 3 + 13 = 397 bytes: 13 spare bytes follow the pixels of each row, and the odd length
    // puts successive rows at different alignments.
    constexpr std::ptrdiff_t stride = GridSize * 3 + 13;
    TBitmap texture;
    MakeTexture(texture, GridSize, GridSize);
    const TSampledTexture sampled(TextureRows(texture));
    std::mt19937 random(11);
    const THeightGrid grid = RandomGrid(random);
    TBitmap plain;
    MakeOutput(plain);
    ReferenceRenderFrame(grid, texture, plain);
    for (const auto& [kernels, name] : RunnableKernels()) {
        // One spare row above and below, and the pattern everywhere: any stray write shows.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride * (GridSize + 2)));
        // Because 7 is odd, any 256 successive bytes all differ, so a stray write or a misplaced
        // restore of border bytes is unlikely to match by chance.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
        const std::vector<std::uint8_t> before = bytes;
        // The frame starts one row into the buffer, which makes row -1 and row GridSize the spare
        // ones.
        RenderFrame(grid, sampled, TFrameRows{bytes.data() + stride, stride, GridSize, GridSize},
                    kernels);
        for (int y = -1; y <= GridSize; ++y) {
            for (std::ptrdiff_t b = 0; b < stride; ++b) {
                const auto i = static_cast<std::size_t>((y + 1) * stride + b);
                // Pixels 1 .. 126 of a row are its bytes 3 .. 380. The reference's ScanLine is
                // read just for these, so y never leaves its bitmap.
                const bool isInterior =
                    y >= 1 && y <= GridSize - 2 && b >= 3 && b < 3 * (GridSize - 1);
                const std::uint8_t expected = isInterior ? plain.ScanLine(y)[b] : before[i];
                ASSERT_EQ(bytes[i], expected) << name << ", row " << y << ", byte " << b;
            }
        }
    }
}

// The laid-out texture is a copy: the frames it makes do not read the bitmap it came from,
// which may change or go (AddressSanitizer sees a read of a freed bitmap).
TEST(RenderFrame, SampledTextureOutlivesItsBitmap) {
    auto texture = std::make_unique<TBitmap>();
    MakeTexture(*texture, GridSize, GridSize);
    TBitmap plain;
    MakeOutput(plain);
    std::mt19937 random(12);
    const THeightGrid grid = RandomGrid(random);
    ReferenceRenderFrame(grid, *texture, plain);
    const TSampledTexture sampled(TextureRows(*texture));
    // Freed after the reference has read it and before the frame is made, so the frame can come
    // from the copy alone.
    texture.reset();
    TBitmap fast;
    MakeOutput(fast);
    RenderFrame(grid, sampled, fast);
    EXPECT_EQ(fast.Image(), plain.Image());
}

TEST(RenderFrame, RefusesAnOutputOfAnotherShape) {
    TBitmap texture;
    MakeTexture(texture, 8, 8);
    TBitmap small;
    small.SetPixelFormat(pf24bit);
    small.SetWidth(64);
    small.SetHeight(64);
    EXPECT_THROW(RenderFrame(THeightGrid{}, texture, small), std::invalid_argument);
    // Right size but wrong depth: size and pixel format are each enough for a refusal.
    TBitmap deep;
    deep.SetPixelFormat(pf32bit);
    deep.SetWidth(GridSize);
    deep.SetHeight(GridSize);
    EXPECT_THROW(RenderFrame(THeightGrid{}, texture, deep), std::invalid_argument);
    TBitmap output;
    MakeOutput(output);
    // The output is now correct, so the exception can come from the texture's depth alone.
    texture.SetPixelFormat(pf32bit);
    EXPECT_THROW(RenderFrame(THeightGrid{}, texture, output), std::invalid_argument);
}

// ---- The animation's pass ----

// Passes of varying density from a rippled surface against the plain loops: the drop always
// into the first grid, the step and the frame by phase, the phase flipping every pass.
TEST(AnimationPass, RunsAsThePlainLoopsOfTheAnimation) {
    std::mt19937 random(5);
    THeightGrid heightA = RandomGrid(random);
    THeightGrid heightB = RandomGrid(random);
    THeightGrid plainA = heightA;
    THeightGrid plainB = heightB;
    TBitmap texture;
    MakeTexture(texture, GridSize, GridSize);
    const TSampledTexture sampled(TextureRows(texture));
    TBitmap output;
    MakeOutput(output);
    TBitmap plainOutput;
    MakeOutput(plainOutput);
    // Both sides draw drops from the one global seed, so each keeps its own value and the loop
    // swaps them in and out. Otherwise the second side would go on from the first one's numbers
    // and get different drops.
    RandSeed = 1234;
    std::uint32_t plainSeed = RandSeed;
    bool phase = true;
    bool plainPhase = true;
    for (int pass = 1; pass <= 9; ++pass) {
        // Passes 4 and 8 use shift 31, the others their own number, so weak and strong damping
        // alternate on the same surface.
        const auto dampingShift = static_cast<std::uint8_t>(pass % 4 == 0 ? 31 : pass);
        AnimationPass(heightA, heightB, phase, dampingShift, sampled, output);
        const std::uint32_t seed = RandSeed;

        RandSeed = plainSeed;
        AddDrop(plainA);
        // Holds the older heights until the step below overwrites them with the new ones, which
        // are then what gets drawn.
        THeightGrid& older = plainPhase ? plainB : plainA;
        ReferenceStepWaves(plainPhase ? plainA : plainB, older, dampingShift);
        ReferenceRenderFrame(older, texture, plainOutput);
        plainPhase = !plainPhase;
        plainSeed = RandSeed;
        RandSeed = seed;

        ASSERT_EQ(phase, plainPhase) << "pass " << pass;
        ASSERT_EQ(heightA, plainA) << "pass " << pass;
        ASSERT_EQ(heightB, plainB) << "pass " << pass;
        ASSERT_EQ(output.Image(), plainOutput.Image()) << "pass " << pass;
        // Equal seeds mean that the pass drew exactly as many random numbers as a single AddDrop.
        ASSERT_EQ(seed, plainSeed) << "pass " << pass;
    }
}
