/*
 * Drives the audio unit as a host does and compares what it renders with a reference. LoadedUnit
 * creates the unit through the factory, sets the bus formats, allocates, takes the render block
 * and feeds it slices, while parameters arrive through the tree, a render event or a saved state.
 * The reference is the chain built directly from the mastering model, and several tests demand
 * sample-exact equality with it, so both sides must do the same arithmetic in the same order.
 * Others look at glides, filter history, allocation errors and changes made while another thread
 * renders.
 */
#include "MasteringModel/Biquads/FilterChainBuilder.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "Velmora_Pro_Extension/AudioUnit/VelmoraAudioUnitFactory.h"
#include "Velmora_Pro_Extension/AudioUnit/VelmoraProAudioUnit.h"
#include "Velmora_Pro_Extension/DSP/ParameterGlide.h"

#include "Foundation/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace AudioToolbox;
using namespace VelmoraExtension;
using namespace MasteringModel;

namespace {

// Keeps the audio unit's value-provider lines out of the test output.
struct QuietLog {
    QuietLog() {
        Foundation::setLogSink([](const std::string&) {});
    }
    ~QuietLog() { Foundation::setLogSink(nullptr); }
};

using Stereo = std::vector<std::vector<float>>;

Stereo testSignal(size_t frames) {
    Stereo signal(2, std::vector<float>(frames));
    uint32_t seed = 5;
    for (size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly; dividing by 2^24 gives a value
        // from 0 up to but not including 1.
        signal[0][i] = 0.2f * (float(seed >> 8) / float(1 << 24) - 0.5f);
        signal[1][i] = 0.2f * float(std::sin(0.01 * double(i) * (1 + double(i) / frames * 40)));
    }
    return signal;
}

// A loaded and allocated audio unit and a host that feeds it slices.
struct LoadedUnit {
    explicit LoadedUnit(double rate = 44100) {
        auto made = VelmoraAudioUnitFactory().createAudioUnitWithComponentDescription(
            kVelmoraProComponentDescription);
        unit = std::dynamic_pointer_cast<VelmoraProAudioUnit>(made);
        allocate(rate);
    }
    // A separate void function because ASSERT_TRUE returns from its function and cannot stand in a
    // constructor. Formats are set between freeing and allocating, and the render block is fetched
    // only after allocation succeeded. Calling it again moves the same unit to another rate.
    void allocate(double rate) {
        unit->deallocateRenderResources();
        (*unit->inputBusses())[0]->setFormat(AVFoundation::AVAudioFormat::standard(rate, 2));
        (*unit->outputBusses())[0]->setFormat(AVFoundation::AVAudioFormat::standard(rate, 2));
        ASSERT_TRUE(unit->allocateRenderResourcesAndReturnError());
        render = unit->renderBlock();
    }
    void set(AUv3FilterParam parameter, float value) {
        unit->parameterTree()->parameterWithAddress(uint64_t(parameter))->setValue(value);
    }
    // Renders the signal in slices of 256 frames; `events` go with the first slice.
    Stereo process(const Stereo& input, const AURenderEvent* events = nullptr) {
        Stereo output(2, std::vector<float>(input[0].size()));
        for (size_t done = 0; done < input[0].size(); done += 256) {
            // The last slice takes what is left: 600 frames would go as 256, 256 and 88.
            const auto frames = AUAudioFrameCount(std::min<size_t>(256, input[0].size() - done));
            // Stands for the host's input: it copies from the same offset the slice is rendered
            // to. It holds references to this loop's variables, so it may be called only while
            // render runs.
            AURenderPullInputBlock pull = [&](AudioUnitRenderActionFlags*, const AudioTimeStamp*,
                                              AUAudioFrameCount n, int64_t,
                                              AudioBufferList* list) -> OSStatus {
                for (uint32_t c = 0; c < 2; ++c) {
                    std::copy_n(input[c].begin() + done, n, static_cast<float*>(list->mBuffers[c].mData));
                }
                return noErr;
            };
            AudioBufferList list;
            list.mNumberBuffers = 2;
            for (uint32_t c = 0; c < 2; ++c) {
                // The buffer points straight into the output, so rendered samples need no copying
                // afterwards; four bytes per frame is one float.
                list.mBuffers[c] = AudioBuffer{1, frames * 4, output[c].data() + done};
            }
            AudioTimeStamp time{sampleTime};
            AudioUnitRenderActionFlags flags = 0;
            EXPECT_EQ(render(&flags, &time, frames, 0, &list, done == 0 ? events : nullptr, pull), noErr);
            // Kept across calls, so a second process() continues the timeline and the sound of the
            // first one.
            sampleTime += frames;
        }
        return output;
    }

    // Declared before the unit and so destroyed after it, which keeps the sink quiet while the
    // unit goes away.
    QuietLog quiet;
    std::shared_ptr<VelmoraProAudioUnit> unit;
    AUInternalRenderBlock render;
    double sampleTime = 0;
};

// Averages over both channels together. The result is zero only if all samples agree, and a NaN in
// either signal makes it NaN, which fails a comparison with 0.
double rmsDifference(const Stereo& a, const Stereo& b) {
    double sum = 0;
    size_t count = 0;
    for (size_t c = 0; c < a.size(); ++c) {
        for (size_t i = 0; i < a[c].size(); ++i) {
            sum += (double(a[c][i]) - b[c][i]) * (double(a[c][i]) - b[c][i]);
            ++count;
        }
    }
    return std::sqrt(sum / double(count));
}

// The preset's chain from the chain builder at the given intensity, run over the signal.
Stereo builtChain(size_t presetIndex, float factor, float gain, const Stereo& input, float rate = 44100) {
    const auto presets = MasteringModel::FilterConstructor::buildFilters();
    auto chain = buildFilterChain(*presets[presetIndex], rate);
    Stereo output = input;
    for (size_t c = 0; c < 2; ++c) {
        for (auto& sample : output[c]) {
            sample *= gain;
        }
        for (auto& filter : chain) {
            // Scaled from originalG, not from the current gain, so the second channel's pass does
            // not apply the factor twice.
            filter->setG(filter->originalG() * factor);
            filter->filterContiguousData(output[c].data(), uint32_t(output[c].size()), uint32_t(c));
        }
    }
    return output;
}

} // namespace

TEST(AudioUnit, PublishesTheParametersWithTheirInitialValues) {
    LoadedUnit loaded;
    const auto stored = loaded.unit->storedParameters();
    // Three general parameters and four for each of six bands make 3 + 6 × 4 = 27, with addresses
    // 0 to 26.
    ASSERT_EQ(stored.size(), 27u);
    const std::map<std::string, float> some = {
        {"selectedFilter", 0},  {"selectedPreset", 2},  {"gain", 1},
        {"eq1Q", 0.8f},         {"eq6Q", 0.8f},         {"eq2Gain", 0},
        {"eq4Enabled", 1},      {"eq1Frequency", 50},   {"eq2Frequency", 90},
        {"eq3Frequency", 350},  {"eq4Frequency", 2500}, {"eq5Frequency", 7000},
        {"eq6Frequency", 10000}};
    for (const auto& [key, value] : some) {
        EXPECT_EQ(stored.at(key), value) << key;
    }
    const auto& parameters = loaded.unit->parameterTree()->allParameters();
    ASSERT_EQ(parameters.size(), 27u);
    EXPECT_EQ(parameters[26]->identifier(), "eq6Frequency");
    EXPECT_EQ(parameters[26]->displayName(), "EQ6 F");
    EXPECT_EQ(parameters[3]->minValue(), 0.1f);
    EXPECT_EQ(parameters[26]->maxValue(), 20000);
    EXPECT_EQ(parameters[0]->flags(),
              uint32_t(kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable));
    EXPECT_EQ(makeAUv3FilterParam(26), AUv3FilterParam::customEQ6_Frequency);
    // 27 is the first address past the last parameter and must give no value instead of an invalid
    // enumerator.
    EXPECT_EQ(makeAUv3FilterParam(27), std::nullopt);
}

TEST(AudioUnit, ValueProviderLogsTheValueItReturns) {
    LoadedUnit loaded;
    std::vector<std::string> lines;
    // Takes the place of the quiet sink set by LoadedUnit. It refers to a local vector that is
    // destroyed before the unit, so it is unset as soon as the value has been read.
    Foundation::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(loaded.unit->parameterTree()->valueForKey("eq3Q")->value(), 0.8f);
    Foundation::setLogSink(nullptr);
    // The text is compared as it is logged, including its spelling and its two spaces.
    EXPECT_EQ(lines, std::vector<std::string>{"Value retreived:  0.8"});
}

TEST(AudioUnit, HostValuesAreClampedAndNonFiniteOnesFallBackToTheDefault) {
    LoadedUnit loaded;
    struct Case {
        AUv3FilterParam parameter;
        float value, stored;
    };
    // Finite values go to the nearer bound: 12 becomes 5 and a Q of 0 becomes 0.1. NaN and
    // infinity take the default instead, so an infinite selectedPreset is stored as 2, not as its
    // maximum.
    const Case cases[] = {
        {AUv3FilterParam::customEQ3_Gain, -2.5f, -2.5f},
        {AUv3FilterParam::customEQ3_Gain, 12, 5},
        {AUv3FilterParam::gain, -1, 0},
        {AUv3FilterParam::gain, NAN, 1},
        {AUv3FilterParam::selectedPreset, INFINITY, 2},
        {AUv3FilterParam::customEQ1_Q, 0, 0.1f},
    };
    for (const auto& c : cases) {
        loaded.set(c.parameter, c.value);
        EXPECT_EQ(loaded.unit->storedParameters().at(identifier(c.parameter)), c.stored) << c.value;
    }
    // The last gain set above was NaN, so the unit must report the default here, not the 0 from
    // the case before it.
    EXPECT_EQ(loaded.unit->gain(), 1.0);
}

TEST(AudioUnit, AllocationChecksChannelsAndFreezesTheMaximumSlice) {
    LoadedUnit loaded;
    // The unit is allocated at this point, so the request is ignored and 512 stays. After
    // deallocation the same call takes effect, and the failed allocation below leaves the 1024 in
    // place.
    loaded.unit->setMaximumFramesToRender(4096);
    EXPECT_EQ(loaded.unit->maximumFramesToRender(), 512u);
    loaded.unit->deallocateRenderResources();
    loaded.unit->setMaximumFramesToRender(1024);
    (*loaded.unit->inputBusses())[0]->setFormat(AVFoundation::AVAudioFormat::standard(44100, 1));
    AUError error;
    EXPECT_FALSE(loaded.unit->allocateRenderResourcesAndReturnError(&error));
    EXPECT_EQ(error.code, kAudioUnitErr_FailedInitialization);
    EXPECT_FALSE(loaded.unit->renderResourcesAllocated());
    EXPECT_EQ(loaded.unit->maximumFramesToRender(), 1024u);
    EXPECT_EQ(loaded.unit->supportedViewConfigurations({{}, {}, {}}), (std::set<size_t>{0, 1, 2}));
    // A rate the filters cannot serve is refused as a format.
    for (double rate : {1e-300, 2e6}) {
        // One bus at a time gets the bad rate, so each bus has to be checked for itself.
        for (uint32_t bus = 0; bus < 2; ++bus) {
            auto& busses = bus == 0 ? *loaded.unit->inputBusses() : *loaded.unit->outputBusses();
            busses[0]->setFormat(AVFoundation::AVAudioFormat::standard(rate, 2));
            EXPECT_FALSE(loaded.unit->allocateRenderResourcesAndReturnError(&error)) << rate;
            EXPECT_EQ(error.code, kAudioUnitErr_FormatNotSupported);
            // Puts this bus right before the next round. For the input bus it also replaces the
            // mono format set above, without which the last allocation would fail.
            busses[0]->setFormat(AVFoundation::AVAudioFormat::standard(44100, 2));
        }
    }
    EXPECT_TRUE(loaded.unit->allocateRenderResourcesAndReturnError(&error));
}

TEST(AudioUnit, ParametersChooseTheSoundWithoutAView) {
    const Stereo input = testSignal(4096);
    struct Case {
        float preset, intensity, gain;
        size_t index;
        float factor;
    };
    // A page value plays the preset of its whole part, and any value past the presets the last.
    const Case cases[] = {{3, 3, 1.5f, 3, 2},   {3, 1, 0.5f, 3, 0.5f}, {11, 2, 1, 11, 1},
                          {15, 3, 0.8f, 15, 2}, {16.99f, 2, 1, 16, 1}, {17.5f, 2, 1, 17, 1},
                          {18, 2, 1, 17, 1},    {25, 3, 1, 17, 2},     {1000, 1, 1, 17, 0.5f}};
    for (const auto& c : cases) {
        // A new unit for each case, so no filter history or running glide from the case before
        // reaches the output.
        LoadedUnit loaded;
        loaded.set(AUv3FilterParam::selectedFilter, c.preset);
        loaded.set(AUv3FilterParam::selectedPreset, c.intensity);
        loaded.set(AUv3FilterParam::gain, c.gain);
        EXPECT_EQ(loaded.unit->gain(), c.gain);
        const auto output = loaded.process(input);
        // The parameters were set before the first slice, so they must apply from the first
        // sample: a glide at the start would make the difference nonzero.
        EXPECT_EQ(rmsDifference(output, builtChain(c.index, c.factor, c.gain, input)), 0) << c.preset;
    }
}

TEST(AudioUnit, RenderEventsChangeTheSoundFromTheirTime) {
    const Stereo input = testSignal(512);
    LoadedUnit withEvent;
    for (int band = 0; band < 6; ++band) {
        withEvent.set(customEnabled(band), 0); // no filter runs: the gain alone is seen
    }
    AURenderEvent event;
    // The null link ends the event list, and 100 is the sample time at which the gain changes to
    // 0.25. The unit's timeline starts at 0, so this is also frame 100 of the output.
    event.parameter = AUParameterEvent{
        nullptr, 100, AURenderEventType::parameter, 0, uint64_t(AUv3FilterParam::gain), 0.25f};
    const auto output = withEvent.process(input, &event);
    // From the event on, the gain glides in a straight line to its new value.
    const uint32_t glide = parameterGlideFrames(44100);
    for (size_t i = 0; i < 512; ++i) {
        // Frame 100 already carries the first step, 1 - 0.75 / glide, and frame 99 + glide is the
        // first at the full 0.25.
        const float gain = i < 100 ? 1 : i - 99 < glide ? 1 - 0.75f * float(i - 99) / float(glide) : 0.25f;
        ASSERT_NEAR(output[1][i], input[1][i] * gain, 1e-6) << i;
    }
    // A value that came by event must also show up in the stored parameters, not just in the
    // sound.
    EXPECT_EQ(withEvent.unit->storedParameters().at("gain"), 0.25f);
}

TEST(AudioUnit, CustomPageTakesItsBandsFromTheParameters) {
    const Stereo input = testSignal(4096);
    LoadedUnit loaded;
    loaded.set(AUv3FilterParam::customEQ3_Gain, -2.5f); // through the tree: reaches the sound
    loaded.set(AUv3FilterParam::customEQ5_Gain, 4);
    loaded.set(AUv3FilterParam::customEQ5_Frequency, 5000);
    loaded.set(AUv3FilterParam::customEQ2_Gain, 3);
    loaded.set(AUv3FilterParam::customEQ2_Enabled, 0);
    loaded.set(AUv3FilterParam::selectedPreset, 3);

    // selectedFilter was left at 0, so the first entry is the counterpart of the custom page. Its
    // properties count from 0 and the parameters from 1: customEQ3 is peakingProperties2.
    auto custom = MasteringModel::FilterConstructor::buildFilters().front();
    custom->peakingProperties2->gain = -2.5;
    custom->peakingProperties4->gain = 4;
    custom->peakingProperties4->frequency = 5000;
    custom->peakingProperties1->gain = 3;
    custom->peakingProperties1->enabled = false;
    auto chain = buildFilterChain(*custom, 44100);
    Stereo expected = input;
    for (size_t c = 0; c < 2; ++c) {
        for (auto& filter : chain) {
            // Intensity 3 doubles the band gains, so -2.5 runs as -5 and 4 as 8. Band 2 has a gain
            // but is disabled, so a unit that ignored the switch would differ from this reference.
            filter->setG(filter->originalG() * 2);
            if (filter->enabled()) {
                filter->filterContiguousData(expected[c].data(), 4096, uint32_t(c));
            }
        }
    }
    EXPECT_EQ(loaded.process(input), expected);
}

TEST(AudioUnit, SavedStateRestoresTheSameSound) {
    const Stereo input = testSignal(4096);
    LoadedUnit original;
    original.set(AUv3FilterParam::selectedFilter, 12);
    original.set(AUv3FilterParam::selectedPreset, 1);
    original.set(AUv3FilterParam::gain, 1.7f);
    original.set(AUv3FilterParam::customEQ6_Q, 3);
    const auto state = original.unit->fullState();
    EXPECT_EQ(state.at("selectedFilter"), 12);

    LoadedUnit restored;
    // Goes into a unit that is already allocated but has rendered nothing, so both units start
    // without history and can be compared exactly.
    restored.unit->setFullState(state);
    EXPECT_EQ(restored.unit->storedParameters(), original.unit->storedParameters());
    EXPECT_EQ(restored.process(input), original.process(input));
}

TEST(AudioUnit, SampleRateChangeRebuildsTheChain) {
    const Stereo input = testSignal(4096);
    LoadedUnit loaded;
    loaded.set(AUv3FilterParam::selectedFilter, 3);
    // Leaves history in the filters at 44100 Hz. The comparison below is with a fresh chain at
    // 48000 Hz, so this history must be gone along with the old coefficients.
    loaded.process(input);
    loaded.allocate(48000);
    EXPECT_EQ(loaded.process(input), builtChain(3, 1, 1, input, 48000));
}

TEST(AudioUnit, CoefficientChangesKeepTheFilterHistory) {
    // A steady low tone under a small gain step of one band: a chain that forgot its history
    // would restart from silence and jump.
    const size_t frames = 8192;
    Stereo tone(2, std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i) {
        tone[0][i] = tone[1][i] = 0.5f * float(std::sin(2 * M_PI * 60 * double(i) / 44100));
    }
    LoadedUnit loaded;
    loaded.set(AUv3FilterParam::selectedFilter, 3);
    const Stereo first(2, std::vector<float>(tone[0].begin(), tone[0].begin() + 4096));
    const Stereo second(2, std::vector<float>(tone[0].begin() + 4096, tone[0].end()));
    const auto before = loaded.process(first);
    // Moves the intensity from 2 to 3 between two calls, which changes the coefficients in the
    // middle of the tone.
    loaded.set(AUv3FilterParam::selectedPreset, 3);
    const auto after = loaded.process(second);
    const double jump = std::fabs(double(after[0][0]) - before[0].back());
    // The steepest step of the filtered tone itself serves as the measure. Before filtering it is
    // about 0.0043, from 0.5 × 2π × 60 / 44100, and the seam may be at most twice as steep as the
    // filtered one.
    double largestStep = 0;
    for (size_t i = 1; i < 4096; ++i) {
        largestStep = std::max(largestStep, std::fabs(double(before[0][i]) - before[0][i - 1]));
    }
    EXPECT_LT(jump, 2 * largestStep);
}

TEST(AudioUnit, ChangesWhileSoundingGlideIntoTheSound) {
    // A 1 kHz tone at its peak when a band at 1 kHz is boosted or a preset is chosen: the sound
    // moves away from the unchanged sound gradually, not in one step.
    const size_t before = 4096, frames = 8192;
    Stereo tone(2, std::vector<float>(frames));
    for (size_t i = 0; i < frames; ++i) {
        tone[0][i] = tone[1][i] =
            0.3f * float(std::cos(2 * M_PI * 1000 * (double(i) - double(before)) / 44100));
    }
    const Stereo first(2, std::vector<float>(tone[0].begin(), tone[0].begin() + before));
    const Stereo second(2, std::vector<float>(tone[0].begin() + before, tone[0].end()));
    const uint32_t glide = parameterGlideFrames(44100);
    struct Case {
        const char* name;
        std::function<void(LoadedUnit&)> change;
    };
    const Case cases[] = {
        {"band gain",
         [](LoadedUnit& unit) {
             unit.set(AUv3FilterParam::customEQ3_Frequency, 1000);
             unit.set(AUv3FilterParam::customEQ3_Gain, 5);
         }},
        {"preset", [](LoadedUnit& unit) { unit.set(AUv3FilterParam::selectedFilter, 9); }},
        {"band switched off", [](LoadedUnit& unit) { unit.set(AUv3FilterParam::customEQ1_Enabled, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both units get the same input and differ only in the change, so the difference of their
        // outputs is the effect of the change alone.
        LoadedUnit changed, unchanged;
        if (std::string(c.name) == "band switched off") {
            // A strong low shelf at 1 kHz, so that switching it off changes the tone.
            for (auto* unit : {&changed, &unchanged}) {
                unit->set(AUv3FilterParam::customEQ1_Frequency, 1000);
                unit->set(AUv3FilterParam::customEQ1_Gain, 5);
            }
        }
        changed.process(first);
        unchanged.process(first);
        c.change(changed);
        const auto a = changed.process(second), b = unchanged.process(second);
        double start = 0, settled = 0;
        // The first four frames show how abruptly the change sets in. The later window of 200
        // frames covers about four and a half periods of the tone, so its maximum catches the
        // peaks after the glide.
        for (size_t i = 0; i < 4; ++i)
            start = std::max(start, std::fabs(double(a[0][i]) - b[0][i]));
        for (size_t i = 2 * glide; i < 2 * glide + 200; ++i)
            settled = std::max(settled, std::fabs(double(a[0][i]) - b[0][i]));
        // Makes sure the change has an effect at all; without it, the limit of 5 percent below
        // would compare against almost nothing.
        EXPECT_GT(settled, 0.01);
        EXPECT_LT(start, settled * 0.05) << start << " " << settled;
    }
}

TEST(AudioUnit, HostBypassPassesTheInput) {
    const Stereo input = testSignal(1024);
    LoadedUnit loaded;
    loaded.set(AUv3FilterParam::selectedFilter, 8);
    loaded.set(AUv3FilterParam::gain, 3);
    loaded.unit->setShouldBypassEffect(true);
    // Exact equality rules out a gain of 3 or a preset that still acts on the signal.
    EXPECT_EQ(loaded.process(input), input);
}

TEST(AudioUnit, HostThreadChangesReachARunningRenderThread) {
    LoadedUnit loaded;
    const Stereo input = testSignal(256);
    std::atomic<bool> stop{false};
    std::atomic<int> slices{0};
    // Written by the render thread alone and read here only after join(), so it needs no lock.
    Stereo last;
    std::thread renderThread([&] {
        while (!stop.load()) {
            last = loaded.process(input);
            ++slices;
        }
    });
    for (int i = 0; i < 500; ++i) {
        // Runs past the last preset on purpose: 18 and 19 are valid values that play the last one.
        loaded.set(AUv3FilterParam::selectedFilter, float(i % 20));
        loaded.set(AUv3FilterParam::selectedPreset, float(1 + i % 3));
        loaded.set(AUv3FilterParam::customEQ2_Gain, float(i % 5));
        loaded.unit->fullState();
    }
    loaded.set(AUv3FilterParam::gain, 0);
    // Read after the gain was set to 0. Forty more slices of 256 frames are 10240 frames, about
    // 0.23 seconds, which gives the glide and the filter tails time to fade.
    const int seen = slices.load();
    // Only the filters' decaying tails remain once the silence has run for a while.
    while (slices.load() < seen + 40) {
        std::this_thread::yield();
    }
    stop = true;
    renderThread.join();
    for (float sample : last[0]) {
        ASSERT_LT(std::fabs(sample), 1e-6f);
    }
}
