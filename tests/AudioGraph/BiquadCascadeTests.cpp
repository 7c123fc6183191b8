#include "AudioGraph/AmplitudeTap.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/EffectNodes.h"
#include "AudioGraph/ManualDevice.h"
#include "Biquads/Cascade.h"
#include "TestNodes.h"
#include "support/ReferenceSection.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace AudioGraph;
using AudioGraph::DSP::BiquadSection;
using AudioGraph::DSP::double2;
using Biquads::BiquadCoefficients;
using Biquads::BiquadKind;
using TestSupport::referenceSection;

namespace {

constexpr double rate = 44100;

// Stereo noise, the same for every run.
struct Noise {
    std::vector<float> left, right;
    explicit Noise(size_t frames) : left(frames), right(frames) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> sample(-0.8f, 0.8f);
        for (size_t i = 0; i < frames; ++i)
            left[i] = sample(random), right[i] = sample(random);
    }
};

// The mastering equaliser's eight sections at one preset's settings.
struct EightSections {
    std::shared_ptr<HighPassFilter> highPass;
    std::shared_ptr<LowShelfEqualizer> lowShelf;
    std::vector<std::shared_ptr<PeakingEqualizer>> peaking;
    std::shared_ptr<HighShelfEqualizer> highShelf;
    std::shared_ptr<LowPassFilter> lowPass;

    explicit EightSections(const AVAudioNode::Pointer& input) {
        highPass = std::make_shared<HighPassFilter>(input);
        highPass->setCutoffFrequency(30);
        lowShelf = std::make_shared<LowShelfEqualizer>(highPass);
        lowShelf->setFrequency(100), lowShelf->setGain(1.26f), lowShelf->setQ(0.707f);
        AVAudioNode::Pointer previous = lowShelf;
        for (auto [frequency, gain] :
             {std::pair{300.0f, 0.79f}, {1000.0f, 1.12f}, {3000.0f, 1.26f}, {6000.0f, 0.89f}}) {
            auto node = std::make_shared<PeakingEqualizer>(previous);
            node->setFrequency(frequency), node->setGain(gain), node->setQ(1);
            peaking.push_back(node);
            previous = node;
        }
        highShelf = std::make_shared<HighShelfEqualizer>(previous);
        highShelf->setFrequency(10000), highShelf->setGain(1.12f), highShelf->setQ(0.707f);
        lowPass = std::make_shared<LowPassFilter>(highShelf);
        lowPass->setCutoffFrequency(18000);
    }
    std::vector<AVAudioNode*> nodes() const {
        return {highPass.get(),   lowShelf.get(),   peaking[0].get(), peaking[1].get(),
                peaking[2].get(), peaking[3].get(), highShelf.get(),  lowPass.get()};
    }
};

double largestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    double largest = 0;
    for (size_t i = 0; i < a.size(); ++i)
        largest = std::max(largest, std::abs(double(a[i]) - double(b[i])));
    return largest;
}

// The first sample at which the two differ in any bit; -1 where they are the same.
long firstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof(float)) != 0)
            return long(i);
    return -1;
}

// The same sections twice, prepared: one set to run together, the other in turn.
struct TwinSections {
    std::vector<std::unique_ptr<BiquadSection>> together, inTurn;
    std::vector<BiquadSection*> pointers; // to `together`

    TwinSections(const BiquadKind* kinds, size_t length, uint32_t maximumFrames) {
        for (size_t s = 0; s < length; ++s) {
            together.push_back(std::make_unique<BiquadSection>(kinds[s]));
            inTurn.push_back(std::make_unique<BiquadSection>(kinds[s]));
            pointers.push_back(together.back().get());
        }
        for (auto* sections : {&together, &inTurn})
            for (auto& section : *sections)
                section->prepare(rate, maximumFrames);
    }
    // Runs `frames` frames of `a` through the sections together and of `b` through them in turn.
    void run(Noise& a, Noise& b, size_t first, uint32_t frames) {
        BiquadSection::processCascade(pointers.data(), pointers.size(), a.left.data() + first,
                                      a.right.data() + first, frames);
        for (auto& section : inTurn)
            section->process(b.left.data() + first, b.right.data() + first, frames);
    }
};

// Noise through `length` sections of several kinds, run by `run` (one of the cascade loops) in
// blocks of `block` frames, each block as `blockAt(noise, first frame)` gives it. While `gliding`,
// every third block moves two sections of every three to another setting, over glides of several
// lengths, some shorter than a block and some longer.
template <typename Section, typename BlockAt, typename Run>
Noise cascadeOverNoise(size_t length, uint32_t block, bool gliding, BlockAt blockAt, Run run) {
    const BiquadKind kinds[] = {BiquadKind::highPass, BiquadKind::lowShelf, BiquadKind::peaking,
                                BiquadKind::highShelf, BiquadKind::lowPass};
    const auto design = [&](size_t s, size_t setting) {
        return Biquads::designBiquad(kinds[s % 5], rate, 40.0 * double(s + 1) * double(setting % 7 + 1),
                                     setting % 2 ? 4.0 : -3.0, 0.5 + 0.25 * double(setting % 3));
    };
    const uint32_t glideLengths[] = {1, 2, 3, 700};
    Noise signal(4000);
    std::vector<Section> sections(length);
    for (size_t s = 0; s < length; ++s)
        sections[s].install(design(s, 0));
    uint32_t frames = 0;
    for (size_t done = 0, b = 0; done < signal.left.size(); done += frames, ++b) {
        frames = uint32_t(std::min<size_t>(block, signal.left.size() - done));
        if (gliding && b % 3 == 1)
            for (size_t s = 0; s < length; ++s) {
                if ((s + b) % 3 == 0)
                    continue;
                const Biquads::StateVariableForm start = sections[s].formInUse();
                sections[s].install(design(s, b));
                sections[s].glideFrom(start, glideLengths[(s + b) % 4]);
            }
        run(
            length, [&](size_t s) -> Section& { return sections[s]; }, blockAt(signal, done), frames);
    }
    return signal;
}

} // namespace

// The engine runs the chain of equaliser nodes as one cascade; whichever nodes are bypassed or
// tapped (a tap splits the cascade), three seconds of noise come out as the plain reference gives
// them from the started sections.
TEST(BiquadCascade, TheEnginesCascadeMatchesAPlainReferenceOnNoise) {
    struct Case {
        const char* name;
        std::vector<size_t> bypassed; // indices into the eight
        std::optional<size_t> tapped;
    };
    const Case cases[] = {
        {"all eight", {}, std::nullopt},
        {"two bypassed", {2, 7}, std::nullopt},
        {"a tap in the middle", {0}, 4},
    };
    const size_t frames = size_t(3 * rate);
    const Noise noise(frames);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestRuntime runtime;
        auto device = std::make_shared<ManualDevice>();
        AudioEngine engine(device);
        auto source = std::make_shared<SignalSource>([&](uint64_t n) { return noise.left[n]; },
                                                     [&](uint64_t n) { return noise.right[n]; });
        const EightSections eq(source);
        const auto nodes = eq.nodes();
        for (size_t b : c.bypassed)
            nodes[b]->bypass();
        std::shared_ptr<AmplitudeTap> tap;
        if (c.tapped) {
            tap = std::make_shared<AmplitudeTap>(nodes[*c.tapped]->shared_from_this(), 256);
            tap->start();
        }
        engine.setOutput(eq.lowPass);
        engine.start();
        std::vector<float> left, right;
        for (size_t done = 0; done < frames;) {
            // Blocks of several sizes, one shorter than a glide.
            const auto count = uint32_t(std::min<size_t>(done % 3 ? 4096 : 100, frames - done));
            const auto out = device->pull(count);
            left.insert(left.end(), out.left.begin(), out.left.end());
            right.insert(right.end(), out.right.begin(), out.right.end());
            done += count;
        }
        engine.stop();

        auto expectedLeft = noise.left, expectedRight = noise.right;
        for (AVAudioNode* node : nodes) {
            if (node->isBypassed())
                continue;
            const BiquadCoefficients coefficients = node->cascadeSection()->targetCoefficients();
            // The plain reference: each started section on its own, channel by channel.
            referenceSection(coefficients, expectedLeft);
            referenceSection(coefficients, expectedRight);
        }
        EXPECT_LE(largestDifference(left, expectedLeft), 1e-6);
        EXPECT_LE(largestDifference(right, expectedRight), 1e-6);
        EXPECT_GT(largestDifference(left, noise.left), 0.01) << "the sections did nothing";
    }
}

// Run together, sections give what each of them run in turn gives, sample for sample, also
// across parameter changes that glide and blocks shorter than a glide, for short cascades and long.
TEST(BiquadCascade, SectionsRunTogetherEqualThemRunInTurn) {
    const size_t frames = size_t(3 * rate);
    const Noise noise(frames);
    const BiquadKind kinds[] = {BiquadKind::highPass,  BiquadKind::lowShelf, BiquadKind::peaking,
                                BiquadKind::peaking,   BiquadKind::peaking,  BiquadKind::peaking,
                                BiquadKind::highShelf, BiquadKind::lowPass};
    for (size_t length : {8, 5, 2, 1}) {
        SCOPED_TRACE(length);
        TwinSections twins(kinds, length, 4096);
        auto a = noise, b = noise;
        uint32_t block = 0;
        for (size_t done = 0; done < frames; ++block) {
            const auto count = uint32_t(std::min<size_t>(block % 4 == 1 ? 57 : 4096, frames - done));
            if (block % 5 == 2)
                for (auto* sections : {&twins.together, &twins.inTurn})
                    for (size_t s = 0; s < sections->size(); ++s) {
                        (*sections)[s]->setFrequency(float(200 + 300 * s + 40 * block));
                        (*sections)[s]->setGain(block % 2 ? 1.5f : 0.7f);
                    }
            twins.run(a, b, done, count);
            done += count;
        }
        EXPECT_EQ(largestDifference(a.left, b.left), 0.0);
        EXPECT_EQ(largestDifference(a.right, b.right), 0.0);
    }
}

// A sample that is not a finite number, arriving while the sections glide, spoils the rest of its
// block alike whether the sections run together or in turn, and the blocks after it are alike too.
TEST(BiquadCascade, SectionsRunTogetherSpoilAsThemRunInTurnDo) {
    const BiquadKind kinds[] = {BiquadKind::highPass, BiquadKind::peaking, BiquadKind::lowPass};
    TwinSections twins(kinds, 3, 1024);
    const auto run = [&](Noise& a, Noise& b) {
        twins.run(a, b, 0, uint32_t(a.left.size()));
        EXPECT_EQ(firstDifference(a.left, b.left), -1);
        EXPECT_EQ(firstDifference(a.right, b.right), -1);
    };
    Noise a(1024), b(1024);
    run(a, b);
    for (auto* sections : {&twins.together, &twins.inTurn})
        for (auto& section : *sections)
            section->setFrequency(section->frequency() * 2);
    Noise spoiledA(1024), spoiledB(1024);
    spoiledA.left[10] = spoiledB.left[10] = std::numeric_limits<float>::quiet_NaN();
    run(spoiledA, spoiledB);
    EXPECT_FALSE(std::isfinite(spoiledA.left.back()));
    Noise afterA(1024), afterB(1024);
    run(afterA, afterB);
    EXPECT_TRUE(std::isfinite(afterA.left.back()));
}

// The wavefront that runs the frames after every glide gives what the plain loop, frame by frame
// through every section, gives, to the last bit: for cascades short enough to run in registers and
// longer, longer than the wavefront runs together, on one channel and on two, in blocks of one frame
// and of odd sizes, steady and gliding.
TEST(BiquadCascade, TheWavefrontGivesWhatThePlainLoopGivesBitForBit) {
    using MonoSection = Biquads::Section<double, Biquads::FeedbackOrder::previousOutputFirst>;
    using StereoSection = Biquads::Section<double2, Biquads::FeedbackOrder::previousOutputLast>;
    const auto mono = [](Noise& n, size_t first) { return Biquads::MonoSamples<>{n.left.data() + first}; };
    const auto monoInFull = [](Noise& n, size_t first) {
        return Biquads::MonoSamples<Biquads::HandOn::inFull>{n.left.data() + first};
    };
    const auto stereo = [](Noise& n, size_t first) {
        return DSP::StereoSamples{n.left.data() + first, n.right.data() + first};
    };
    const auto plain = [](auto&&... arguments) { Biquads::runCascadeFrameByFrame(arguments...); };
    const auto wavefront = [](auto&&... arguments) { Biquads::runCascade(arguments...); };
    const Noise input(4000);
    for (size_t length : {1, 2, 3, 5, 6, 8, 16, 17})
        for (uint32_t block : {1, 2, 3, 57, 255, 256, 257, 1001})
            for (bool gliding : {false, true}) {
                SCOPED_TRACE(std::to_string(length) + " sections, blocks of " + std::to_string(block) +
                             (gliding ? ", gliding" : ", steady"));
                const Noise monoPlain = cascadeOverNoise<MonoSection>(length, block, gliding, mono, plain);
                const Noise monoWavefront =
                    cascadeOverNoise<MonoSection>(length, block, gliding, mono, wavefront);
                EXPECT_EQ(firstDifference(monoPlain.left, monoWavefront.left), -1) << "one channel";
                const Noise inFullPlain =
                    cascadeOverNoise<MonoSection>(length, block, gliding, monoInFull, plain);
                const Noise inFullWavefront =
                    cascadeOverNoise<MonoSection>(length, block, gliding, monoInFull, wavefront);
                EXPECT_EQ(firstDifference(inFullPlain.left, inFullWavefront.left), -1) << "handed on in full";
                if (length > 1) {
                    EXPECT_NE(firstDifference(inFullPlain.left, monoPlain.left), -1)
                        << "the hand-on did nothing";
                }
                const Noise stereoPlain =
                    cascadeOverNoise<StereoSection>(length, block, gliding, stereo, plain);
                const Noise stereoWavefront =
                    cascadeOverNoise<StereoSection>(length, block, gliding, stereo, wavefront);
                EXPECT_EQ(firstDifference(stereoPlain.left, stereoWavefront.left), -1) << "left";
                EXPECT_EQ(firstDifference(stereoPlain.right, stereoWavefront.right), -1) << "right";
                EXPECT_GT(largestDifference(stereoPlain.right, input.right), 0.01)
                    << "the sections did nothing";
            }
}
