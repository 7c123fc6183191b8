/*
 * Drives the render kernel through its adapter and checks each output sample against arithmetic on
 * a known input. Host supplies that input through a pull block and keeps the buffers and the
 * filter chain; a test sets gain, chain or bypass, calls run and compares output with input or
 * with a second Host. State carries over from one run to the next, so a setting made before the
 * first slice applies at once, while one made after a slice glides or crossfades. RecordingKernel
 * replaces the sound processing with a log, to show where a slice is cut at events.
 */
#include "MasteringModel/Biquads/BQFilters.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernelAdapter.h"
#include "Velmora_Pro_Extension/DSP/ParameterGlide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace AudioToolbox;
using namespace VelmoraExtension;
using namespace MasteringModel;

namespace {

// Renders slices through an allocated adapter from a fixed stereo input.
struct Host {
    // Formats are set before the resources are allocated, and the render block is fetched last.
    // The pull block captures this, so a Host has to stay where it was built.
    explicit Host(uint32_t channels = 2) {
        adapter.inputBus()->setFormat(AVFoundation::AVAudioFormat::standard(44100, channels));
        adapter.outputBus()->setFormat(AVFoundation::AVAudioFormat::standard(44100, channels));
        adapter.allocateRenderResources();
        render = adapter.internalRenderBlock();
        for (uint32_t c = 0; c < channels; ++c) {
            input.emplace_back(512);
            for (size_t i = 0; i < 512; ++i) {
                // Channel c runs at c + 1 times the base frequency, so swapped or duplicated
                // channels show up in a comparison.
                input[c][i] = std::sin(0.05 * double(i) * (c + 1)) * 0.5f;
            }
            // -9 lies far outside the input's range of ±0.5, which makes an untouched output
            // sample recognisable.
            output.emplace_back(512, -9.0f);
        }
        // Each call copies from the start of the input, whatever the time stamp, so frame i of any
        // slice is made from input[c][i].
        pull = [this](AudioUnitRenderActionFlags*, const AudioTimeStamp*, AUAudioFrameCount frames,
                      int64_t bus, AudioBufferList* list) -> OSStatus {
            EXPECT_EQ(bus, 0);
            for (uint32_t c = 0; c < list->mNumberBuffers; ++c) {
                EXPECT_EQ(list->mBuffers[c].mDataByteSize, frames * 4);
                std::copy_n(input[c].begin(), frames, static_cast<float*>(list->mBuffers[c].mData));
            }
            return pullStatus;
        };
    }

    // With inPlace the buffers carry null pointers for the kernel to fill in. The list is a member
    // so that a test can read those pointers afterwards.
    OSStatus run(AUAudioFrameCount frames, const AURenderEvent* events = nullptr, bool inPlace = false) {
        list.mNumberBuffers = uint32_t(output.size());
        for (uint32_t c = 0; c < list.mNumberBuffers; ++c) {
            list.mBuffers[c] = AudioBuffer{1, frames * 4, inPlace ? nullptr : output[c].data()};
        }
        AudioTimeStamp time{1000};
        AudioUnitRenderActionFlags flags = 0;
        return render(&flags, &time, frames, 0, &list, events, pull);
    }

    // The chain the kernel runs, kept by the host.
    void use(FilterList filters) {
        // The kernel is handed the address of the member, since the argument is gone when this
        // call returns.
        chain = std::move(filters);
        adapter.kernel().useChain(&chain);
    }

    FilterDSPKernelAdapter adapter;
    FilterList chain;
    AUInternalRenderBlock render;
    AURenderPullInputBlock pull;
    OSStatus pullStatus = noErr;
    std::vector<std::vector<float>> input, output;
    AudioBufferList list;
};

// Every call builds a new filter, so two hosts given the same settings share no filter object. The
// rate matches the one in Host's bus formats.
std::shared_ptr<BQDSP> peaking(float frequency, float gain) {
    auto filter = std::make_shared<BQPeakingEQFilter>(44100);
    filter->setG(gain);
    filter->setFrequency(frequency);
    filter->setQ(1);
    return filter;
}

} // namespace

TEST(Kernel, RefusesOversizedSlicesAndMissingInput) {
    Host host;
    EXPECT_EQ(host.run(512), noErr);
    EXPECT_EQ(host.run(513), kAudioUnitErr_TooManyFramesToProcess);
    host.pull = nullptr;
    EXPECT_EQ(host.run(64), kAudioUnitErr_NoConnection);
}

// The pull block fills its buffers before it returns the error, so -9 surviving here also shows
// that those samples did not land in the host's output.
TEST(Kernel, FailedPullIsReturnedAndLeavesTheOutputAlone) {
    Host host;
    host.pullStatus = -50;
    EXPECT_EQ(host.run(64), -50);
    EXPECT_EQ(host.output[0][0], -9.0f);
}

// The gain is set before anything has sounded, so it holds from frame 0 without a glide and exact
// equality can be asked for.
TEST(Kernel, AppliesTheGainAndPassesUnchangedWithoutFilters) {
    for (float gain : {1.0f, 0.5f}) {
        Host host;
        host.adapter.kernel().setGain(gain);
        ASSERT_EQ(host.run(512), noErr);
        for (size_t c = 0; c < 2; ++c) {
            for (size_t i = 0; i < 512; ++i) {
                ASSERT_EQ(host.output[c][i], host.input[c][i] * gain) << gain;
            }
        }
    }
}

TEST(Kernel, OutputWithoutBuffersGetsTheInputBuffersProcessedInPlace) {
    Host host;
    host.adapter.kernel().setGain(2);
    ASSERT_EQ(host.run(100, nullptr, /*inPlace=*/true), noErr);
    const float* data = static_cast<const float*>(host.list.mBuffers[1].mData);
    ASSERT_NE(data, nullptr);
    // Frame 10 of channel 1 is sin(1) · 0.5, about 0.42, so doubling it makes a visible
    // difference.
    EXPECT_EQ(data[10], host.input[1][10] * 2);
}

TEST(Kernel, RunsEnabledFiltersInOrderAndSkipsDisabledOnes) {
    Host reference;
    auto a = peaking(500, 4), b = peaking(3000, -3);
    reference.use({a, b});
    reference.run(512);

    Host withDisabled;
    auto skipped = peaking(1000, 5);
    skipped->setEnabled(false);
    withDisabled.use({peaking(500, 4), skipped, peaking(3000, -3)});
    withDisabled.run(512);
    EXPECT_EQ(withDisabled.output, reference.output);
    // Guards against both hosts merely passing the input, which would make the comparison above
    // succeed too.
    EXPECT_NE(reference.output[0], reference.input[0]);
}

TEST(Kernel, ChannelsPastTheSecondGetTheGainOnly) {
    Host host(3);
    host.adapter.kernel().setGain(0.5);
    host.use({peaking(500, 5)});
    ASSERT_EQ(host.run(256), noErr);
    EXPECT_NE(host.output[1][100], host.input[1][100] * 0.5f);
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(host.output[2][i], host.input[2][i] * 0.5f);
    }
}

TEST(Kernel, AGainChangeWhileSoundingGlidesAcrossSegments) {
    Host host;
    ASSERT_EQ(host.run(64), noErr); // sounding at gain 1
    host.adapter.kernel().setGain(0.25f);
    const uint32_t glide = parameterGlideFrames(44100);
    // The glide has to outlast the first slice of 100 frames, or nothing would be carried across a
    // boundary.
    ASSERT_GT(glide, 100u);
    // The glide runs on across slices: two slices of 100 frames, then the rest. Each frame's gain
    // is a straight line from 1 to 0.25 over the glide, and 0.25 after it.
    const float step = 0.75f / float(glide);
    // Counts on through the slices while i restarts, because the gain follows the glide but the
    // input is pulled from its start each time.
    size_t frame = 0;
    for (AUAudioFrameCount frames : {100u, 100u, 300u}) {
        ASSERT_EQ(host.run(frames), noErr);
        for (size_t i = 0; i < frames; ++i, ++frame) {
            // The first frame has already moved one step and the last lands on the target. A glide
            // of 300 frames would give a step of 0.0025: 0.9975 at frame 0 and 0.25 at frame 299.
            const float expected = frame + 1 < glide ? 1 - step * float(frame + 1) : 0.25f;
            for (size_t c = 0; c < 2; ++c) {
                ASSERT_NEAR(host.output[c][i], host.input[c][i] * expected, 1e-5) << frame;
            }
        }
    }
}

TEST(Kernel, BypassCopiesTheInput) {
    Host host;
    host.adapter.kernel().setGain(3);
    host.use({peaking(500, 5)});
    host.adapter.setShouldBypassEffect(true);
    ASSERT_EQ(host.run(512), noErr);
    EXPECT_EQ(host.output, host.input);
}

TEST(Kernel, BypassWhileSoundingCrossfadesAndKeepsTheChainRunning) {
    // Two kernels on the same input: one bypassed during the second and third slices, one never.
    Host host, reference;
    for (Host* h : {&host, &reference}) {
        h->adapter.kernel().setGain(2);
        h->use({peaking(500, 5)});
    }
    const uint32_t glide = parameterGlideFrames(44100);
    // The crossfade must end within one slice for the exact comparison of the slice's tail to have
    // frames left.
    ASSERT_LT(glide, 512u);
    for (int slice = 0; slice < 5; ++slice) {
        SCOPED_TRACE(slice);
        host.adapter.setShouldBypassEffect(slice == 1 || slice == 2);
        ASSERT_EQ(host.run(512), noErr);
        ASSERT_EQ(reference.run(512), noErr);
        for (size_t c = 0; c < 2; ++c) {
            const auto& out = host.output[c];
            const auto& processed = reference.output[c];
            const auto& input = host.input[c];
            if (slice == 1 || slice == 3) {
                // The crossfade starts where the output was: its first step is a small one.
                const auto& from = slice == 1 ? processed : input;
                // Allows one percent of the distance between the processed and the plain signal,
                // plus a little for rounding.
                EXPECT_NEAR(out[0], from[0], 0.01f * std::fabs(processed[0] - input[0]) + 1e-6f);
            }
            // Only slices 1 and 3 contain a crossfade, so the others are compared from frame 0.
            // Equality in slices 3 and 4 needs filters that kept receiving input during the
            // bypass.
            for (size_t i = slice == 0 || slice == 2 || slice == 4 ? 0 : glide; i < 512; ++i) {
                // Once it has crossfaded, the output is the input itself while bypassed, and what
                // it would have been without the bypass once back.
                ASSERT_EQ(out[i], slice == 1 || slice == 2 ? input[i] : processed[i]) << i;
            }
        }
    }
}

namespace {

// Records how a slice is split and when events are handled.
class RecordingKernel : public DSPKernel {
public:
    std::vector<std::pair<char, int64_t>> log; // ('s', frames at offset) or ('e', address)
    std::vector<std::pair<uint32_t, uint32_t>> segments;
    void renderSegment(AUAudioFrameCount frames, AUAudioFrameCount offset) override {
        segments.emplace_back(frames, offset);
        log.emplace_back('s', offset);
    }
    // The test numbers its events through the address, so the log shows their order.
    void handleParameterEvent(AUParameterAddress address, AUAudioFrameCount, AUValue) override {
        log.emplace_back('e', int64_t(address));
    }
    void onMidiEvent(const AUMIDIEvent&) override { log.emplace_back('m', 0); }
};

AURenderEvent parameterEvent(int64_t time, uint64_t address, AURenderEvent* next = nullptr) {
    AURenderEvent event;
    event.parameter = AUParameterEvent{next, time, AURenderEventType::parameter, 0, address, 1};
    return event;
}

} // namespace

TEST(Kernel, SplitsSlicesAtEventTimes) {
    struct Case {
        const char* name;
        std::vector<int64_t> times; // relative to the slice start
        std::vector<std::pair<uint32_t, uint32_t>> segments;
        std::vector<std::pair<char, int64_t>> log;
    };
    const std::vector<Case> cases = {
        {"one event inside", {100}, {{100, 0}, {412, 100}}, {{'s', 0}, {'e', 0}, {'s', 100}}},
        {"at and before the start", {-5, 0}, {{512, 0}}, {{'e', 0}, {'e', 1}, {'s', 0}}},
        {"simultaneous", {200, 200}, {{200, 0}, {312, 200}}, {{'s', 0}, {'e', 0}, {'e', 1}, {'s', 200}}},
        {"past the slice",
         {50, 900, 2000},
         {{50, 0}, {462, 50}},
         {{'s', 0}, {'e', 0}, {'s', 50}, {'e', 1}, {'e', 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized once and never grown, since the events point at each other. Filling from the back
        // means each successor exists before it is linked.
        std::vector<AURenderEvent> events(c.times.size());
        for (size_t i = c.times.size(); i-- > 0;) {
            events[i] =
                parameterEvent(1000 + c.times[i], i, i + 1 < events.size() ? &events[i + 1] : nullptr);
        }
        RecordingKernel kernel;
        AudioTimeStamp time{1000};
        // Event times are absolute: 100 becomes 1100 against a slice starting at 1000, giving 100
        // frames at offset 0 and 412 at 100. Events beyond the slice are still handed over, after
        // its last segment.
        kernel.processWithEvents(&time, 512, events.data(), nullptr);
        EXPECT_EQ(kernel.segments, c.segments);
        EXPECT_EQ(kernel.log, c.log);
    }
}
