/*
 * Measures the reverbs and the feedback delay by what they do to an impulse or to noise. Impulse
 * responses give decay times, echo levels and tail lengths; noise shows whether a dry setting
 * changes the signal and whether the level stays bounded over a long run. Effects are set up first
 * and then prepared, and only after that is sound run through them. Processing happens in place,
 * so a test that needs the input afterwards keeps its own copy.
 */
#include "AudioGraph/DSP/FeedbackDelay.h"
#include "AudioGraph/DSP/FeedbackReverb.h"
#include "AudioGraph/DSP/RoomReverb.h"
#include "AudioGraph/DSP/TwoDecayReverb.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

using namespace AudioGraph::DSP;
using namespace EffectSignals;

namespace {

constexpr double rate = 48000;

// RT60 from the Schroeder backward integral of the squared response, extrapolated from the fall
// between −5 and −25 dB.
double rt60(const std::vector<float>& response) {
    // energy[i] holds the energy from sample i to the end; the extra last entry is the zero the
    // backward sum starts from.
    std::vector<double> energy(response.size() + 1, 0.0);
    for (size_t i = response.size(); i-- > 0;)
        energy[i] = energy[i + 1] + double(response[i]) * response[i];
    // Finds when the remaining energy has fallen by db from the total. A response that never falls
    // that far gives its full length, so it must be recorded long enough for the −25 dB point to
    // be real.
    const auto timeAt = [&](double db) {
        for (size_t i = 0; i < response.size(); ++i)
            if (10 * std::log10(energy[i] / energy[0]) <= db)
                return i / rate;
        return response.size() / rate;
    };
    // The fall from −5 to −25 dB is 20 dB, a third of 60: if it takes 0.5 s, the result is 1.5 s.
    return (timeAt(-25) - timeAt(-5)) * 3.0;
}

// Feeds one full-scale sample to both channels and returns the left output. The reverb must
// already be prepared at the file's rate, since seconds are turned into frames with it.
template <typename Reverb> std::vector<float> impulseResponse(Reverb& reverb, double seconds) {
    Stereo signal(size_t(seconds * rate));
    signal.left[0] = signal.right[0] = 1.0f;
    run(reverb, signal);
    return signal.left;
}

} // namespace

TEST(ReverbDSPTests, TwoDecayTailFallsAsItsDecaySays) {
    for (float decay : {0.3f, 1.0f, 2.5f}) {
        TwoDecayReverb reverb;
        // Equal decay times at both ends of the spectrum give the tail a single slope, so one RT60
        // figure can describe it.
        reverb.setParameter(TwoDecayReverb::decayTimeAt0Hz, decay);
        reverb.setParameter(TwoDecayReverb::decayTimeAtNyquist, decay);
        reverb.prepare(rate, 512);
        // The recording grows with the decay, from 1.25 s for 0.3 to 6.75 s for 2.5, so cutting it
        // off hardly bends the energy curve above −25 dB.
        const auto response = impulseResponse(reverb, 2.5 * decay + 0.5);
        EXPECT_NEAR(rt60(response), decay, 0.2 * decay) << decay;
    }
}

TEST(ReverbDSPTests, TwoDecayHighsDieFasterWhenTheirDecayIsShorter) {
    TwoDecayReverb reverb;
    reverb.setParameter(TwoDecayReverb::decayTimeAt0Hz, 2.0f);
    reverb.setParameter(TwoDecayReverb::decayTimeAtNyquist, 0.2f);
    reverb.prepare(rate, 512);
    const auto response = impulseResponse(reverb, 1.5);
    // Late in the tail the response is dominated by low frequencies: neighbouring samples agree.
    double same = 0, total = 0;
    // By 0.8 s a 0.2 s decay has fallen 240 dB, but a 2 s decay only 24 dB.
    for (size_t i = size_t(0.8 * rate); i + 1 < response.size(); ++i) {
        same += double(response[i]) * response[i + 1];
        total += double(response[i]) * response[i];
    }
    // This ratio is the correlation between neighbouring samples: for a sine it is cos(2πf /
    // rate), and for white noise about 0. At 48 kHz a single tone passes 0.95 only below roughly
    // 2.4 kHz.
    EXPECT_GT(same / total, 0.95);
    EXPECT_NEAR(rt60(response), 2.0, 0.6);
}

TEST(ReverbDSPTests, ReverbsDecayAndGrowLongerWithTheirSettings) {
    // Sums the squared response over the 0.2 s that follow the given time, so settings are
    // compared by what is left late in the tail.
    const auto tailEnergy = [](auto& reverb, double from) {
        const auto response = impulseResponse(reverb, from + 0.2);
        double sum = 0;
        for (size_t i = size_t(from * rate); i < response.size(); ++i)
            sum += double(response[i]) * response[i];
        return sum;
    };
    // Starts below any possible energy, so the first feedback value passes and the later ones must
    // each exceed the one before.
    double previous = -1;
    for (float feedback : {0.3f, 0.6f, 0.9f}) {
        FeedbackReverb reverb;
        reverb.setFeedback(feedback);
        reverb.prepare(rate, 512);
        const double late = tailEnergy(reverb, 1.0);
        EXPECT_GT(late, previous) << feedback;
        previous = late;
    }
    // The voicings decay within a few seconds, the cathedral longest.
    std::vector<double> times;
    for (int raw = 0; raw < RoomReverb::voicingCount; ++raw) {
        RoomReverb reverb;
        reverb.setVoicing(raw);
        reverb.setDryWetMix(1.0f);
        reverb.prepare(rate, 512);
        times.push_back(rt60(impulseResponse(reverb, 6.0)));
        EXPECT_GT(times.back(), 0.2) << raw;
        EXPECT_LT(times.back(), 6.0) << raw;
    }
    // Index 8 is the cathedral voicing.
    EXPECT_EQ(std::max_element(times.begin(), times.end()) - times.begin(), 8);
    EXPECT_LT(times[0], times[2]); // small room shorter than large room
}

TEST(ReverbDSPTests, AnHourOfLoudNoiseAtExtremeSettingsStaysFinite) {
    constexpr double hourRate = 8000; // a low rate keeps the hour quick; the loops are the same
    // prepare() is called here, after the caller has chosen the settings, so those settings are in
    // place when the effect is prepared.
    const auto check = [](const char* name, auto& effect) {
        effect.prepare(hourRate, 4096);
        Stereo block = noise(4096, 1.0, 3);
        const Stereo source = block;
        double largest = 0;
        // An hour at 8000 Hz is 28.8 million frames, or 7032 blocks of 4096 with the last one
        // rounded up.
        for (size_t done = 0; done < size_t(3600 * hourRate); done += 4096) {
            // process() overwrites its input, so the noise is copied in afresh; otherwise each
            // block would be fed the previous output.
            block = source;
            effect.process(block.left.data(), block.right.data(), 4096);
            largest = std::max(largest, peak(block));
            ASSERT_TRUE(std::isfinite(largest)) << name;
        }
        // The bound leaves room for resonance to build up but not for a loop that keeps growing.
        EXPECT_LT(largest, 1e4) << name;
    };
    TwoDecayReverb longest;
    // The first element spells out the pair type so that the others can be plain braces.
    for (auto [p, v] : {std::pair{TwoDecayReverb::decayTimeAt0Hz, 20.0f},
                        {TwoDecayReverb::decayTimeAtNyquist, 20.0f},
                        {TwoDecayReverb::minDelayTime, 0.0001f},
                        {TwoDecayReverb::maxDelayTime, 0.0001f},
                        {TwoDecayReverb::gain, 20.0f},
                        {TwoDecayReverb::randomizeReflections, 1000.0f}})
        longest.setParameter(p, v);
    check("two-decay, shortest lines, longest decay", longest);
    FeedbackReverb feedback;
    feedback.setFeedback(1.2f); // the underwater preset's range reaches past 1
    feedback.setCutoffFrequency(20000);
    check("feedback network at full feedback", feedback);
    FeedbackDelay delay;
    delay.setFeedback(1);
    delay.setTime(0);
    delay.setLowPassCutoff(22050);
    // The delay takes its mix as a percentage, while the room reverb takes it from 0 to 1.
    delay.setDryWetMix(100);
    check("delay at full feedback", delay);
    RoomReverb cathedral;
    cathedral.setVoicing(8);
    cathedral.setDryWetMix(1);
    check("cathedral", cathedral);
}

TEST(ReverbDSPTests, FullyDrySettingsAreTransparent) {
    const Stereo input = noise(10000, 0.5);
    // Compares output and input at the same index, so a dry path that added even one frame of
    // latency would fail as well as one that changed the level.
    const auto expectTransparent = [&](const char* name, auto& effect) {
        effect.prepare(rate, 512);
        Stereo output = input;
        run(effect, output);
        for (size_t i = 0; i < input.frames(); ++i)
            ASSERT_NEAR(output.left[i], input.left[i], 1e-6) << name;
    };
    TwoDecayReverb twoDecay;
    twoDecay.setParameter(TwoDecayReverb::dryWetMix, 0);
    expectTransparent("two-decay", twoDecay);
    FeedbackReverb feedback;
    feedback.setBalance(0);
    expectTransparent("feedback network", feedback);
    RoomReverb room;
    room.setDryWetMix(0);
    expectTransparent("room", room);
    FeedbackDelay delay;
    delay.setDryWetMix(0);
    expectTransparent("delay", delay);
}

TEST(ReverbDSPTests, DelayEchoesAfterItsTimeWithItsFeedbackShare) {
    FeedbackDelay delay;
    delay.setTime(0.1f);
    delay.setFeedback(0.5f);
    delay.setLowPassCutoff(22050);
    delay.setDryWetMix(100);
    delay.prepare(rate, 512);
    Stereo signal(size_t(0.5 * rate));
    // Only the left channel gets the impulse, and only the left is measured.
    signal.left[0] = 1.0f;
    run(delay, signal);
    // Sums 40 samples around the nth echo, which at 0.1 s and 48 kHz sits at n × 4800. The
    // low-pass spreads an echo over several samples, but their sum still gives its weight. n must
    // be at least 1: for 0 the start wraps to a huge index and the loop never runs.
    const auto echo = [&](int n) {
        double sum = 0;
        for (size_t i = n * 4800 - 20; i < size_t(n * 4800 + 20); ++i)
            sum += signal.left[i];
        return sum;
    };
    EXPECT_NEAR(echo(1), 1.0, 0.1);
    // Echoes should weigh about 1, 0.5 and 0.25. Taking ratios keeps the looser tolerance on the
    // first echo out of the feedback check.
    EXPECT_NEAR(echo(2) / echo(1), 0.5, 0.05);
    EXPECT_NEAR(echo(3) / echo(2), 0.5, 0.05);
}

TEST(ReverbDSPTests, ParametersClampToTheirRanges) {
    TwoDecayReverb reverb;
    reverb.setParameter(TwoDecayReverb::randomizeReflections, 0);
    EXPECT_EQ(reverb.parameter(TwoDecayReverb::randomizeReflections), 1.0f);
    reverb.setParameter(TwoDecayReverb::dryWetMix, 150);
    EXPECT_EQ(reverb.parameter(TwoDecayReverb::dryWetMix), 100.0f);
    // An index that names no parameter is refused with false, unlike a value out of range, which
    // is clamped.
    EXPECT_FALSE(reverb.setParameter(7, 1));
    FeedbackReverb feedback;
    // These three are the defaults, read before any setter is called.
    EXPECT_EQ(feedback.feedback(), 0.6f);
    EXPECT_EQ(feedback.cutoffFrequency(), 4000.0f);
    EXPECT_EQ(feedback.balance(), 1.0f);
    feedback.setCutoffFrequency(5);
    EXPECT_EQ(feedback.cutoffFrequency(), 12.0f);
    FeedbackDelay delay;
    delay.setTime(3);
    delay.setDryWetMix(-5);
    EXPECT_EQ(delay.time(), 2.0f);
    EXPECT_EQ(delay.dryWetMix(), 0.0f);
    RoomReverb room;
    room.setVoicing(13);
    EXPECT_EQ(room.currentVoicing(), 12);
}

// Each effect's tail time is when its impulse response has fallen 60 dB below its loudest: never
// before the tail is gone, and within a few times of it.
TEST(ReverbDSPTests, TailTimesCoverTheFallOfSixtyDecibels) {
    struct Case {
        const char* name;
        double tailTime;
        std::vector<float> response;
    };
    // Returns the time just after the last sample within 60 dB of the loudest, 60 dB being a
    // factor of 1000 in amplitude. The loudest sample itself always qualifies, so 0 comes back
    // only for an empty response.
    const auto last = [](const std::vector<float>& response) {
        float loudest = 0;
        for (float sample : response)
            loudest = std::max(loudest, std::abs(sample));
        for (size_t i = response.size(); i-- > 0;)
            if (std::abs(response[i]) >= 1e-3f * loudest)
                return (i + 1) / rate;
        return 0.0;
    };
    std::vector<Case> cases;
    {
        FeedbackDelay delay;
        delay.setTime(0.05f);
        delay.setFeedback(0.7f);
        delay.setDryWetMix(100);
        delay.prepare(rate, 512);
        // With 0.7 feedback and no filter loss, the 20th echo is at 0.7^19 ≈ 0.0011 and the 21st
        // falls below 0.001, so the fall takes about 1 s. The 3 s recording must outlast it, or
        // the measured end would just be the end of the recording.
        cases.push_back({"delay", delay.tailTime(), impulseResponse(delay, 3)});
    }
    {
        FeedbackReverb reverb;
        reverb.setFeedback(0.8f);
        reverb.setCutoffFrequency(20000);
        reverb.prepare(rate, 512);
        cases.push_back({"feedback network", reverb.tailTime(), impulseResponse(reverb, 6)});
    }
    {
        RoomReverb reverb;
        reverb.setVoicing(8); // cathedral
        reverb.setDryWetMix(1);
        reverb.prepare(rate, 512);
        cases.push_back({"room", reverb.tailTime(), impulseResponse(reverb, 8)});
    }
    {
        TwoDecayReverb reverb;
        reverb.setParameter(TwoDecayReverb::decayTimeAt0Hz, 1.5f);
        reverb.setParameter(TwoDecayReverb::decayTimeAtNyquist, 0.5f);
        reverb.prepare(rate, 512);
        // Here the tail time is a static function of the longest delay and the two decay times, so
        // the 1.5 and 0.5 passed to it must match the parameters set above.
        cases.push_back({"two decays",
                         TwoDecayReverb::tailTime(reverb.parameter(TwoDecayReverb::maxDelayTime), 1.5, 0.5),
                         impulseResponse(reverb, 4)});
    }
    for (const Case& c : cases) {
        const double gone = last(c.response);
        EXPECT_LE(gone, c.tailTime) << c.name;
        // The factor 0.4 lets the stated tail be at most 2.5 times the measured one: a response
        // gone after 1 s accepts anything from 1 to 2.5 s.
        EXPECT_GE(gone, 0.4 * c.tailTime) << c.name;
    }
}
