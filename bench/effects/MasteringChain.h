#pragma once

#include "AudioGraph/AVAudioUnitEffect.h"
#include "AudioGraph/AVAudioUnitReverb.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/TwoDecayReverbUnit.h"

#include <cmath>
#include <memory>
#include <vector>

// The application's mastering chain with one preset's settings: two faders around eight started
// equaliser sections and the limiter, with the three reverbs and the delay bypassed. Fed by hand,
// run() renders one block through the graph engine, pulled by hand; fed by another node (a file's
// player), engine() renders it offline as an export does.
class MasteringChain {
public:
    explicit MasteringChain(double sampleRate, uint32_t maximumFrames,
                            std::shared_ptr<AudioGraph::AVAudioNode> input = nullptr) {
        using namespace AudioGraph;
        AudioSettings::setSampleRate(sampleRate);
        const auto linear = [](double db) { return float(std::pow(10.0, db / 20.0)); };
        if (!input) {
            source_ = std::make_shared<BlockSource>();
            input = source_;
        }
        auto preGain = add(std::make_shared<Fader>(input, 1.0f));
        auto highPass = add(std::make_shared<HighPassFilter>(preGain));
        highPass->setCutoffFrequency(30);
        auto lowShelf = add(std::make_shared<LowShelfEqualizer>(highPass));
        lowShelf->setFrequency(100), lowShelf->setGain(linear(2)), lowShelf->setQ(0.707f);
        std::shared_ptr<AVAudioNode> previous = lowShelf;
        for (auto [frequency, gain] :
             {std::pair{300.0f, -2.0}, {1000.0f, 1.0}, {3000.0f, 2.0}, {6000.0f, -1.0}}) {
            auto peaking = add(std::make_shared<PeakingEqualizer>(previous));
            peaking->setFrequency(frequency), peaking->setGain(linear(gain)), peaking->setQ(1);
            previous = peaking;
        }
        auto highShelf = add(std::make_shared<HighShelfEqualizer>(previous));
        highShelf->setFrequency(10000), highShelf->setGain(linear(1)), highShelf->setQ(0.707f);
        auto lowPass = add(std::make_shared<LowPassFilter>(highShelf));
        lowPass->setCutoffFrequency(18000);
        auto reverb = add(std::make_shared<AVAudioUnitEffect>(TwoDecayReverbUnit::description(), lowPass));
        auto room = add(std::make_shared<AVAudioUnitReverb>(reverb));
        auto network = add(std::make_shared<FeedbackDelayNetworkReverb>(room));
        auto delay = add(std::make_shared<Delay>(network));
        for (AVAudioNode* node :
             {static_cast<AVAudioNode*>(reverb.get()), static_cast<AVAudioNode*>(room.get()),
              static_cast<AVAudioNode*>(network.get()), static_cast<AVAudioNode*>(delay.get())})
            node->bypass();
        auto limiter = add(std::make_shared<PeakLimiter>(delay));
        limiter->setPreGain(-0.3f);
        engine_.setOutput(add(std::make_shared<Fader>(limiter, 1.0f)));
        left_.assign(maximumFrames, 0.0f);
        right_.assign(maximumFrames, 0.0f);
    }

    AudioGraph::AudioEngine& engine() { return engine_; }

    // Fed by hand: renders `frames` frames (at most the maximum) from left/right (which it leaves
    // untouched) into the returned block.
    AudioGraph::StereoBlock run(const float* left, const float* right, uint32_t frames) {
        source_->left = left;
        source_->right = right;
        engine_.renderCycle(left_.data(), right_.data(), frames);
        return {left_.data(), right_.data(), frames};
    }

private:
    // Hands the block run() was given to the graph.
    struct BlockSource final : AudioGraph::AVAudioNode {
        const float* left = nullptr;
        const float* right = nullptr;
        void render(AudioGraph::RenderCycle&, const AudioGraph::StereoBlock*, size_t,
                    AudioGraph::StereoBlock& output) override {
            // The engine may render the block in several cycles.
            std::copy_n(left, output.frames, output.left);
            std::copy_n(right, output.frames, output.right);
            left += output.frames;
            right += output.frames;
        }
    };

    template <typename Node> std::shared_ptr<Node> add(std::shared_ptr<Node> node) {
        nodes_.push_back(node);
        return node;
    }

    std::shared_ptr<BlockSource> source_;
    std::vector<std::shared_ptr<AudioGraph::AVAudioNode>> nodes_;
    AudioGraph::AudioEngine engine_{std::make_shared<AudioGraph::ManualDevice>()};
    std::vector<float> left_, right_;
};
