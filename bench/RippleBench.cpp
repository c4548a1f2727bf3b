// The engine's routines side by side with the plain reference loops, the naive per-call
// transcription, a copy of as many bytes as a pass reads and writes, and the 5 ms sleep that
// paces the animation, so that ratios can be read off one run; the last lines print the
// ratios of the program's pass. A grid is first rippled by a few hundred passes, so the
// frames sample a real surface.

#include "bench/NaiveRipple.h"
#include "platform/graphics/Bitmap.h"
#include "platform/runtime/Random.h"
#include "sim/Animation.h"
#include "sim/Ripple.h"
#include "sim/RippleReference.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace nerilo;

namespace {

constexpr std::uint8_t DefaultDamping = 4;

using TStep = void (*)(const THeightGrid&, THeightGrid&, std::uint8_t);
using TRender = void (*)(const THeightGrid&, const TBitmap&, TBitmap&);

TBitmap& FillTexture(TBitmap& texture) {
    texture.SetPixelFormat(pf24bit);
    texture.SetWidth(GridSize);
    texture.SetHeight(GridSize);
    for (int y = 0; y < GridSize; ++y)
        for (int x = 0; x < GridSize; ++x)
            texture.Canvas()->SetPixels(x, y, RGBToColor(x * 2, y * 2, (x ^ y) * 2));
    return texture;
}

struct TScene {
    THeightGrid heightA{};
    THeightGrid heightB{};
    TBitmap texture;
    TSampledTexture sampled{TextureRows(FillTexture(texture))};
    TBitmap output;
    bool phase = true;

    TScene() {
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

// The frames of a run, from the texture laid out once.
void BM_RenderSampled(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        RenderFrame(scene.heightA, scene.sampled, scene.output);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

// Each set of kernels on its own; those this processor lacks are skipped.
template <TKernels Kernels> void BM_StepKernels(benchmark::State& state) {
    if (!ProcessorRuns(Kernels)) {
        state.SkipWithError("this processor cannot run these kernels");
        return;
    }
    TScene scene;
    bool phase = true;
    for (auto _ : state) {
        StepWaves(phase ? scene.heightA : scene.heightB, phase ? scene.heightB : scene.heightA,
                  DefaultDamping, Kernels);
        benchmark::DoNotOptimize(scene.heightA.data());
        benchmark::DoNotOptimize(scene.heightB.data());
        phase = !phase;
    }
}

template <TKernels Kernels> void BM_RenderKernels(benchmark::State& state) {
    if (!ProcessorRuns(Kernels)) {
        state.SkipWithError("this processor cannot run these kernels");
        return;
    }
    TScene scene;
    for (auto _ : state) {
        RenderFrame(scene.heightA, scene.sampled, FrameRows(scene.output), Kernels);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

// What a run pays once for its texture.
void BM_SampleTexture(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        TSampledTexture sampled(TextureRows(scene.texture));
        benchmark::DoNotOptimize(sampled.Pixels());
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
        AnimationPass(scene.heightA, scene.heightB, scene.phase, DefaultDamping, scene.sampled,
                      scene.output);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
    }
}

// The pass as the program runs it, after its 5 ms pause, when other work may have had the
// processor and its caches. Timed by hand around the pass alone: pausing the benchmark's own
// clock costs more than a pass.
void BM_AnimationPassAfterPause(benchmark::State& state) {
    TScene scene;
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto start = std::chrono::steady_clock::now();
        AnimationPass(scene.heightA, scene.heightB, scene.phase, DefaultDamping, scene.sampled,
                      scene.output);
        benchmark::DoNotOptimize(scene.output.Image().constBits());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// The bytes a pass reads and writes: the step reads both grids and writes one, the frame reads
// that grid and the texture's 128 x 128 pixels and writes as many. A copy of half of them reads
// and writes as many bytes, the least a pass could cost.
constexpr std::size_t PassBytes =
    4 * sizeof(THeightGrid) + 2 * std::size_t{GridSize} * GridSize * 3;

void BM_CopyPassBytes(benchmark::State& state) {
    std::vector<std::uint8_t> from(PassBytes / 2, 1);
    std::vector<std::uint8_t> to(PassBytes / 2);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}

// Hands every result to the display the command line chose and keeps each benchmark's time:
// the median where the run has repetitions, else the one time.
class TRatioReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context& context) override { return FDisplay->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override {
        FDisplay->ReportRuns(runs);
        for (const Run& run : runs) {
            const bool isMedian =
                run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || isMedian)
                FSeconds[run.run_name.function_name] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    void Finalize() override { FDisplay->Finalize(); }

    std::optional<double> Seconds(const std::string& name) const {
        const auto found = FSeconds.find(name);
        return found == FSeconds.end() ? std::nullopt : std::optional<double>(found->second);
    }

private:
    // Owned by the library.
    benchmark::BenchmarkReporter* FDisplay = benchmark::CreateDefaultDisplayReporter();
    std::map<std::string, double> FSeconds;
};

} // namespace

BENCHMARK(BM_Sleep5ms)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyPassBytes)->Name("BM_CopyPassBytes")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddDrop);
BENCHMARK(BM_Step<StepWaves>)->Name("BM_StepWaves/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<ReferenceStepWaves>)
    ->Name("BM_StepWaves/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<NaiveStepWaves>)->Name("BM_StepWaves/naive")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKernels<TKernels::Plain>)
    ->Name("BM_StepWaves/kernels:plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKernels<TKernels::Sse2>)
    ->Name("BM_StepWaves/kernels:SSE2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKernels<TKernels::Avx2>)
    ->Name("BM_StepWaves/kernels:AVX2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepKernels<TKernels::Avx512>)
    ->Name("BM_StepWaves/kernels:AVX-512")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderSampled)->Name("BM_RenderFrame/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<ReferenceRenderFrame>)
    ->Name("BM_RenderFrame/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render<NaiveRenderFrame>)->Name("BM_RenderFrame/naive")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderKernels<TKernels::Plain>)
    ->Name("BM_RenderFrame/kernels:plain")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderKernels<TKernels::Sse2>)
    ->Name("BM_RenderFrame/kernels:SSE2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderKernels<TKernels::Avx2>)
    ->Name("BM_RenderFrame/kernels:AVX2")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderKernels<TKernels::Avx512>)
    ->Name("BM_RenderFrame/kernels:AVX-512")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationPass)->Name("BM_Pass/fast")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationPassAfterPause)
    ->Name("BM_Pass/fast after a 5 ms pause")
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<ReferenceStepWaves, ReferenceRenderFrame>)
    ->Name("BM_Pass/reference")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Pass<NaiveStepWaves, NaiveRenderFrame>)
    ->Name("BM_Pass/naive")
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto pass = reporter.Seconds("BM_Pass/fast");
    const auto copy = reporter.Seconds("BM_CopyPassBytes");
    const auto sleep = reporter.Seconds("BM_Sleep5ms");
    if (pass && copy)
        std::printf("pass / copy of %zu KB (%zu KB read and written): %.2f (aim: at most 5)\n",
                    PassBytes / 2 / 1024, PassBytes / 1024, *pass / *copy);
    if (pass && sleep)
        std::printf("pass / 5 ms sleep: %.3f%%\n", 100.0 * *pass / *sleep);
    return 0;
}
