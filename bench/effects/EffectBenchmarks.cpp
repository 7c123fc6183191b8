// Per-block cost of the effect processors and the plug-in's filter chain against a bare biquad loop.
#include "AudioGraph/DSP/BiquadSection.h"
#include "AudioGraph/DSP/FeedbackDelay.h"
#include "AudioGraph/DSP/LookAheadLimiter.h"
#include "AudioGraph/DSP/TwoDecayReverb.h"
#include "MasteringChain.h"
#include "MasteringModel/Biquads/FilterChainBuilder.h"
#include "MasteringModel/Presets/FilterConstructor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr uint32_t blockFrames = 512;
constexpr double rate = 48000;

// Noise for the processors to work on in place. Each pass starts again from the same noise:
// processing the last pass's output again would feed every processor back into itself until its
// samples were no longer finite, and time that instead.
struct Block {
    std::vector<float> left, right, sourceLeft, sourceRight;
    Block() : left(blockFrames), right(blockFrames), sourceLeft(blockFrames), sourceRight(blockFrames) {
        std::mt19937 random(1);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        for (uint32_t i = 0; i < blockFrames; ++i)
            sourceLeft[i] = uniform(random), sourceRight[i] = uniform(random);
        refill();
    }
    void refill() {
        std::copy(sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy(sourceRight.begin(), sourceRight.end(), right.begin());
    }
};

template <typename Processor> void runProcessor(benchmark::State& state, Processor& processor) {
    processor.prepare(rate, blockFrames);
    Block block;
    for (auto _ : state) {
        block.refill();
        processor.process(block.left.data(), block.right.data(), blockFrames);
        benchmark::DoNotOptimize(block.left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockFrames);
}

// The reference: one plain double-precision biquad per channel, no parameter handling.
void BareBiquadLoop(benchmark::State& state) {
    Block block;
    const double b0 = 0.2, b1 = 0.4, b2 = 0.2, a1 = -0.6, a2 = 0.2;
    double state_[2][4] = {};
    for (auto _ : state) {
        block.refill();
        for (int c = 0; c < 2; ++c) {
            float* x = c ? block.right.data() : block.left.data();
            double &x1 = state_[c][0], &x2 = state_[c][1], &y1 = state_[c][2], &y2 = state_[c][3];
            for (uint32_t i = 0; i < blockFrames; ++i) {
                const double y = b0 * x[i] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
                x2 = x1, x1 = x[i], y2 = y1, y1 = y;
                x[i] = float(y);
            }
        }
        benchmark::DoNotOptimize(block.left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockFrames);
}

void StereoBiquadSection(benchmark::State& state) {
    AudioGraph::DSP::BiquadSection section(Biquads::BiquadKind::peaking);
    section.setGain(2);
    runProcessor(state, section);
}

void Limiter(benchmark::State& state) {
    AudioGraph::DSP::LookAheadLimiter limiter;
    limiter.setPreGain(12);
    runProcessor(state, limiter);
}

void FeedbackDelay(benchmark::State& state) {
    AudioGraph::DSP::FeedbackDelay delay;
    runProcessor(state, delay);
}

void TwoDecayReverb(benchmark::State& state) {
    AudioGraph::DSP::TwoDecayReverb reverb;
    runProcessor(state, reverb);
}

// The plug-in's chain of the preset with the most bands, both channels, as its kernel runs it; while
// `gliding`, every block glides all the way from a pass-through to the preset.
void runPluginChain(benchmark::State& state, bool gliding) {
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    const auto fullest = *std::max_element(presets.begin(), presets.end(), [](const auto& a, const auto& b) {
        return a->presentBandCount() < b->presentBandCount();
    });
    const auto chain = MasteringModel::buildFilterChain(*fullest, float(rate));
    std::vector<MasteringModel::BQDSP*> filters;
    for (const auto& filter : chain)
        filters.push_back(filter.get());
    Block block;
    for (auto _ : state) {
        block.refill();
        if (gliding)
            for (auto* filter : filters)
                filter->glideFrom({}, blockFrames);
        for (uint32_t channel = 0; channel < 2; ++channel)
            MasteringModel::BQDSP::filterCascade(filters.data(), uint32_t(filters.size()),
                                                 channel ? block.right.data() : block.left.data(),
                                                 blockFrames, channel);
        benchmark::DoNotOptimize(block.left.data());
    }
    state.SetItemsProcessed(state.iterations() * blockFrames);
}

void PluginFilterChain(benchmark::State& state) {
    runPluginChain(state, false);
}

void PluginFilterChainGliding(benchmark::State& state) {
    runPluginChain(state, true);
}

void WholeMasteringChain(benchmark::State& state) {
    MasteringChain chain(rate, blockFrames);
    Block block;
    for (auto _ : state)
        benchmark::DoNotOptimize(chain.run(block.left.data(), block.right.data(), blockFrames).left);
    state.SetItemsProcessed(state.iterations() * blockFrames);
}

} // namespace

BENCHMARK(BareBiquadLoop);
BENCHMARK(StereoBiquadSection);
BENCHMARK(Limiter);
BENCHMARK(FeedbackDelay);
BENCHMARK(TwoDecayReverb);
BENCHMARK(PluginFilterChain);
BENCHMARK(PluginFilterChainGliding);
BENCHMARK(WholeMasteringChain);
BENCHMARK_MAIN();
