#pragma once

#include "AudioGraph/AVAudioUnitEffect.h"
#include "AudioGraph/AVAudioUnitReverb.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/TwoDecayReverbUnit.h"

#include <cmath>
#include <memory>
#include <vector>

// The application's mastering chain with one preset's settings: two faders around eight started
// equaliser sections and the limiter, with the three reverbs and the delay bypassed. run() renders
// one block through every node in order, as the graph engine does.
class MasteringChain {
public:
    explicit MasteringChain(double sampleRate, uint32_t maximumFrames) : frames_(maximumFrames) {
        using namespace AudioGraph;
        const auto linear = [](double db) { return float(std::pow(10.0, db / 20.0)); };
        auto preGain = add(std::make_shared<Fader>(nullptr, 1.0f));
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
        add(std::make_shared<Fader>(limiter, 1.0f));

        for (auto& node : nodes_)
            node->prepareToRender({sampleRate, maximumFrames, true});
        for (auto& buffer : buffers_)
            buffer.assign(2 * size_t(maximumFrames), 0.0f);
    }

    // Renders `frames` frames from left/right (which it leaves untouched) into the returned block.
    AudioGraph::StereoBlock run(const float* left, const float* right, uint32_t frames) {
        AudioGraph::StereoBlock in = block(0, frames), out = block(1, frames);
        std::copy_n(left, frames, in.left);
        std::copy_n(right, frames, in.right);
        AudioGraph::RenderCycle cycle{frames};
        for (auto& node : nodes_) {
            node->render(cycle, &in, 1, out);
            std::swap(in, out);
        }
        return in;
    }

private:
    template <typename Node> std::shared_ptr<Node> add(std::shared_ptr<Node> node) {
        nodes_.push_back(node);
        return node;
    }
    AudioGraph::StereoBlock block(int index, uint32_t frames) {
        return {buffers_[index].data(), buffers_[index].data() + frames_, frames};
    }

    uint32_t frames_;
    std::vector<std::shared_ptr<AudioGraph::AVAudioNode>> nodes_;
    std::vector<float> buffers_[2];
};
