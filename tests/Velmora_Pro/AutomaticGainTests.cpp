/*
 * Pins down the numbers behind the waveform display and its gain, using small inputs worked out by
 * hand. Points are averaged in blocks of 40, the largest block mean sets the gain, and zeros and
 * infinities do not count. Further tests fix how many frames make up a point and how points are
 * scaled for drawing. Both walks over the points can be cancelled through a callback.
 */
#include "Velmora_Pro/MainScreen/AnalysisResolution.h"
#include "Velmora_Pro/MainScreen/AutomaticGain.h"
#include "Velmora_Pro/MainScreen/WaveformNormalisation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace VelmoraPro;

TEST(AutomaticGain, TargetIsMinus2Point4DecibelsAndTheLoudestBlockSetsTheGain) {
    EXPECT_NEAR(20 * std::log10(double(automaticGainTargetLevel)), -2.4, 1e-6);
    // Three blocks of 40 points with means 0.1, 0.25 and 0.2.
    std::vector<float> points;
    // Points alternate between half and one and a half times the mean, so averages and peaks
    // differ. The peak of 0.375 would give a gain of about 2.02, while the largest mean of 0.25
    // gives 0.7586 / 0.25 = 3.0343.
    for (float mean : {0.1f, 0.25f, 0.2f})
        for (int i = 0; i < 40; ++i)
            points.push_back(i % 2 ? mean * 1.5f : mean * 0.5f);
    const auto means = measureBlockMeans(points.data(), uint32_t(points.size()));
    EXPECT_EQ(means.blockCount, 3u);
    EXPECT_FLOAT_EQ(means.largest, 0.25f);
    // The RMS is taken over the three block means, not over the 120 points.
    EXPECT_NEAR(means.rms, std::sqrt((0.01 + 0.0625 + 0.04) / 3), 1e-6);
    EXPECT_NEAR(automaticGain(means.largest), 3.0343, 1e-4);
}

TEST(AutomaticGain, UncountablePointsAreSkippedAndAnUnfinishedBlockIgnored) {
    const float inf = std::numeric_limits<float>::infinity();
    // A silent start of 40 zeros (no block), then 79 countable points with an infinity and a
    // negative zero between them: one block of 40, and 39 left over.
    std::vector<float> points(40, 0.0f);
    // Were every point counted, these 121 points would make three blocks. The first 40 countable
    // ones are all 0.5, and the 39 at 0.9 must not raise the largest mean.
    for (int i = 0; i < 79; ++i) {
        points.push_back(i < 40 ? 0.5f : 0.9f);
        if (i == 10)
            points.push_back(inf);
        if (i == 20)
            points.push_back(-0.0f);
    }
    const auto means = measureBlockMeans(points.data(), uint32_t(points.size()));
    EXPECT_EQ(means.blockCount, 1u);
    EXPECT_FLOAT_EQ(means.largest, 0.5f);
}

TEST(AutomaticGain, ChannelWithoutABlockKeepsUnityGain) {
    // Silence, and a channel too short for one block: the quotient target / 0 is not a gain.
    const std::vector<float> silent(4000, 0.0f), shortChannel(39, 0.3f);
    for (const auto* channel : {&silent, &shortChannel}) {
        const auto means = measureBlockMeans(channel->data(), uint32_t(channel->size()));
        EXPECT_EQ(means.blockCount, 0u);
        EXPECT_EQ(means.rms, 0);
        EXPECT_EQ(automaticGain(means.largest), 1.0f);
    }
    EXPECT_EQ(automaticGain(std::numeric_limits<float>::quiet_NaN()), 1.0f);
}

TEST(AutomaticGain, CancellationStopsTheWalkAtOnce) {
    const std::vector<float> points(400, 0.5f);
    int asked = 0;
    // The 50th question falls after the first block of 40 and before the second is full, so the
    // finished block is still reported.
    const auto means = measureBlockMeans(points.data(), 400, [&] { return ++asked == 50; });
    EXPECT_TRUE(means.cancelled);
    EXPECT_EQ(asked, 50);
    EXPECT_EQ(means.blockCount, 1u);
}

TEST(AnalysisResolution, ShortFilesUseFourFramesAPointLongFilesAboutHalfAMillionPoints) {
    struct Case {
        int64_t frames, factor, points;
    };
    // The second and third cases differ by one frame: 2116803 / 4 drops its remainder and gives
    // 529200, while 2116804 / 4 is exactly 529201. The last is an hour at 44100 frames a second.
    for (const Case c : {Case{1000000, 4, 250000}, Case{2116803, 4, 529200}, Case{2116804, 4, 529201},
                         Case{5292000, 10, 529200}, Case{44100LL * 3600, 300, 529200}}) {
        EXPECT_EQ(analysisFramesPerPoint(c.frames), c.factor) << c.frames;
        EXPECT_EQ(analysisPointCount(c.frames), c.points) << c.frames;
    }
}

TEST(WaveformNormalisation, DrawablePointsAreScaledToTheTargetAndOthersLeaveNoEntry) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<float> points{0, 0.2f, inf, 0.4f, 0, 0.1f};
    const auto drawn = normaliseWaveform(points.data(), uint32_t(points.size()), automaticGainTargetLevel);
    // The zeros and the infinity are dropped, so positions in the result no longer match the
    // input. The peak is 0.4, which maps to the target, and 0.2 and 0.1 become a half and a
    // quarter of it.
    ASSERT_EQ(drawn.points.size(), 3u);
    EXPECT_FLOAT_EQ(drawn.points[0], automaticGainTargetLevel / 2);
    EXPECT_FLOAT_EQ(drawn.points[1], automaticGainTargetLevel);
    EXPECT_FLOAT_EQ(drawn.points[2], automaticGainTargetLevel / 4);

    const std::vector<float> silent(1024, 0.0f);
    EXPECT_TRUE(normaliseWaveform(silent.data(), 1024, automaticGainTargetLevel).points.empty());
    EXPECT_TRUE(normaliseWaveform(points.data(), 6, 1, [] { return true; }).cancelled);
}
