/*
 * Checks what the effect editors do to the sound. An impulse file is played through the engine, an
 * editor's sliders and switches are moved as a user would move them, and the engine renders the
 * whole file offline. The result is either measured by the script, as echo onsets or a
 * reverberation time, or read back and compared sample by sample with another render. The editor
 * must be set before the render, which takes the engine as it stands at that moment.
 */
#include "EffectEditorFixture.h"

#include "MasteringFrontEnd/Sliders/OVVerticalSlider.h"
#include "MasteringFrontEnd/Sliders/ThumbTextSlider.h"
#include "UIKit/Controls/UISwitch.h"
#include "Velmora_Pro/Effects/CustomDelayViewController.h"
#include "Velmora_Pro/Effects/CustomReverbViewController.h"
#include "Velmora_Pro/Effects/PresetReverbViewController.h"
#include "Velmora_Pro/Effects/ReverbSliderView.h"
#include "support/BuildPaths.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace VelmoraPro;

// Renders of an impulse through the engine, set up through the effect editors, measured by a numpy
// script beside this file (tests/Velmora_Pro/judge_effect_render.py).

namespace {

constexpr double rate = 44100;
constexpr double impulseAt = 0.1;

// Used for the impulse and for the renders alike. Float samples avoid rounding to integers, which
// matters to the tests that compare two renders for equality.
AVFoundation::AVAudioSettings floatSettings() {
    using namespace AVFoundation;
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, int64_t(2)},
            {AVLinearPCMBitDepthKey, int64_t(32)},
            {AVLinearPCMIsFloatKey, true}};
}

// A stereo float file of `seconds` of silence with one sample of 0.5 at 0.1 s.
std::filesystem::path writeImpulse(const std::filesystem::path& folder, double seconds) {
    using namespace AVFoundation;
    const auto path = folder / "impulse.wav";
    const auto frames = AVAudioFrameCount(seconds * rate);
    // Two seconds give 88200 frames. The file must last longer than 0.1 s, or the impulse at frame
    // 4410 would fall outside the buffer.
    AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, 2), frames);
    for (uint32_t c = 0; c < 2; ++c) {
        std::fill(buffer.channelData(c), buffer.channelData(c) + frames, 0.0f);
        buffer.channelData(c)[uint32_t(impulseAt * rate)] = 0.5f;
    }
    // The write covers frameLength frames, not the capacity, so the length has to be set first.
    buffer.setFrameLength(frames);
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), floatSettings());
    file->write(buffer);
    file->close();
    return path;
}

// The editor fixture's engine playing an impulse file of `seconds`.
template <typename Editor> struct ImpulseRender : EffectEditorFixture<Editor> {
    // The base constructor has already reset the defaults and built the engine's graph, so the
    // player can be activated here. A failure is recorded without stopping, since a fatal gtest
    // assertion cannot be used in a constructor.
    explicit ImpulseRender(double seconds) {
        EXPECT_TRUE(this->engine->activatePlayer(
            Foundation::URL::fileURL(writeImpulse(this->rig.folder.path(), seconds).string())));
    }

    // The whole file rendered offline through the engine as it is set now.
    std::filesystem::path render(const std::string& name) {
        const auto path = this->rig.folder / name;
        auto file =
            AVFoundation::AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), floatSettings());
        auto& engine = *this->engine;
        // Going back to the start lets one fixture render several times, as the switched-off test
        // does.
        engine.rewind();
        // Playback starts from the callback that renderToFile is given. The render is as long as
        // the source file, so an echo or tail that runs past its end is cut off; the reverb tests
        // use five seconds for that reason.
        engine.renderToFile(*file, 4096, engine.duration(), [&engine] { engine.play(); }, {});
        // Closed before the path is returned, because the callers read the file at once.
        file->close();
        engine.stop();
        return path;
    }
};

// A script that fails is recorded as a test failure, and whatever it printed is still returned to
// the caller.
std::string judge(const std::string& arguments) {
    const auto script = TestSupport::sourceFolder() / "tests/Velmora_Pro/judge_effect_render.py";
    const auto result =
        TestSupport::runCommand("/usr/bin/python3 " + TestSupport::shellQuoted(script) + " " + arguments);
    EXPECT_EQ(result.status, 0) << arguments;
    return result.output;
}

// The script's output must begin with a number; otherwise std::stod throws, which gtest reports as
// a failure of the running test.
double rt60(const std::filesystem::path& file) {
    return std::stod(judge("rt60 " + TestSupport::shellQuoted(file)));
}

// The samples of a rendered file, interleaved.
std::vector<float> samplesOf(const std::filesystem::path& path) {
    using namespace AVFoundation;
    auto file = AVAudioFile::forReading(Foundation::URL::fileURL(path.string()));
    AVAudioPCMBuffer buffer(file->processingFormat(), AVAudioFrameCount(file->length()));
    file->read(buffer);
    std::vector<float> samples;
    // The loop runs over the frames actually read, left sample before right, so the vector holds
    // two floats per frame.
    for (uint32_t n = 0; n < buffer.frameLength(); ++n)
        samples.insert(samples.end(), {buffer.channelData(0)[n], buffer.channelData(1)[n]});
    return samples;
}

} // namespace

// With a time of 0.3 s the onsets must lie 0.3 * 44100 = 13230 frames apart, within two frames. In
// two seconds the impulse at 0.1 s is followed by echoes at 0.4, 0.7, 1.0 s and so on up to 1.9 s,
// so the five onsets asked for fit easily.
TEST(EffectEditorSound, TheDelayEditorGivesEchoesSpacedByItsTimeAndDecayingByItsFeedback) {
    ImpulseRender<CustomDelayViewController> f(2.0);
    auto& editor = f.show();
    ImpulseRender<CustomDelayViewController>::move(editor.delayTimeSlider->slider->slider(), 0.3f);
    ImpulseRender<CustomDelayViewController>::move(editor.feedbackSlider->slider->slider(), 0.5f);
    ImpulseRender<CustomDelayViewController>::move(*editor.dryWetSlider, 0.5f);
    // No switch was flipped: moving a slider is enough to turn the delay on.
    ASSERT_EQ(f.engine->effectSettings().delayMode, DelayMode::custom);

    std::istringstream lines(judge("echoes " + TestSupport::shellQuoted(f.render("delay.wav"))));
    std::vector<std::pair<double, double>> echoes; // onset frame, sum
    for (double onset, sum; lines >> onset >> sum;)
        echoes.emplace_back(onset, sum);
    ASSERT_GE(echoes.size(), 5u);
    for (size_t k = 1; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(echoes[k].first - echoes[k - 1].first, 0.3 * rate, 2);
        // Entry 0 is the dry impulse and entry 1 the first echo, whose ratio depends on the
        // dry/wet mix. The feedback of 0.5 shows from entry 2 on, each sum being half the one
        // before.
        if (k >= 2) {
            EXPECT_NEAR(echoes[k].second / echoes[k - 1].second, 0.5, 0.01);
        }
    }
    // Half dry, half wet: the first echo is as loud as what is left of the impulse.
    EXPECT_NEAR(echoes[1].second / echoes[0].second, 1.0, 0.01);
}

TEST(EffectEditorSound, EachReverbKindLengthensTheTailByAMeasuredReverberationTime) {
    double dryTime = 0;
    {
        // The untouched engine gives the baseline that the reverbs are measured against. The inner
        // scope ends this fixture before the next one resets the defaults.
        ImpulseRender<PresetReverbViewController> dry(5.0);
        dryTime = rt60(dry.render("dry.wav"));
    }
    EXPECT_LT(dryTime, 0.05);

    const struct {
        const char* identifier;
        // Seconds of reverberation that the preset must add to the dry time; largehall has to
        // exceed the dry time by more than 0.8 s.
        double atLeast;
    } presets[] = {{"largehall", 0.8}, {"mediumRoom2", 0.3}, {"outerspace", 2.0}};
    for (const auto& c : presets) {
        SCOPED_TRACE(c.identifier);
        ImpulseRender<PresetReverbViewController> f(5.0);
        EffectSettings settings = f.engine->effectSettings();
        settings.presetReverb.identifier = c.identifier;
        // The preset is chosen before the editor is made, so that it opens on that card and the
        // switch then applies it.
        f.engine->setEffectSettings(settings);
        auto& editor = f.show();
        ImpulseRender<PresetReverbViewController>::flip(*editor.onOffSwitch, true);
        ASSERT_EQ(f.engine->effectSettings().presetReverb.identifier, c.identifier);
        EXPECT_GT(rt60(f.render(std::string(c.identifier) + ".wav")), dryTime + c.atLeast);
    }

    ImpulseRender<CustomReverbViewController> custom(5.0);
    auto& editor = custom.show();
    // The minimum is lowered first, while the maximum is still at its opening 0.5 s, so the two
    // stay in order after each move.
    ImpulseRender<CustomReverbViewController>::move(editor.minDelayTimeSlider->slider->slider(), 0.02f);
    ImpulseRender<CustomReverbViewController>::move(editor.maxDelayTimeSlider->slider->slider(), 0.1f);
    ImpulseRender<CustomReverbViewController>::move(editor.decayTimeAt0HzSlider->slider->slider(), 2);
    ImpulseRender<CustomReverbViewController>::move(editor.decaytimeAtNyquistSlider->slider->slider(), 1);
    ASSERT_EQ(custom.engine->effectSettings().reverbMode, ReverbMode::custom);
    const double customTime = rt60(custom.render("custom.wav"));
    // Decay times of 2 s at 0 Hz and 1 s at Nyquist are checked by a range, more than 1 s above
    // the dry time and below 3 s, not by an exact figure.
    EXPECT_GT(customTime, dryTime + 1.0);
    EXPECT_LT(customTime, 3.0);
}

TEST(EffectEditorSound, WithEverySwitchOffTheRenderIsTheDryRender) {
    std::vector<float> dry;
    {
        ImpulseRender<PresetReverbViewController> untouched(2.0);
        dry = samplesOf(untouched.render("dry.wav"));
    }

    // One engine goes through all three editors, so anything an effect leaves behind would reach
    // the last render.
    ImpulseRender<PresetReverbViewController> f(2.0);
    {
        auto& preset = f.show();
        ImpulseRender<PresetReverbViewController>::flip(*preset.onOffSwitch, true);
        ASSERT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::preset);
        ImpulseRender<PresetReverbViewController>::flip(*preset.onOffSwitch, false);
    }
    {
        auto custom = std::make_shared<CustomReverbViewController>(f.engine);
        // The fixture's show() makes preset editors only, so the other two are installed as the
        // window's root by hand.
        UIKit::UIViewController::setRootViewController(*f.window, custom);
        f.window->layoutIfNeeded();
        ImpulseRender<PresetReverbViewController>::flip(*custom->onOffSwitch, true);
        ASSERT_EQ(f.engine->effectSettings().reverbMode, ReverbMode::custom);
        ImpulseRender<PresetReverbViewController>::flip(*custom->onOffSwitch, false);
    }
    {
        auto delay = std::make_shared<CustomDelayViewController>(f.engine);
        UIKit::UIViewController::setRootViewController(*f.window, delay);
        f.window->layoutIfNeeded();
        ImpulseRender<PresetReverbViewController>::flip(*delay->onOffSwitch, true);
        ASSERT_EQ(f.engine->effectSettings().delayMode, DelayMode::custom);
        // This shows that the comparison can hear an effect. It also fills the delay just before
        // the render that has to be dry again.
        EXPECT_NE(samplesOf(f.render("echoing.wav")), dry);
        ImpulseRender<PresetReverbViewController>::flip(*delay->onOffSwitch, false);
    }
    const auto switchedOff = samplesOf(f.render("switched-off.wav"));
    ASSERT_EQ(switchedOff.size(), dry.size());
    // Compared inside EXPECT_TRUE so that a mismatch prints the short message and not the sample
    // vectors.
    EXPECT_TRUE(switchedOff == dry) << "the render differs from the dry render";
}

// Each case renders twice in fresh fixtures, first with the value sent and then with the limit,
// and asks for identical samples. The upper limit is 0.49 * 44100 = 21609 Hz.
TEST(EffectEditorSound, TheDelayKeepsItsLowPassWithinTenHertzAndJustBelowNyquist) {
    // The slider's ends sound as the node's limits do: 0 as 10 Hz, 30000 as 0.49 of the rate.
    const struct {
        float sent;
        float limit;
    } cases[] = {{0, 10}, {30000, float(0.49 * rate)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        std::vector<float> renders[2];
        for (int i = 0; i < 2; ++i) {
            ImpulseRender<CustomDelayViewController> f(1.0);
            auto& editor = f.show();
            // A short time puts echoes at 0.2, 0.3 s and onwards into the one-second render; the
            // opening 500 ms would leave room for just one, at 0.6 s.
            ImpulseRender<CustomDelayViewController>::move(editor.delayTimeSlider->slider->slider(), 0.1f);
            ImpulseRender<CustomDelayViewController>::move(editor.lowPassCutOffSlider->slider->slider(),
                                                           i ? c.limit : c.sent);
            renders[i] = samplesOf(f.render("render.wav"));
        }
        EXPECT_TRUE(renders[0] == renders[1]);
    }
}
