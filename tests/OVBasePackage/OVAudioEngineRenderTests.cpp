#include "EngineTestRig.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

using namespace OVBasePackage;

namespace {

OVExportConfiguration exportConfiguration(OVExportAudioFormat format, bool duck3DB) {
    OVExportConfiguration configuration;
    configuration.audioFormat = format;
    configuration.duck3DB = duck3DB;
    // The render writes at the global rate in stereo whatever these say.
    configuration.audioSampleRate = 8000;
    configuration.audioChannels = 1;
    configuration.audioBitDepth = 24;
    return configuration;
}

// Records the gains the render sees and can make the render fail.
class RenderingEngine final : public OVAudioEngine {
public:
    void renderToFile(AVFoundation::AVAudioFile& file, uint32_t maximumFrameCount, double duration,
                      const std::function<void()>& prerender,
                      const std::function<void(double)>& progress) override {
        gainsDuringRender = {preGainBooster->leftGain(), preGainBooster->rightGain()};
        blockSize = maximumFrameCount;
        renderedDuration = duration;
        if (fail)
            throw AudioGraph::AudioGraphError("render failed");
        OVAudioEngine::renderToFile(file, maximumFrameCount, duration, prerender, [&](double f) {
            progress(f);
            fractions.push_back(f);
        });
    }
    void stopPlayer() override {
        ++stops;
        OVAudioEngine::stopPlayer();
    }
    std::pair<float, float> gainsDuringRender;
    uint32_t blockSize = 0;
    double renderedDuration = 0;
    bool fail = false;
    int stops = 0;
    std::vector<double> fractions;
};

struct RenderedEngine {
    EngineTestRig rig;
    RenderingEngine engine;
    RenderedEngine() {
        engine.construct();
        EXPECT_TRUE(engine.activatePlayer(rig.writeTone("tone.wav", 1.0)));
        EngineInternals::preGainBooster(engine)->setLeftGain(0.5f);
        EngineInternals::preGainBooster(engine)->setRightGain(0.8f);
    }
};

} // namespace

TEST(OVAudioEngineRender, WritesEachFormatAtTheGlobalRateInStereo) {
    RenderedEngine r;
    struct Case {
        OVExportAudioFormat format;
        std::string extension, codec;
    };
    for (const Case& c :
         {Case{OVExportAudioFormat::wav, "wav", "pcm_s16le"},
          Case{OVExportAudioFormat::mp3, "wav", "pcm_f32le"}, Case{OVExportAudioFormat::m4a, "m4a", "aac"}}) {
        SCOPED_TRACE(c.codec);
        r.engine.fractions.clear();
        auto file =
            r.engine.generateAudioOutput(exportConfiguration(c.format, false), "render-" + c.codec, 0.5);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->url().pathExtension(), c.extension);
        EXPECT_EQ(file->url().lastPathComponent(), "render-" + c.codec + "." + c.extension);
        EXPECT_EQ(file->length(), 66150);
        EXPECT_EQ(r.engine.blockSize, 4096u);
        EXPECT_DOUBLE_EQ(r.engine.renderedDuration, 1.5);
        ASSERT_FALSE(r.engine.fractions.empty());
        EXPECT_EQ(r.engine.fractions.back(), 1.0);
        const std::filesystem::path path = file->url().path();
        EXPECT_EQ(TestSupport::ffprobeValue(path, "stream=codec_name"), c.codec);
        EXPECT_EQ(TestSupport::ffprobeValue(path, "stream=sample_rate"), "44100");
        EXPECT_EQ(TestSupport::ffprobeValue(path, "stream=channels"), "2");
        EXPECT_FALSE(EngineInternals::engine(r.engine)->isRunning());
        EXPECT_EQ(EngineInternals::playbackTime(r.engine), 0.0);
    }
    EXPECT_TRUE(r.rig.logged("Render complete"));
    // The rendered tone carries the pre-gain: left at 0.5 and right at 0.8 of the 0.5 sine.
    auto file =
        r.engine.generateAudioOutput(exportConfiguration(OVExportAudioFormat::mp3, false), "levels", 0);
    ASSERT_TRUE(file);
    auto buffer = AVFoundation::readWholeFile(file->url());
    float left = 0, right = 0;
    for (uint32_t n = 0; n < buffer->frameLength(); ++n) {
        left = std::max(left, std::fabs(buffer->channelData(0)[n]));
        right = std::max(right, std::fabs(buffer->channelData(1)[n]));
    }
    EXPECT_NEAR(left, 0.25, 0.001);
    EXPECT_NEAR(right, 0.4, 0.001);
}

TEST(OVAudioEngineRender, DucksDuringTheRenderAndRestoresAfterSuccessOrFailure) {
    RenderedEngine r;
    ASSERT_TRUE(
        r.engine.generateAudioOutput(exportConfiguration(OVExportAudioFormat::wav, true), "ducked", 0));
    EXPECT_FLOAT_EQ(r.engine.gainsDuringRender.first, 0.405f);
    EXPECT_FLOAT_EQ(r.engine.gainsDuringRender.second, 0.648f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(r.engine)->leftGain(), 0.5f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(r.engine)->rightGain(), 0.8f);

    r.engine.fail = true;
    EXPECT_FALSE(
        r.engine.generateAudioOutput(exportConfiguration(OVExportAudioFormat::wav, true), "failed", 0));
    EXPECT_FLOAT_EQ(r.engine.gainsDuringRender.first, 0.405f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(r.engine)->leftGain(), 0.5f);
    EXPECT_FLOAT_EQ(EngineInternals::preGainBooster(r.engine)->rightGain(), 0.8f);

    r.engine.fail = false;
    const int stops = r.engine.stops;
    ASSERT_TRUE(
        r.engine.generateAudioOutput(exportConfiguration(OVExportAudioFormat::wav, false), "plain", 0));
    EXPECT_FLOAT_EQ(r.engine.gainsDuringRender.first, 0.5f);
    EXPECT_GE(r.engine.stops, stops + 1); // the subclass's stop() runs inside the render
}
