/*
 * Checks that an offline render gives the very samples of a render pulled on one thread, that a
 * failure in it reaches the caller, and that a pipeline hands back its buffer sets. The reference
 * comes block by block from a manual device, while the offline render writes a float WAV that is
 * read back for the comparison. Each render gets a Chain of its own over the same input file,
 * because nodes keep state such as a frame count from block to block.
 */
#include "AudioFixtures.h"
#include "AudioGraph/AVAudioUnitReverb.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/GraphPipeline.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"
#include "AudioGraph/NodeTap.h"
#include "AudioGraph/RenderPlan.h"
#include "TestNodes.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

using namespace AudioGraph;
using namespace AVFoundation;

namespace {

// Shared by both renders, so that they cut the sound into blocks at the same frames.
constexpr uint32_t blockFrames = 4096;

// Passes its input on and notes the thread it last rendered on.
class ThreadProbe final : public AVAudioNode {
public:
    explicit ThreadProbe(Pointer input) : AVAudioNode({std::move(input)}) {}
    std::thread::id lastThread() const { return thread_.load(); }

protected:
    void process(StereoBlock&) override { thread_.store(std::this_thread::get_id()); }

private:
    // Atomic because the render may store it on a thread other than the one that reads it. Until
    // the first block it holds the id that stands for no thread.
    std::atomic<std::thread::id> thread_{};
};

// Throws from its render once it has rendered `blocks` blocks.
class FailingNode final : public AVAudioNode {
public:
    FailingNode(Pointer input, int blocks) : AVAudioNode({std::move(input)}), left_(blocks) {}

protected:
    void process(StereoBlock&) override {
        // The count is tested before it is lowered: with 20, twenty blocks pass and the 21st
        // throws; with 0 the first one does. After the throw it stands at -1, so later blocks
        // would pass.
        if (left_-- == 0)
            throw std::runtime_error("the node broke down");
    }

private:
    int left_;
};

// The mastering chain with every effect started, fed by a file's player mixed with a sine:
// player → fader → eight sections ─┐
//                    sine source ──┴→ mixer → probe → reverb → delay → limiter → fader.
struct Chain {
    std::shared_ptr<AudioPlayer> player = std::make_shared<AudioPlayer>();
    std::shared_ptr<ThreadProbe> probe;
    std::shared_ptr<Fader> sectionsInput;
    std::shared_ptr<AVAudioNode> output;
    // The nodes that went through add(), in the order they were made. The player is not among
    // them, so latency() does not count it.
    std::vector<std::shared_ptr<AVAudioNode>> nodes;

    Chain(const std::filesystem::path& input, int failAfterBlocks = -1) {
        // GoogleTest's ASSERT macros cannot be used in a constructor, so a failed load is reported
        // and the chain is still built.
        EXPECT_TRUE(player->load(Foundation::URL::fileURL(input.string())));
        sectionsInput = add(std::make_shared<Fader>(player, 0.8f));
        std::shared_ptr<AVAudioNode> previous = add(std::make_shared<HighPassFilter>(sectionsInput));
        auto lowShelf = add(std::make_shared<LowShelfEqualizer>(previous));
        lowShelf->setFrequency(120), lowShelf->setGain(1.4f);
        previous = lowShelf;
        for (float frequency : {300.0f, 1000.0f, 3000.0f, 6000.0f}) {
            auto peaking = add(std::make_shared<PeakingEqualizer>(previous));
            // The bands at 300 and 1000 get a gain of 0.7, those at 3000 and 6000 one of 1.5.
            peaking->setFrequency(frequency), peaking->setGain(frequency < 2000 ? 0.7f : 1.5f),
                peaking->setQ(1);
            previous = peaking;
        }
        auto highShelf = add(std::make_shared<HighShelfEqualizer>(previous));
        highShelf->setFrequency(9000), highShelf->setGain(1.2f);
        auto lowPass = add(std::make_shared<LowPassFilter>(highShelf));
        lowPass->setCutoffFrequency(17000);
        // The leading :: is needed: inside its own initialiser, the plain name would mean the
        // variable being declared. The channels get different frequencies, so swapped channels
        // would show in the comparison.
        auto sine = add(std::make_shared<SignalSource>(::sine(220), ::sine(330)));
        auto mixer = add(std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{lowPass, sine}));
        probe = add(std::make_shared<ThreadProbe>(mixer));
        previous = probe;
        // From 0 up, a failing node goes in between the probe and the reverb; a negative count
        // leaves the chain without one.
        if (failAfterBlocks >= 0)
            previous = add(std::make_shared<FailingNode>(previous, failAfterBlocks));
        auto reverb = add(std::make_shared<AVAudioUnitReverb>(previous));
        reverb->setWetDryMix(30);
        auto delay = add(std::make_shared<Delay>(reverb));
        delay->setTime(0.05f), delay->setDryWetMix(25);
        auto limiter = add(std::make_shared<PeakLimiter>(delay));
        output = add(std::make_shared<Fader>(limiter, 0.9f));
    }

    // Frames the chain holds back, once prepared.
    uint32_t latency() const {
        uint32_t frames = 0;
        for (const auto& node : nodes)
            frames += node->latencyFrames();
        return frames;
    }

    // Returns the node under its own type, so that setters such as setFrequency() can be called on
    // the result, while the list keeps it as a plain AVAudioNode.
    template <typename Node> std::shared_ptr<Node> add(std::shared_ptr<Node> node) {
        nodes.push_back(node);
        return node;
    }
};

// Both channels must hold the same number of frames: expectSameSamples compares the lengths of the
// left ones and indexes the right ones by them.
struct Rendered {
    std::vector<float> left, right;
};

// The chain's cycles pulled one by one on this thread, as the offline render cuts them.
Rendered renderByHand(const std::filesystem::path& input, int64_t frames) {
    Chain chain(input);
    auto device = std::make_shared<ManualDevice>();
    AudioEngine engine(device);
    engine.setOutput(chain.output);
    engine.start();
    chain.player->play(0);
    // The frames the effects hold back come out first and are dropped, so that the result lines up
    // with the file frame by frame. The latency is asked for after start(), since it holds only
    // for a prepared chain.
    if (chain.latency() > 0)
        device->pull(chain.latency());
    Rendered rendered;
    for (int64_t done = 0; done < frames;) {
        // The last block is cut to what remains: 132300 frames make 32 blocks of 4096 and one of
        // 1228.
        const auto count = uint32_t(std::min<int64_t>(blockFrames, frames - done));
        auto block = device->pull(count);
        rendered.left.insert(rendered.left.end(), block.left.begin(), block.left.end());
        rendered.right.insert(rendered.right.end(), block.right.begin(), block.right.end());
        done += count;
    }
    return rendered;
}

// Float samples go into the file without rounding, which the exact comparison depends on; an
// integer format would change them.
AVAudioSettings floatWav() {
    return {{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
            {AVSampleRateKey, 44100.0},
            {AVNumberOfChannelsKey, int64_t(2)},
            {AVLinearPCMBitDepthKey, int64_t(32)},
            {AVLinearPCMIsFloatKey, true}};
}

struct OfflineRig {
    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    // Built from the folder, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    std::filesystem::path input = folder / "in.wav";
    static constexpr double seconds = 3.0;
    static constexpr int64_t frames = int64_t(seconds * 44100);

    OfflineRig() {
        // The file ends after 110250 frames, half a second before the render does, so the
        // comparison also covers the player's end and what the effects still sound after it. The
        // factor c + 1 doubles the first tone's frequency in the second channel, which keeps the
        // channels apart.
        writeTestFile(input, 44100, 2, int64_t(2.5 * 44100), [](uint32_t c, int64_t n) {
            return float(0.6 * std::sin(0.0131 * double(n) * (c + 1)) + 0.3 * std::sin(0.337 * double(n)));
        });
    }

    // Renders `chain` offline into out.wav; returns the file's samples.
    Rendered renderOffline(Chain& chain, const std::function<void(double)>& progress = nullptr) {
        AudioEngine engine(std::make_shared<ManualDevice>());
        engine.setOutput(chain.output);
        auto file =
            AVAudioFile::forWriting(Foundation::URL::fileURL((folder / "out.wav").string()), floatWav());
        engine.renderToFile(
            *file, blockFrames, seconds, [&] { chain.player->play(0); }, progress);
        // The samples are read back through the path, so the writer has to finish the file first.
        file->close();
        auto read = readWholeFile(Foundation::URL::fileURL((folder / "out.wav").string()));
        Rendered rendered;
        rendered.left.assign(read->channelData(0), read->channelData(0) + read->frameLength());
        rendered.right.assign(read->channelData(1), read->channelData(1) + read->frameLength());
        return rendered;
    }
};

// Compares without a tolerance. The first difference ends this function, which spares the log
// thousands of failures, but the calling test goes on.
void expectSameSamples(const Rendered& actual, const Rendered& expected) {
    ASSERT_EQ(actual.left.size(), expected.left.size());
    for (size_t i = 0; i < actual.left.size(); ++i) {
        ASSERT_EQ(actual.left[i], expected.left[i]) << "left, frame " << i;
        ASSERT_EQ(actual.right[i], expected.right[i]) << "right, frame " << i;
    }
}

} // namespace

TEST(ThreadedOfflineRender, SpreadsTheChainOverThreadsAndWritesWhatOneThreadWouldSampleForSample) {
    OfflineRig rig;
    const Rendered expected = renderByHand(rig.input, OfflineRig::frames);
    Chain chain(rig.input);
    const Rendered actual = rig.renderOffline(chain);
    expectSameSamples(actual, expected);
    // With one hardware thread the render may stay on the caller's. hardware_concurrency() may
    // also return 0 when the number is unknown, which skips the check too.
    if (std::thread::hardware_concurrency() >= 2) {
        EXPECT_NE(chain.probe->lastThread(), std::this_thread::get_id())
            << "the render kept to the caller's thread";
    }

    // A tap installed half-way through changes the plan the threads render; nothing of the sound.
    struct CountingTap final : NodeTap {
        std::atomic<int64_t> frames{0};
        void capture(RenderCycle&, const StereoBlock& block) override { frames += block.frames; }
    };
    auto tap = std::make_shared<CountingTap>();
    Chain tapped(rig.input);
    const Rendered withTap = rig.renderOffline(tapped, [&](double fraction) {
        // The fraction is above one half in more than one call; the check for an empty list keeps
        // the tap from being added again.
        if (fraction > 0.5 && tapped.sectionsInput->taps().empty())
            tapped.sectionsInput->addTap(tap);
    });
    expectSameSamples(withTap, expected);
    // Some frames but fewer than the whole 132300 show that the tap came in during the render, not
    // before its first block.
    EXPECT_GT(tap->frames.load(), 0);
    EXPECT_LT(tap->frames.load(), OfflineRig::frames);
}

TEST(ThreadedOfflineRender, AFailureOnAnyThreadEndsTheRenderOnceAndTheEngineRendersAgain) {
    OfflineRig rig;
    struct Case {
        const char* name;
        int nodeFailsAfter; // blocks; -1: never
        int progressFailsAfter;
        const char* message;
    };
    for (const Case c : {Case{"a node", 20, -1, "the node broke down"},
                         Case{"the caller", -1, 20, "stopped by the caller"}}) {
        SCOPED_TRACE(c.name);
        Chain chain(rig.input, c.nodeFailsAfter);
        int calls = 0;
        try {
            rig.renderOffline(chain, [&](double) {
                // With -1 the count never matches, so in the node's case the callback does not
                // throw.
                if (++calls == c.progressFailsAfter)
                    throw std::runtime_error("stopped by the caller");
            });
            ADD_FAILURE() << "the render did not fail";
        } catch (const std::runtime_error& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
        // The reports must stop close to block 20, well short of the 33 blocks that three seconds
        // take.
        EXPECT_LT(calls, 24);
    }
    // A new chain rendered after both failures would show anything they had left behind in the
    // process.
    Chain chain(rig.input);
    expectSameSamples(rig.renderOffline(chain), renderByHand(rig.input, OfflineRig::frames));
}

// A pipeline holds a buffer set for every block in flight; once it ends, however it ends, the plan
// is back to the one set it renders with on one thread.
TEST(ThreadedOfflineRender, APipelineGivesItsBufferSetsBackWhenItEnds) {
    auto source = std::make_shared<SignalSource>(sine(440), sine(440));
    auto output = std::make_shared<Fader>(std::make_shared<Fader>(source, 0.5f), 0.5f);
    auto plan = RenderPlan::compile(output, {44100, blockFrames, true});
    // Both rounds share one plan, so the second also relies on the first having left it usable.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "finishing");
        {
            // The pipeline lives in the inner block, so its destructor has run by the time slots()
            // is read again.
            GraphPipeline pipeline(*plan, std::vector<double>(plan->steps.size(), 1.0), 2);
            EXPECT_GT(plan->slots(), 1u);
            // In the failing round this throws at its first call, when later blocks of the 16 may
            // still be in flight.
            const auto consume = [fails](const StereoBlock&, bool) {
                if (fails)
                    throw std::runtime_error("the file is full");
            };
            try {
                pipeline.render({0, blockFrames, 16 * int64_t(blockFrames)}, consume, [] { return false; });
            } catch (const std::runtime_error&) {
                // An exception in the finishing round fails the test here.
                EXPECT_TRUE(fails);
            }
        }
        EXPECT_EQ(plan->slots(), 1u);
    }
}
