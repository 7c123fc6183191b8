// The built plug-in loaded from its bundle and driven through its descriptor by a host of our own,
// which, unlike lv2apply, can change a control between blocks and feed any samples it likes.
#include "BuiltPlugin.h"

#include "Biquads/BiquadDesign.h"
#include "Velmora_Pro_Extension/DSP/FilterDSPKernel.h"
#include "support/LV2PluginHost.h"
#include "support/ReferenceSection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace VelmoraExtension;
using TestSupport::LV2PluginHost;

namespace {

constexpr uint32_t kBlock = 512;
constexpr float kInputPeak = 0.5f;          // −6 dBFS
constexpr float kLargestSaneOutput = 3.98f; // +12 dBFS
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Noise on the left, a 997 Hz sine on the right, both peaking at −6 dBFS; `block` picks the stretch.
struct Signal {
    explicit Signal(double rate) : rate(rate) {}
    void fill(uint64_t block) {
        for (uint32_t i = 0; i < kBlock; ++i) {
            const uint64_t n = block * kBlock + i;
            seed = seed * 1664525u + 1013904223u;
            left[i] = kInputPeak * (float(seed >> 8) / float(1 << 24) * 2 - 1);
            right[i] = kInputPeak * float(std::sin(2 * M_PI * 997 * double(n) / rate));
        }
    }
    double rate;
    uint32_t seed = 3;
    float left[kBlock], right[kBlock];
};

// The largest magnitude in the last block's output, or infinity when a sample is not finite.
float outputPeak(const LV2PluginHost& host) {
    float peak = 0;
    for (uint32_t c = 0; c < 2; ++c) {
        for (uint32_t i = 0; i < kBlock; ++i) {
            const float sample = host.output(c)[i];
            if (!std::isfinite(sample))
                return kInfinity;
            peak = std::max(peak, std::fabs(sample));
        }
    }
    return peak;
}

void setEveryBand(LV2PluginHost& host, AUv3FilterParam (*parameter)(int), float value) {
    for (int band = 0; band < 6; ++band)
        host.setControl(parameter(band), value);
}

// The peak of what lies above 2 kHz in `samples`, through an eighth-order Butterworth high-pass.
float peakAbove2kHz(std::vector<float> samples, double rate, size_t from) {
    for (double q : {0.50979558, 0.60134489, 0.89997622, 2.56291545}) {
        TestSupport::referenceSection(Biquads::designBiquad(Biquads::BiquadKind::highPass, rate, 2000, 0, q),
                                      samples);
    }
    float peak = 0;
    for (size_t i = from; i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

} // namespace

TEST(LV2Host, RefusesSampleRatesItCannotServe) {
    for (double rate : {0.0, -44100.0, 1e-300, 999.0, 768001.0, 1e12, 1e300, double(NAN), double(INFINITY),
                        -double(INFINITY)}) {
        LV2PluginHost host(builtPluginDescriptor(), rate, kBlock);
        EXPECT_FALSE(host.instantiated()) << rate;
    }
    for (double rate : {1000.0, 8000.0, 44100.0, 384000.0, 768000.0}) {
        LV2PluginHost host(builtPluginDescriptor(), rate, kBlock);
        ASSERT_TRUE(host.instantiated()) << rate;
        Signal signal(rate);
        signal.fill(0);
        host.run(signal.left, signal.right, kBlock);
        EXPECT_LE(outputPeak(host), kLargestSaneOutput) << rate;
    }
}

TEST(LV2Host, OutputRecoversWithinOneBlockOnceAHostileValueIsReplaced) {
    struct Case {
        const char* name;
        double rate;
        std::function<void(LV2PluginHost&)> hostile;
        bool hostileInput = false; // the hostile values are samples of the audio
    };
    const auto everyBand = [](AUv3FilterParam (*parameter)(int), float value) {
        return [=](LV2PluginHost& host) { setEveryBand(host, parameter, value); };
    };
    // The first `bands` bands at a frequency single precision cannot hold, with a gain (doubled
    // at intensity 3) and a Q.
    const auto bandsAt = [](float frequency, float gain, float q, int bands = 6) {
        return [=](LV2PluginHost& host) {
            for (int band = 0; band < bands; ++band) {
                host.setControl(customFrequency(band), frequency);
                host.setControl(customGain(band), gain);
                host.setControl(customQ(band), q);
            }
            host.setControl(AUv3FilterParam::selectedPreset, 3);
        };
    };
    const std::vector<Case> cases = {
        {"1 Hz at 0 dB, Q 4, 44.1 kHz", 44100, bandsAt(1, 0, 4)},
        {"0.001 Hz cut, 44.1 kHz", 44100, bandsAt(0.001f, -5, 0.8f)},
        {"low shelf at 0.1 Hz, boost, Q 0.1, 44.1 kHz", 44100, bandsAt(0.1f, 5, 0.1f, 1)},
        {"0.001 Hz at 8 kHz", 8000, bandsAt(0.001f, -5, 0.8f)},
        {"8 Hz at 384 kHz", 384000, bandsAt(8, -5, 0.8f)},
        {"20 Hz at 384 kHz", 384000, bandsAt(20, 5, 4)},
        {"smallest float frequency", 96000,
         everyBand(customFrequency, std::numeric_limits<float>::denorm_min())},
        {"NaN frequency", 44100, everyBand(customFrequency, kNaN)},
        {"infinite frequency", 44100, everyBand(customFrequency, kInfinity)},
        {"negative infinite frequency", 44100, everyBand(customFrequency, -kInfinity)},
        {"NaN Q", 44100, everyBand(customQ, kNaN)},
        {"infinite Q", 384000, everyBand(customQ, kInfinity)},
        {"NaN band gain", 44100, everyBand(customGain, kNaN)},
        {"infinite band gain", 44100, everyBand(customGain, kInfinity)},
        {"NaN gain and intensity", 44100,
         [](LV2PluginHost& host) {
             host.setControl(AUv3FilterParam::gain, kNaN);
             host.setControl(AUv3FilterParam::selectedPreset, kNaN);
             host.setControl(AUv3FilterParam::selectedFilter, kNaN);
             host.setControl(kLV2EnabledPort, kNaN);
         }},
        {"low band at 2 Hz with the strongest boost", 384000,
         [](LV2PluginHost& host) {
             setEveryBand(host, customFrequency, 2);
             setEveryBand(host, customGain, 5);
             setEveryBand(host, customQ, 4);
             host.setControl(AUv3FilterParam::selectedPreset, 3);
         }},
        {"Rock's 40 Hz high-pass at 768 kHz", 768000,
         [](LV2PluginHost& host) {
             host.setControl(AUv3FilterParam::selectedFilter, 3);
             host.setControl(AUv3FilterParam::selectedPreset, 3);
         }},
        {"NaN samples", 44100, nullptr, true},
        {"infinite samples", 96000, nullptr, true},
    };
    // Each case on its own, so that one failing case does not hide the next.
    const auto check = [](const Case& c) {
        LV2PluginHost host(builtPluginDescriptor(), c.rate, kBlock);
        ASSERT_TRUE(host.instantiated());
        Signal signal(c.rate);
        // Two seconds under the hostile value, then the defaults come back.
        const auto hostileBlocks = uint64_t(2 * c.rate / kBlock);
        if (c.hostile)
            c.hostile(host);
        uint64_t block = 0;
        for (; block < hostileBlocks; ++block) {
            signal.fill(block);
            if (c.hostileInput) {
                signal.left[block % kBlock] = c.rate == 44100 ? kNaN : kInfinity;
                signal.right[kBlock - 1] = -kInfinity;
            }
            host.run(signal.left, signal.right, kBlock);
            ASSERT_LE(outputPeak(host), kLargestSaneOutput) << "while hostile, block " << block;
        }
        host.resetControls();
        for (const uint64_t last = block + uint64_t(c.rate / kBlock / 4); block < last; ++block) {
            signal.fill(block);
            host.run(signal.left, signal.right, kBlock);
            ASSERT_LE(outputPeak(host), kLargestSaneOutput) << "block " << block - hostileBlocks << " after";
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        check(c);
    }
}

// Every band of the custom page at one frequency, from zero to near half the rate, with gains and
// Qs that differ from band to band, at intensity 3: a minute of noise and a sine comes out finite
// and within +12 dBFS. Each rate is a test of its own, so CTest runs them side by side.
class LV2HostHostileBand : public ::testing::TestWithParam<double> {};

TEST_P(LV2HostHostileBand, EveryBandAtAnyFrequencyStaysBoundedForAMinute) {
    const double rate = GetParam();
    const float gains[6] = {5, -5, 2.5f, 0, -2.5f, 5}, qs[6] = {0.1f, 4, 0.8f, 4, 0.1f, 0.8f};
    for (const float frequency : {0.0f, 0.001f, 0.1f, 1.0f, 10.0f, 20.0f, float(0.45 * rate)}) {
        SCOPED_TRACE("every band at " + std::to_string(frequency) + " Hz");
        LV2PluginHost host(builtPluginDescriptor(), rate, kBlock);
        ASSERT_TRUE(host.instantiated());
        host.setControl(AUv3FilterParam::selectedFilter, 0);
        host.setControl(AUv3FilterParam::selectedPreset, 3);
        for (int band = 0; band < 6; ++band) {
            host.setControl(customFrequency(band), frequency);
            host.setControl(customGain(band), gains[band]);
            host.setControl(customQ(band), qs[band]);
        }
        Signal signal(rate);
        float peak = 0;
        for (uint64_t block = 0, blocks = uint64_t(60 * rate / kBlock); block < blocks; ++block) {
            signal.fill(block);
            host.run(signal.left, signal.right, kBlock);
            peak = std::max(peak, outputPeak(host));
        }
        EXPECT_LT(peak, kLargestSaneOutput);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LV2HostHostileBand, ::testing::Values(8000.0, 44100.0, 96000.0, 384000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param)) + "Hz";
                         });

TEST(LV2Host, NoBandChangeRingsAboveItsInput) {
    // Each band of the custom page, its other two values where it rings most (Q 4, +5 dB, 20 Hz),
    // has one value moved between two blocks from an end of its range to the other end or to a
    // point inside, as a host's automation lane or a drag does. Through every move the output of
    // noise peaking at -6 dBFS stays within four times the input's peak times the band's boost.
    struct Move {
        const char* name;
        AUv3FilterParam (*parameter)(int band);
        float from, to;
    };
    const Move moves[] = {
        {"frequency", customFrequency, 20000, 20},
        {"frequency", customFrequency, 20, 20000},
        {"frequency", customFrequency, 0, 20000},
        {"frequency", customFrequency, 20000, 0},
        {"frequency", customFrequency, 0, 1000},
        {"frequency", customFrequency, 20000, 1000},
        {"Q", customQ, 4, 0.1f},
        {"Q", customQ, 0.1f, 4},
        {"Q", customQ, 4, 1},
        {"Q", customQ, 0.1f, 1},
        {"gain", customGain, 5, -5},
        {"gain", customGain, -5, 5},
        {"gain", customGain, 5, 0},
        {"gain", customGain, -5, 0},
        {"enabled", customEnabled, 1, 0},
        {"enabled", customEnabled, 0, 1},
    };
    // 4096 frames before the move and as many after it, the noise on both channels.
    constexpr uint32_t kHalf = 4096;
    std::vector<float> noise(2 * kHalf);
    uint32_t seed = 11;
    for (float& sample : noise) {
        seed = seed * 1664525u + 1013904223u;
        sample = kInputPeak * (float(seed >> 8) / float(1 << 24) * 2 - 1);
    }
    const float limit = 4 * kInputPeak * std::pow(10.0f, 5.0f / 20.0f);
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (uint32_t block : {1u, 64u, 512u, 4096u}) {
            for (int band = 0; band < 6; ++band) {
                for (const Move& move : moves) {
                    SCOPED_TRACE(testing::Message()
                                 << rate << " Hz, blocks of " << block << ", band " << band + 1 << " "
                                 << move.name << " " << move.from << " to " << move.to);
                    LV2PluginHost host(builtPluginDescriptor(), rate, block);
                    ASSERT_TRUE(host.instantiated());
                    host.setControl(customFrequency(band), 20);
                    host.setControl(customQ(band), 4);
                    host.setControl(customGain(band), 5);
                    host.setControl(move.parameter(band), move.from);
                    float peak = 0;
                    for (uint32_t done = 0; done < 2 * kHalf; done += block) {
                        if (done == kHalf)
                            host.setControl(move.parameter(band), move.to);
                        host.run(noise.data() + done, noise.data() + done, block);
                        for (uint32_t c = 0; c < 2; ++c) {
                            for (uint32_t i = 0; i < block; ++i)
                                peak = std::max(peak, std::fabs(host.output(c)[i]));
                        }
                    }
                    ASSERT_LT(peak, limit);
                }
            }
        }
    }
}

TEST(LV2Host, HostileInputSamplesActAsSilenceOrAsTheLargestInput) {
    // A sine through Heavy Metal at intensity 3 and gain 2, with hostile samples on either channel:
    // the output is, sample for sample, what the samples they stand for give in their place, and
    // finite throughout.
    struct Hostile {
        uint32_t channel, frame;
        float value, standsFor;
    };
    const Hostile hostile[] = {{0, 3000, kNaN, 0},
                               {1, 4000, -kInfinity, 0},
                               {0, 5000, kInfinity, 0},
                               {1, 6000, std::numeric_limits<float>::max(), FilterDSPKernel::kLargestInput},
                               {0, 7000, -1e30f, -FilterDSPKernel::kLargestInput}};
    constexpr uint32_t kFrames = 8192;
    for (double rate : {44100.0, 96000.0}) {
        std::vector<float> clean[2];
        for (uint32_t c = 0; c < 2; ++c) {
            for (uint32_t n = 0; n < kFrames; ++n)
                clean[c].push_back(kInputPeak * float(std::sin(2 * M_PI * (100 + 897 * c) * n / rate)));
        }
        for (uint32_t block : {1u, 64u, 512u}) {
            SCOPED_TRACE(testing::Message() << rate << " Hz, blocks of " << block);
            // The output with the samples they stand for in place, and with the hostile ones.
            std::vector<float> outputs[2][2];
            for (int spoil = 0; spoil < 2; ++spoil) {
                std::vector<float> input[2] = {clean[0], clean[1]};
                for (const Hostile& h : hostile)
                    input[h.channel][h.frame] = spoil ? h.value : h.standsFor;
                LV2PluginHost host(builtPluginDescriptor(), rate, block);
                ASSERT_TRUE(host.instantiated());
                host.setControl(AUv3FilterParam::selectedFilter, presetIndex("Heavy Metal"));
                host.setControl(AUv3FilterParam::selectedPreset, 3);
                host.setControl(AUv3FilterParam::gain, 2);
                for (uint32_t done = 0; done < kFrames; done += block) {
                    host.run(input[0].data() + done, input[1].data() + done, block);
                    for (uint32_t c = 0; c < 2; ++c)
                        outputs[spoil][c].insert(outputs[spoil][c].end(), host.output(c),
                                                 host.output(c) + block);
                }
            }
            for (uint32_t c = 0; c < 2; ++c) {
                for (uint32_t n = 0; n < kFrames; ++n) {
                    ASSERT_TRUE(std::isfinite(outputs[1][c][n])) << "channel " << c << ", frame " << n;
                    ASSERT_EQ(outputs[1][c][n], outputs[0][c][n]) << "channel " << c << ", frame " << n;
                }
            }
        }
    }
}

// A 100 Hz sine at -6 dBFS through the plug-in at gain 2, its host switch `enabled` turned off and
// on every 12800 frames (50 blocks of 256), whatever the host's block size: what the switching
// adds above 2 kHz stays 50 dB below the output's peak. Each rate is a test of its own.
class LV2HostBypass : public ::testing::TestWithParam<double> {};

TEST_P(LV2HostBypass, SwitchingOffAndOnAddsNothingAbove2kHz) {
    const double rate = GetParam();
    struct Setting {
        const char* name;
        float preset, intensity;
    };
    const Setting settings[] = {{"custom page", 0, 2},
                                {"Heavy Metal at intensity 3", presetIndex("Heavy Metal"), 3}};
    constexpr uint32_t kSwitchEvery = 50 * 256, kSwitches = 8;
    constexpr uint32_t kFrames = (kSwitches + 1) * kSwitchEvery;
    std::vector<float> sine(kFrames);
    for (uint32_t n = 0; n < kFrames; ++n)
        sine[n] = kInputPeak * float(std::sin(2 * M_PI * 100 * double(n) / rate));
    for (const Setting& setting : settings) {
        for (uint32_t block : {1u, 64u, 256u, 1000u, 4096u}) {
            SCOPED_TRACE(testing::Message() << setting.name << ", blocks of " << block);
            LV2PluginHost host(builtPluginDescriptor(), rate, block);
            ASSERT_TRUE(host.instantiated());
            host.setControl(AUv3FilterParam::selectedFilter, setting.preset);
            host.setControl(AUv3FilterParam::selectedPreset, setting.intensity);
            host.setControl(AUv3FilterParam::gain, 2);
            std::vector<float> output[2];
            bool enabled = true;
            for (uint32_t done = 0; done < kFrames;) {
                // The switch moves at the first block boundary at or after each 12800 frames.
                if (done >= kSwitchEvery && (done / kSwitchEvery) % 2 == uint32_t(enabled)) {
                    enabled = !enabled;
                    host.setControl(kLV2EnabledPort, enabled ? 1 : 0);
                }
                const uint32_t frames = std::min(block, kFrames - done);
                host.run(sine.data() + done, sine.data() + done, frames);
                for (uint32_t c = 0; c < 2; ++c)
                    output[c].insert(output[c].end(), host.output(c), host.output(c) + frames);
                done += frames;
            }
            // From half a switching period on, when the sine's onset has long died away.
            const size_t from = kSwitchEvery / 2;
            for (uint32_t c = 0; c < 2; ++c) {
                float peak = 0;
                for (size_t i = from; i < kFrames; ++i)
                    peak = std::max(peak, std::fabs(output[c][i]));
                const double residual = 20 * std::log10(peakAbove2kHz(output[c], rate, from) / peak);
                EXPECT_LT(residual, -50.0) << "channel " << c;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LV2HostBypass,
                         ::testing::Values(22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param)) + "Hz";
                         });

// The host switch turned round before its crossfade has finished, once after 0.5 to 5 ms either
// way, or on every block: a 100 Hz sine at -6 dBFS through Heavy Metal at intensity 3 and gain 2
// gains nothing above 2 kHz within 50 dB of the output's peak. Each rate is a test of its own.
class LV2HostBypassReversal : public ::testing::TestWithParam<double> {};

TEST_P(LV2HostBypassReversal, TurningTheSwitchRoundMidCrossfadeAddsNothingAbove2kHz) {
    const double rate = GetParam();
    const auto frames = [rate](double ms) { return uint32_t(std::lround(ms * rate / 1000)); };
    const uint32_t total = frames(200), firstSwitch = frames(100);
    std::vector<float> sine(total);
    for (uint32_t n = 0; n < total; ++n)
        sine[n] = kInputPeak * float(std::sin(2 * M_PI * 100 * double(n) / rate));

    // Runs the plug-in in blocks of `block`, switched at `switches` (frames, in order), and returns
    // what lies above 2 kHz relative to the output's peak, in dB, from 50 ms on.
    const auto residual = [&](bool enabledFirst, uint32_t block, const std::vector<uint32_t>& switches) {
        LV2PluginHost host(builtPluginDescriptor(), rate, block);
        EXPECT_TRUE(host.instantiated());
        host.setControl(AUv3FilterParam::selectedFilter, presetIndex("Heavy Metal"));
        host.setControl(AUv3FilterParam::selectedPreset, 3);
        host.setControl(AUv3FilterParam::gain, 2);
        host.setControl(kLV2EnabledPort, enabledFirst ? 1 : 0);
        std::vector<float> output;
        bool enabled = enabledFirst;
        auto next = switches.begin();
        for (uint32_t done = 0; done < total;) {
            if (next != switches.end() && *next == done) {
                enabled = !enabled;
                host.setControl(kLV2EnabledPort, enabled ? 1 : 0);
                ++next;
            }
            const uint32_t until = next != switches.end() ? std::min(*next, total) : total;
            const uint32_t n = std::min(block, until - done);
            host.run(sine.data() + done, sine.data() + done, n);
            output.insert(output.end(), host.output(0), host.output(0) + n);
            done += n;
        }
        const size_t from = frames(50);
        float peak = 0;
        for (size_t i = from; i < output.size(); ++i)
            peak = std::max(peak, std::fabs(output[i]));
        return 20 * std::log10(peakAbove2kHz(output, rate, from) / peak);
    };

    for (uint32_t block : {64u, 256u}) {
        for (bool enabledFirst : {true, false}) {
            for (double ms : {0.5, 1.0, 2.5, 4.0, 5.0}) {
                SCOPED_TRACE(testing::Message() << (enabledFirst ? "on, off, on" : "off, on, off")
                                                << " after " << ms << " ms, blocks of " << block);
                EXPECT_LT(residual(enabledFirst, block, {firstSwitch, firstSwitch + frames(ms)}), -50.0);
            }
        }
        std::vector<uint32_t> everyBlock;
        for (uint32_t n = firstSwitch; n < total; n += block)
            everyBlock.push_back(n);
        SCOPED_TRACE(testing::Message() << "switched on every block of " << block);
        EXPECT_LT(residual(true, block, everyBlock), -50.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, LV2HostBypassReversal, ::testing::Values(44100.0, 96000.0, 192000.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return std::to_string(int(info.param)) + "Hz";
                         });
