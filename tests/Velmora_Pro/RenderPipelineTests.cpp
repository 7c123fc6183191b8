#include "ExportFixture.h"

#include "OVBasePackage/Export/OVMP3Converter.h"
#include "OVBasePackage/Published/OVAudioPublishedViewController.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/Mp3Encoding.h"
#include "Velmora_Pro/Export/RenderFileStage.h"
#include "Velmora_Pro/Export/RenderPipeline.h"
#include "support/FileBytes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

using namespace VelmoraPro;
using namespace AVFoundation;
using Export = VelmoraPro::ExportType;
namespace fs = std::filesystem;

namespace {

constexpr double rate = 44100;

// Three seconds of stereo noise near full scale, in the render's 4096-frame blocks and a shorter
// last one.
std::vector<AVAudioPCMBuffer> noiseBlocks() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(-0.9f, 0.9f);
    std::vector<AVAudioPCMBuffer> blocks;
    for (uint32_t left = uint32_t(3 * rate); left > 0;) {
        const uint32_t frames = std::min<uint32_t>(4096, left);
        AVAudioPCMBuffer& block = blocks.emplace_back(AVAudioFormat::standard(rate, 2), frames);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < frames; ++i)
                block.channelData(c)[i] = sample(random);
        block.setFrameLength(frames);
        left -= frames;
    }
    return blocks;
}

AVAudioSettings pcmSettings(int64_t bits) {
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, rate},
            {AVNumberOfChannelsKey, int64_t(2)},
            {AVLinearPCMBitDepthKey, bits},
            {AVLinearPCMIsFloatKey, bits == 32}};
}

const AVAudioSettings aacSettings{{AVFormatIDKey, int64_t(kAudioFormatMPEG4AAC)},
                                  {AVSampleRateKey, rate},
                                  {AVNumberOfChannelsKey, int64_t(2)},
                                  {AVEncoderAudioQualityKey, int64_t(96)}};

Foundation::URL urlOf(const fs::path& path) {
    return Foundation::URL::fileURL(path.string());
}

std::shared_ptr<RenderStage> fileStage(const fs::path& path, const AVAudioSettings& settings) {
    auto writer = AVAudioFile::forWriting(urlOf(path), settings);
    return writer ? std::make_shared<RenderFileStage>(std::move(writer)) : nullptr;
}

std::shared_ptr<RenderStage> mp3Stage(const fs::path& path) {
    return Mp3EncodingStage::start({urlOf(path), urlOf(path.string() + ".result"), int32_t(rate), 2, 128});
}

// A stage that counts what it is asked and fails where it is told to.
struct ScriptedStage final : RenderStage {
    std::optional<size_t> failingBlock;
    bool failsToFinish = false;
    size_t appended = 0;
    std::atomic<int> finished{0}, discarded{0};

    bool append(const AVAudioPCMBuffer&, std::string& failure) override {
        if (failingBlock && appended == *failingBlock) {
            failure = "the scripted stage failed";
            return false;
        }
        ++appended;
        return true;
    }
    bool finish(std::string& failure) override {
        ++finished;
        if (failsToFinish)
            failure = "the scripted stage failed";
        return !failsToFinish;
    }
    void discard() override { ++discarded; }
};

// How many of `blocks` the pipelined file took before a write failed.
size_t writeAll(PipelinedRenderFile& file, const std::vector<AVAudioPCMBuffer>& blocks, AVError* error) {
    size_t taken = 0;
    while (taken < blocks.size() && file.write(blocks[taken], error))
        ++taken;
    return taken;
}

} // namespace

// Written through the pipeline, with its stages on their own queue, every kind of render file and
// the MP3 encoded beside it hold the bytes the plain writers and the file conversion give the same
// samples; the progress counts every frame once, in order.
TEST(RenderPipeline, EveryFileHasTheBytesOfTheSequentialPath) {
    struct Case {
        const char* name;
        AVAudioSettings settings;
        bool encodesMp3;
    };
    const Case cases[] = {
        {"render.wav", pcmSettings(16), false},
        {"render.wav", pcmSettings(24), false},
        {"render.m4a", aacSettings, false},
        {"render.wav", pcmSettings(32), true},
    };
    const auto blocks = noiseBlocks();
    int64_t totalFrames = 0;
    for (const auto& block : blocks)
        totalFrames += block.frameLength();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.encodesMp3 ? " and mp3" : ""));
        TestSupport::ScratchFolder scratch;
        const auto sequential = scratch / ("sequential-" + std::string(c.name));
        {
            auto writer = AVAudioFile::forWriting(urlOf(sequential), c.settings);
            ASSERT_TRUE(writer);
            for (const auto& block : blocks)
                ASSERT_TRUE(writer->write(block));
            ASSERT_TRUE(writer->close());
        }

        const auto pipelined = scratch / c.name;
        std::vector<std::shared_ptr<RenderStage>> stages;
        stages.push_back(fileStage(pipelined, c.settings));
        if (c.encodesMp3)
            stages.push_back(mp3Stage(scratch / "encoded.mp3"));
        ASSERT_TRUE(stages.front() && stages.back());
        std::vector<int64_t> progress;
        PipelinedRenderFile file(urlOf(pipelined), AVAudioFormat::standard(rate, 2), stages,
                                 [&progress](int64_t frames) { progress.push_back(frames); });
        AVError error;
        ASSERT_EQ(writeAll(file, blocks, &error), blocks.size()) << error.message;
        ASSERT_TRUE(file.close(&error)) << error.message;

        EXPECT_EQ(TestSupport::fileBytes(pipelined), TestSupport::fileBytes(sequential));
        ASSERT_EQ(progress.size(), blocks.size());
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end(), std::less_equal<>()));
        EXPECT_EQ(progress.back(), totalFrames);
        if (c.encodesMp3) {
            const auto converted = scratch / "converted.mp3";
            ASSERT_TRUE(OVBasePackage::OVMP3Converter().convert(urlOf(sequential), urlOf(converted),
                                                                int32_t(rate), 2, 128));
            const auto encoded = TestSupport::fileBytes(scratch / "encoded.mp3");
            EXPECT_GT(encoded.size(), 40000u);
            EXPECT_TRUE(encoded == TestSupport::fileBytes(converted)) << "the MP3s differ";
        }
    }
}

// Each stage takes the blocks beside the others: a stage still busy with the first block does not
// hold the next stage back (the render file's writing is not added to the MP3 encoder's time).
// The busy stage waits, at most a minute, for the next one to take that block too.
TEST(RenderPipeline, AStageBusyWithABlockDoesNotHoldTheOtherStagesBack) {
    struct Handover {
        std::mutex mutex;
        std::condition_variable changed;
        bool taken = false;
    };
    struct WaitingStage final : RenderStage {
        std::shared_ptr<Handover> handover;
        bool sawTheOtherTakeIt = false;
        bool append(const AVAudioPCMBuffer&, std::string&) override {
            std::unique_lock lock(handover->mutex);
            sawTheOtherTakeIt =
                sawTheOtherTakeIt ||
                handover->changed.wait_for(lock, std::chrono::minutes(1), [this] { return handover->taken; });
            return true;
        }
        bool finish(std::string&) override { return true; }
        void discard() override {}
    };
    struct TakingStage final : RenderStage {
        std::shared_ptr<Handover> handover;
        bool append(const AVAudioPCMBuffer&, std::string&) override {
            std::lock_guard lock(handover->mutex);
            handover->taken = true;
            handover->changed.notify_all();
            return true;
        }
        bool finish(std::string&) override { return true; }
        void discard() override {}
    };
    TestSupport::ScratchFolder scratch;
    const auto blocks = noiseBlocks();
    auto handover = std::make_shared<Handover>();
    auto waiting = std::make_shared<WaitingStage>();
    auto taking = std::make_shared<TakingStage>();
    waiting->handover = taking->handover = handover;
    PipelinedRenderFile file(urlOf(scratch / "render.wav"), AVAudioFormat::standard(rate, 2),
                             {waiting, taking});
    ASSERT_TRUE(file.write(blocks[0]));
    ASSERT_TRUE(file.close());
    EXPECT_TRUE(waiting->sawTheOtherTakeIt);
}

// The first stage that fails stops the render within the blocks that can wait, comes back with
// its reason, and no stage's output is left, the other's included.
TEST(RenderPipeline, AFailingStageStopsTheRenderAndLeavesNoOutput) {
    struct Case {
        const char* name;
        size_t failingStage;
        bool atFinish;
    };
    const Case cases[] = {
        {"the render file fails", 0, false},
        {"the encoder fails", 1, false},
        {"the encoder cannot finish", 1, true},
    };
    const auto blocks = noiseBlocks();
    ASSERT_GT(blocks.size(), 3 + PipelinedRenderFile::queuedBlocks + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::ScratchFolder scratch;
        auto scripted = std::make_shared<ScriptedStage>();
        if (c.atFinish)
            scripted->failsToFinish = true;
        else
            scripted->failingBlock = 3;
        const auto wav = scratch / "render.wav";
        const auto mp3 = scratch / "encoded.mp3";
        std::vector<std::shared_ptr<RenderStage>> stages =
            c.failingStage == 0
                ? std::vector<std::shared_ptr<RenderStage>>{scripted, mp3Stage(mp3)}
                : std::vector<std::shared_ptr<RenderStage>>{fileStage(wav, pcmSettings(32)), scripted};
        {
            PipelinedRenderFile file(urlOf(wav), AVAudioFormat::standard(rate, 2), stages);
            AVError error;
            const size_t taken = writeAll(file, blocks, &error);
            if (c.atFinish) {
                EXPECT_EQ(taken, blocks.size());
            } else {
                EXPECT_LE(taken, 3 + PipelinedRenderFile::queuedBlocks + 1) << "the render went on";
                EXPECT_EQ(error.message, "the scripted stage failed");
            }
            EXPECT_FALSE(file.close(&error));
            EXPECT_EQ(error.message, "the scripted stage failed");
            ASSERT_TRUE(file.failure());
            EXPECT_EQ(file.failure()->stage, c.failingStage);
        }
        EXPECT_EQ(scripted->discarded, 1);
        EXPECT_EQ(scripted->finished, c.atFinish ? 1 : 0);
        EXPECT_FALSE(fs::exists(wav));
        EXPECT_FALSE(fs::exists(mp3));
    }
}

// A render that stops between blocks (a failure of its own, or the application quitting) lets the
// file go unclosed: nothing is finished and nothing is left.
TEST(RenderPipeline, ARenderStoppedMidwayLeavesNoOutput) {
    TestSupport::ScratchFolder scratch;
    const auto blocks = noiseBlocks();
    auto scripted = std::make_shared<ScriptedStage>();
    const auto wav = scratch / "render.wav";
    const auto mp3 = scratch / "encoded.mp3";
    {
        PipelinedRenderFile file(urlOf(wav), AVAudioFormat::standard(rate, 2),
                                 {fileStage(wav, pcmSettings(32)), mp3Stage(mp3), scripted});
        for (size_t b = 0; b < 10; ++b)
            ASSERT_TRUE(file.write(blocks[b]));
    }
    EXPECT_EQ(scripted->finished, 0);
    EXPECT_EQ(scripted->discarded, 1);
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_FALSE(fs::exists(mp3));
}

// The MP3 the user gets from the export flow is the file conversion of its render. The flow removes
// its render once the MP3 is kept, so the same render is made again here to be converted.
TEST(ExportPipeline, AnExportedMp3HasTheBytesOfItsRendersConversion) {
    ExportFixture f;
    const ExportRequest request{Export::mp3, 44100, Mp3Type::standard, WAVType::standard, 2, {}};
    f.exportWith(request);
    const auto exported = f.documents("tone_Velmora.mp3");
    const auto render = f.temporary("tone_Velmora.wav");
    ASSERT_TRUE(fs::exists(exported));
    EXPECT_FALSE(fs::exists(render)) << "the render goes once its MP3 is kept";
    f.setUnityPreGain();
    OVBasePackage::ExportSession session(*f.engine);
    ASSERT_TRUE(renderExport(ExportFiles::configuration(request), session, f.screen->selectedAudioFile(),
                             f.screen, nullptr));
    ASSERT_TRUE(fs::exists(render));
    const auto converted = f.rig.folder / "converted.mp3";
    ASSERT_TRUE(OVBasePackage::OVMP3Converter().convert(urlOf(render), urlOf(converted), 44100, 2, 128));
    const auto bytes = TestSupport::fileBytes(exported);
    EXPECT_GT(bytes.size(), 30000u);
    EXPECT_TRUE(bytes == TestSupport::fileBytes(converted)) << "the MP3s differ";
}

// Quitting while an export renders stops it after a block has gone to its stages: the render file,
// the encoder's staging file and any half-saved MP3 are gone, and an earlier MP3 of that name
// stays as it was.
TEST(ExportPipeline, QuittingMidExportLeavesNoPartialFile) {
    const ExportRequest requests[] = {
        {Export::wav, 44100, Mp3Type::standard, WAVType::standard, 2, {}},
        {Export::mp3, 44100, Mp3Type::standard, WAVType::standard, 2, {}},
        {Export::m4a, 44100, Mp3Type::standard, WAVType::standard, 2, {}},
    };
    ExportFixture f;
    std::ofstream(f.documents("tone_Velmora.mp3")) << "older export";
    for (const auto& request : requests) {
        SCOPED_TRACE(int(request.type));
        // The render's first block is rendered and handed over before it sees the quit.
        f.exportQuittingAsTheRenderBegins(request);
        TestSupport::advance(3.0);
        TestSupport::runUntilIdle();

        EXPECT_EQ(f.logCount("Render complete"), 0u);
        EXPECT_FALSE(std::dynamic_pointer_cast<OVBasePackage::OVAudioPublishedViewController>(
            f.screen->presentedViewController()));
        for (const char* name : {"tone_Velmora.wav", "tone_Velmora.m4a", "tmp_conversion_output.mp3"})
            EXPECT_FALSE(fs::exists(f.temporary(name))) << name;
        EXPECT_EQ(TestSupport::fileBytes(f.documents("tone_Velmora.mp3")), "older export");
        for (const auto& entry : fs::recursive_directory_iterator(Foundation::documentsFolder()))
            EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
        if (auto alert = f.alert())
            alert->dismiss(false);
        TestSupport::runUntilIdle();
    }
}

// An encoder that follows the render and fails stops it; the render leaves no file and posts no
// alert, as the encoder's failure is the one the export reports.
TEST(ExportPipeline, AFailingFollowerStopsTheRenderAndIsReportedByItsCaller) {
    ExportFixture f;
    auto follower = std::make_shared<ScriptedStage>();
    follower->failingBlock = 2;
    const auto configuration =
        ExportFiles::configuration({Export::mp3, 44100, Mp3Type::standard, WAVType::standard, 2, {}});
    OVBasePackage::ExportSession session(*f.engine);
    EXPECT_FALSE(renderExport(configuration, session, f.screen->selectedAudioFile(), f.screen, follower));
    TestSupport::runUntilIdle();
    EXPECT_EQ(follower->discarded, 1);
    EXPECT_FALSE(fs::exists(f.temporary("tone_Velmora.wav")));
    EXPECT_FALSE(f.alert());
    EXPECT_EQ(f.logCount("Render complete"), 0u);
}
