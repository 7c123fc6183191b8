// The plug-in's sound over a fixed set of settings, to the last bit, in the host of our own.
#include "BuiltPlugin.h"

#include "support/ChordsAndBurst.h"
#include "support/LV2PluginHost.h"
#include "support/SampleChecksum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace VelmoraExtension;
using TestSupport::LV2PluginHost;

namespace {

// The custom page far from flat: every band moved off its fresh setting, one of them off.
void setCustomBands(LV2PluginHost& host) {
    const struct {
        float frequency, gain, q;
        bool enabled;
    } bands[] = {{80, 3.5f, 0.7f, true},    {150, -2.5f, 1.2f, true},  {420, 4.0f, 0.9f, true},
                 {2200, -3.0f, 2.0f, true}, {6000, 2.5f, 1.5f, false}, {11000, 4.5f, 0.8f, true}};
    for (int band = 0; band < 6; ++band) {
        host.setControl(customFrequency(band), bands[band].frequency);
        host.setControl(customGain(band), bands[band].gain);
        host.setControl(customQ(band), bands[band].q);
        host.setControl(customEnabled(band), bands[band].enabled ? 1 : 0);
    }
}

struct Row {
    const char* preset; // a preset's identifier; "custom" has the bands setCustomBands gives
    int intensity;
    float gain;
    uint64_t checksum;
};

// The row as the table writes it, with the checksum the plug-in gave.
std::string tableLine(const Row& row, uint64_t checksum) {
    char gain[16];
    std::snprintf(gain, sizeof gain, "%.1ff", row.gain);
    return std::string("{\"") + row.preset + "\", " + std::to_string(row.intensity) + ", " + gain + ", " +
           TestSupport::SampleChecksum::hex(checksum) + "},";
}

// The plug-in's output for `row` over the whole input, run in blocks of `block` frames.
TestSupport::SampleChecksum outputChecksum(const Row& row, const std::vector<float> (&input)[2],
                                           uint32_t block) {
    TestSupport::SampleChecksum sum;
    LV2PluginHost host(builtPluginDescriptor(), TestSupport::chordsAndBurstRate, block);
    if (!host.instantiated()) {
        ADD_FAILURE() << "the plug-in did not instantiate";
        return sum;
    }
    host.setControl(AUv3FilterParam::selectedFilter, presetIndex(row.preset));
    host.setControl(AUv3FilterParam::selectedPreset, float(row.intensity));
    host.setControl(AUv3FilterParam::gain, row.gain);
    if (std::string(row.preset) == "custom")
        setCustomBands(host);
    const auto frames = uint32_t(input[0].size());
    for (uint32_t done = 0; done < frames; done += block) {
        const uint32_t n = std::min(block, frames - done);
        host.run(input[0].data() + done, input[1].data() + done, n);
        sum.addFrames(host.output(0), host.output(1), n);
    }
    return sum;
}

} // namespace

// The plug-in's output for a fixed set of settings is what it was, at every block size.
TEST(PluginChecksum, EverySettingHasItsRecordedOutputAtEveryBlockSize) {
    // Each preset page at each intensity, and the custom page with its bands and the gain moved, with
    // the checksum of the plug-in's output over the whole input. The table guards changes that must
    // leave the sound as it is. A change that alters it on purpose replaces the rows it alters by the
    // lines their failures print, and says in its commit why the sound changed.
    const Row rows[] = {
        {"custom", 1, 1.8f, 0x081969488228fc9f},      {"custom", 2, 1.8f, 0x1e5a25be832f427a},
        {"custom", 3, 1.8f, 0xcec4d62bfae39c71},      {"podcasts", 1, 1.0f, 0x9690d75d3cfe6a2d},
        {"podcasts", 2, 1.0f, 0x8316346d8026b19b},    {"podcasts", 3, 1.0f, 0x55102d34ded23d8b},
        {"voiceover", 1, 1.0f, 0xb6aeca83977c7410},   {"voiceover", 2, 1.0f, 0xfeda30f7462d7451},
        {"voiceover", 3, 1.0f, 0x89ccca2e4d4a43ed},   {"rock", 1, 1.0f, 0x0efb38f3d255e11e},
        {"rock", 2, 1.0f, 0xba9f4fd660ffaa1d},        {"rock", 3, 1.0f, 0x8a1721c434bf1bbe},
        {"folk", 1, 1.0f, 0x38a67110d6178654},        {"folk", 2, 1.0f, 0xe4470bd8d9133293},
        {"folk", 3, 1.0f, 0x6292e9ddb6082abb},        {"blues", 1, 1.0f, 0xbf14f0eec077b917},
        {"blues", 2, 1.0f, 0x3dbc9ebac0e758f3},       {"blues", 3, 1.0f, 0x8e8c9449cabb0103},
        {"classical", 1, 1.0f, 0x8c5a1ce21bfc1e8c},   {"classical", 2, 1.0f, 0x4f155ffb898688d3},
        {"classical", 3, 1.0f, 0x995f68bbdf58e0a7},   {"country", 1, 1.0f, 0x2d4c2a1e437cf9d5},
        {"country", 2, 1.0f, 0xd7933e5ae9d897ce},     {"country", 3, 1.0f, 0xbdb9ba99189399fc},
        {"hiphop", 1, 1.0f, 0xf8c0ac646880ce52},      {"hiphop", 2, 1.0f, 0x48144fbfdae9f775},
        {"hiphop", 3, 1.0f, 0x2a8924365c63cfe0},      {"electronic", 1, 1.0f, 0x893f33e2ee89664c},
        {"electronic", 2, 1.0f, 0x774283d510138f0c},  {"electronic", 3, 1.0f, 0x6436665be652c7e4},
        {"jazz", 1, 1.0f, 0x0c0939d78dafc49a},        {"jazz", 2, 1.0f, 0x86aa1b5eda586767},
        {"jazz", 3, 1.0f, 0x38d75255b7fcb7cf},        {"LoFi", 1, 1.0f, 0x2c36211aeb08ab7b},
        {"LoFi", 2, 1.0f, 0xe9087b4941628ef5},        {"LoFi", 3, 1.0f, 0x9542e0c16ee677bd},
        {"Heavy Metal", 1, 1.0f, 0xf4537a656c90074f}, {"Heavy Metal", 2, 1.0f, 0x2100d80e24bf763a},
        {"Heavy Metal", 3, 1.0f, 0x610bf2150b9163d0}, {"latin", 1, 1.0f, 0xe314688186581867},
        {"latin", 2, 1.0f, 0xde0588be8af940c8},       {"latin", 3, 1.0f, 0x34171de85c6956ca},
        {"newage", 1, 1.0f, 0x0a6e133eeb4a39b6},      {"newage", 2, 1.0f, 0xb1e4b766449a21d5},
        {"newage", 3, 1.0f, 0x5cc2eaa984bb5e8f},      {"phonk", 1, 1.0f, 0x5e474c3f7da9ea45},
        {"phonk", 2, 1.0f, 0x3dcf3782eb286368},       {"phonk", 3, 1.0f, 0xfab51231ca2b6b4c},
        {"pop", 1, 1.0f, 0x33301866fd88555a},         {"pop", 2, 1.0f, 0x28cebd73884184e4},
        {"pop", 3, 1.0f, 0xeac2221434125e44},         {"rbsoul", 1, 1.0f, 0x659ceb7b0f49af63},
        {"rbsoul", 2, 1.0f, 0xa83fb862286c6e37},      {"rbsoul", 3, 1.0f, 0x27400ce29f2c21f2},
    };
    std::vector<float> input[2];
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t n = 0; n < TestSupport::chordsAndBurstFrames; ++n)
            input[c].push_back(TestSupport::chordsAndBurst(c, n));
    for (const Row& row : rows) {
        for (uint32_t block : {64u, 1000u}) {
            SCOPED_TRACE(std::string(row.preset) + " at " + std::to_string(row.intensity) + ", blocks of " +
                         std::to_string(block));
            const auto sum = outputChecksum(row, input, block);
            EXPECT_EQ(sum.frames(), TestSupport::chordsAndBurstFrames);
            EXPECT_TRUE(sum.value() == row.checksum)
                << "this setting now gives " << tableLine(row, sum.value());
        }
    }
}
