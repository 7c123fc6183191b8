/*
 * Feeds sine waves block by block into the headroom stage and inspects what reaches a fake encoder
 * behind it. The first test compares output with input frame by frame, for quiet and loud renders.
 * The second uses an encoder that claims a decoded peak above what it was fed, which makes the
 * stage restart it and encode lower. Both call finish before looking at the recorded frames, since
 * only then is the output complete.
 */
#include "Velmora_Pro/Export/EncoderHeadroom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace VelmoraPro;
using namespace AVFoundation;

namespace {

// Keeps every frame it is handed, per channel.
struct RecordingStage final : RenderStage {
    std::vector<std::vector<float>> channels;
    bool finished = false;

    bool append(const AVAudioPCMBuffer& block, std::string&) override {
        // The first block sets the number of channels; later blocks with the same count leave the
        // stored samples alone and add to them.
        channels.resize(block.channelCount());
        for (uint32_t c = 0; c < block.channelCount(); ++c)
            channels[c].insert(channels[c].end(), block.channelData(c),
                               block.channelData(c) + block.frameLength());
        return true;
    }
    bool finish(std::string&) override { return finished = true; }
    void discard() override {}
};

} // namespace

// The encoder gets every frame of the render at its own time: a quiet one untouched, a loud one held
// at the ceiling without a frame moved, whatever the channels and the blocks' sizes.
TEST(EncoderHeadroom, HoldsTheCeilingFrameForFrame) {
    struct Case {
        uint32_t channels;
        double amplitude;
        std::vector<uint32_t> blocks;
    };
    const double rate = 48000;
    const float ceiling = mp3EncoderCeiling();
    // Single-frame and odd-sized blocks sit beside full ones, so the result cannot depend on where
    // a block ends.
    for (const Case& c : std::vector<Case>{{2, 0.3, {4096, 4096, 100}},
                                           {1, 0.3, {1, 7, 4096, 333}},
                                           {2, 2.0, {4096, 4096, 4096, 17}},
                                           {1, 2.0, {1000, 1, 4096}}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.amplitude));
        auto encoder = std::make_shared<RecordingStage>();
        EncoderHeadroomStage headroom(encoder, rate, ceiling);
        std::vector<std::vector<float>> rendered(c.channels);
        // Runs on across blocks, so the sine has no jump at their edges: in the second case the
        // block of 7 starts at frame 1, not 0.
        uint32_t frame = 0;
        std::string failure;
        for (const uint32_t frames : c.blocks) {
            AVAudioPCMBuffer block(AVAudioFormat::standard(rate, c.channels), frames);
            for (uint32_t i = 0; i < frames; ++i, ++frame)
                for (uint32_t ch = 0; ch < c.channels; ++ch)
                    rendered[ch].push_back(block.channelData(ch)[i] =
                                               float(c.amplitude * std::sin(0.05 * frame + ch)));
            // The stage reads only as many frames as the length says, so it has to be set before
            // the append.
            block.setFrameLength(frames);
            ASSERT_TRUE(headroom.append(block, failure));
        }
        ASSERT_TRUE(headroom.finish(failure));
        EXPECT_TRUE(encoder->finished);
        ASSERT_EQ(encoder->channels.size(), c.channels);
        for (uint32_t ch = 0; ch < c.channels; ++ch) {
            const auto& out = encoder->channels[ch];
            ASSERT_EQ(out.size(), rendered[ch].size());
            // Comparing by index is what exposes a delay. The sine changes sign about every 63
            // frames (pi / 0.05), and at each crossing a shift of even one frame would pair
            // samples of opposite sign.
            for (size_t n = 0; n < out.size(); ++n) {
                if (c.amplitude < ceiling) {
                    ASSERT_EQ(out[n], rendered[ch][n]) << n;
                    continue;
                }
                // The small factor leaves room for float rounding in the gain.
                ASSERT_LE(std::abs(out[n]), ceiling * 1.0001f) << n;
                // The gain only scales each frame down, in place.
                ASSERT_GE(out[n] * rendered[ch][n], 0.0f) << n;
                ASSERT_LE(std::abs(out[n]), std::abs(rendered[ch][n])) << n;
            }
        }
    }
}

namespace {

// An encoder whose encoding decodes `overshoot` times as high as the highest sample it was fed.
struct OvershootingEncoder final : RepeatableEncoder {
    float overshoot;
    RecordingStage encoding;
    // Starts at 1 because the first encoding needs no restart, so the field equals the number of
    // encodings.
    int starts = 1;

    explicit OvershootingEncoder(float overshoot) : overshoot(overshoot) {}
    bool append(const AVAudioPCMBuffer& block, std::string& failure) override {
        return encoding.append(block, failure);
    }
    bool finish(std::string& failure) override { return encoding.finish(failure); }
    void discard() override {}
    // Fed a highest sample of 0.9 with an overshoot of 1.5, it answers 1.35; with nothing
    // recorded, 0.
    std::optional<float> decodedPeak() override {
        float peak = 0;
        for (const auto& channel : encoding.channels)
            for (const float sample : channel)
                peak = std::max(peak, std::abs(sample));
        return peak * overshoot;
    }
    bool restart(std::string&) override {
        // Drops the earlier pass. Kept, it would double the frame count to 20000 and hold the peak
        // at the louder encoding's level.
        encoding = RecordingStage{};
        ++starts;
        return true;
    }
};

} // namespace

// An encoding that decodes over the limit is done again, lower, until it decodes under it; the last
// encoding has every frame of the render. One that decodes under it is done once.
TEST(EncoderHeadroom, EncodesAgainLowerWhileTheEncodingDecodesOverTheLimit) {
    struct Case {
        double amplitude;
        float overshoot;
        int encodings;
    };
    const double rate = 44100;
    // The loud render is held near the ceiling before encoding, so an overshoot of 1.5 breaks the
    // limit and costs a second pass, while 1.05 stays within it. The quiet one reaches only 0.3 *
    // 1.5 = 0.45 and is encoded once.
    for (const Case& c : {Case{2.0, 1.5f, 2}, Case{2.0, 1.05f, 1}, Case{0.3, 1.5f, 1}}) {
        SCOPED_TRACE(std::to_string(c.amplitude) + " overshooting " + std::to_string(c.overshoot));
        auto encoder = std::make_shared<OvershootingEncoder>(c.overshoot);
        // The conversion spells out that the stage gets an encoder it can run again, unlike the
        // plain recording stage in the test above.
        EncoderHeadroomStage headroom(std::shared_ptr<RepeatableEncoder>(encoder), rate, mp3EncoderCeiling());
        std::string failure;
        const uint32_t frames = 10000;
        AVAudioPCMBuffer block(AVAudioFormat::standard(rate, 2), frames);
        for (uint32_t i = 0; i < frames; ++i)
            for (uint32_t ch = 0; ch < 2; ++ch)
                block.channelData(ch)[i] = float(c.amplitude * std::sin(0.05 * i + ch));
        block.setFrameLength(frames);
        ASSERT_TRUE(headroom.append(block, failure));
        // The render is appended only once, so the frames of a second encoding must come from what
        // the stage itself kept.
        ASSERT_TRUE(headroom.finish(failure)) << failure;
        EXPECT_EQ(headroom.encodings(), c.encodings);
        // The stage's own count is checked against the restarts the encoder saw.
        EXPECT_EQ(encoder->starts, c.encodings);
        EXPECT_TRUE(encoder->encoding.finished);
        ASSERT_EQ(encoder->encoding.channels.size(), 2u);
        EXPECT_EQ(encoder->encoding.channels[0].size(), frames);
        EXPECT_LE(*encoder->decodedPeak(), decodedPeakLimit());
        // Samples frames 0, 97, 194 and so on: matching signs show that the last encoding still
        // lines up with the render. Channel 1 starts one radian into the sine, so its first sample
        // is not zero.
        for (uint32_t i = 0; i < frames; i += 97)
            ASSERT_GE(encoder->encoding.channels[1][i] * block.channelData(1)[i], 0.0f) << i;
    }
}
