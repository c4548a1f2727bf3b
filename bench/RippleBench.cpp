// The engine's routines side by side with the plain reference loops, the naive per-call
// transcription and the 5 ms sleep that paces the animation, so that ratios can be read off
// one run. A grid is first rippled by a few hundred passes, so the frames sample a real surface.

#include "bench/NaiveRipple.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "sim/Animation.h"
#include "sim/Ripple.h"
#include "sim/RippleReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace nerilo;

namespace {

constexpr std::uint8_t DefaultDamping = 4;

using TStep = void (*)(const THeightGrid&, THeightGrid&, std::uint8_t);
using TRender = void (*)(const THeightGrid&, const TBitmap&, TBitmap&);

struct TScene {
    THeightGrid heightA{};
    THeightGrid heightB{};
    TBitmap texture;
    TBitmap output;
    bool phase = true;

    TScene() {
        texture.SetPixelFormat(pf24bit);
        texture.SetWidth(GridSize);
        texture.SetHeight(GridSize);
        for (int y = 0; y < GridSize; ++y)
            for (int x = 0; x < GridSize; ++x)
                texture.Canvas()->SetPixels(x, y, RGBToColor(x * 2, y * 2, (x ^ y) * 2));
        output.SetPixelFormat(pf24bit);
        output.SetWidth(GridSize);
        output.SetHeight(GridSize);
        RandSeed = 0;
        for (int pass = 0; pass < 300; ++pass)
            Pass(StepWaves, RenderFrame);
    }

    // One pass of the animation loop, with either grid as the source in turn.
    void Pass(TStep step, TRender render) {
        AddDrop(heightA);
        THeightGrid& source = phase ? heightA : heightB;
        THeightGrid& target = phase ? heightB : heightA;
        step(source, target, DefaultDamping);
        render(target, texture, output);
        phase = !phase;
    }
};

void BM_Sleep5ms(benchmark::State& state) {
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void BM_AddDrop(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        AddDrop(scene.heightA);
        benchmark::DoNotOptimize(scene.heightA.data());
    }
}

template <TStep Step> void BM_Step(benchmark::State& state) {
    TScene scene;
    bool phase = true;
    for (auto _ : state) {
        Step(phase ? scene.heightA : scene.heightB, phase ? scene.heightB : scene.heightA,
             DefaultDamping);
        benchmark::DoNotOptimize(scene.heightA.data());
        benchmark::DoNotOptimize(scene.heightB.data());
        phase = !phase;
    }
}

template <TRender Render> void BM_Render(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        Render(scene.heightA, scene.texture, scene.output);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

template <TStep Step, TRender Render> void BM_Pass(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        scene.Pass(Step, Render);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

// The pass the program runs.
void BM_AnimationPass(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        AnimationPass(scene.heightA, scene.heightB, scene.phase, DefaultDamping, scene.texture,
                      scene.output);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

} // namespace

BENCHMARK(BM_Sleep5ms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddDrop);
BENCHMARK(BM_Step<StepWaves>)->Name("BM_StepWaves/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<ReferenceStepWaves>)
    ->Name("BM_StepWaves/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<NaiveStepWaves>)->Name("BM_StepWaves/naive")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<RenderFrame>)->Name("BM_RenderFrame/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<ReferenceRenderFrame>)
    ->Name("BM_RenderFrame/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<NaiveRenderFrame>)->Name("BM_RenderFrame/naive")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationPass)->Name("BM_Pass/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<ReferenceStepWaves, ReferenceRenderFrame>)
    ->Name("BM_Pass/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<NaiveStepWaves, NaiveRenderFrame>)
    ->Name("BM_Pass/naive")
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
