#include "TimingTestRig.h"

#include "OVBasePackage/Plot/NodeOutputPlot.h"

#include "Foundation/NotificationCenter.h"
#include "UIKit/Drawing/RenderToPNG.h"
#include "UIKit/Views/UIWindow.h"
#include "support/ScreenshotFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace OVBasePackage;
using namespace UIKit;

namespace {

// The ramp's left channel as the plot receives it, frames [from, to).
std::vector<float> leftRamp(int64_t from, int64_t to) {
    std::vector<float> samples;
    for (int64_t n = from; n < to; ++n)
        samples.push_back(float(TimingTestRig::leftRamp(n)) / 32768.0f);
    return samples;
}

// A node whose output is two tones, for a plot worth looking at.
class Tones final : public AudioGraph::AVAudioNode {
public:
    void render(AudioGraph::RenderCycle& cycle, const AudioGraph::StereoBlock*, size_t,
                AudioGraph::StereoBlock& output) override {
        for (uint32_t i = 0; i < output.frames; ++i) {
            const double t = double(cycle.sampleTime + i) / TimingTestRig::rate;
            output.left[i] = output.right[i] =
                float(0.55 * std::sin(2 * M_PI * 110 * t) + 0.25 * std::sin(2 * M_PI * 770 * t));
        }
    }
};

} // namespace

TEST(NodeOutputPlot, DrawsTheFirstChannelOfTheLatestBufferOnTheMainQueue) {
    TimingTestRig rig;
    auto plot = std::make_shared<NodeOutputPlot>(rig.player, CGRect{0, 0, 320, 120});
    EXPECT_TRUE(plot->isConnected());
    EXPECT_EQ(plot->bufferSize(), 1024u);
    EXPECT_EQ(plot->plotType(), WaveformKit::WaveformPlotType::buffer);
    EXPECT_TRUE(plot->shouldCenterYAxis());
    EXPECT_EQ(plot->backgroundColor(), UIColor::whiteColor());
    EXPECT_EQ(rig.player->taps().size(), 1u);

    rig.play(4096);
    EXPECT_TRUE(plot->points().empty()) << "drawn on the main queue, not on the tap's";
    TestSupport::runUntilIdle();
    EXPECT_EQ(plot->points(), leftRamp(3072, 4096));

    auto small = std::make_shared<NodeOutputPlot>(rig.player, CGRect{0, 0, 100, 40}, 300);
    rig.play(1024);
    TestSupport::runUntilIdle();
    EXPECT_EQ(small->points().size(), 300u);
    EXPECT_EQ(small->points(), leftRamp(4096 + 600, 4096 + 900));
}

TEST(NodeOutputPlot, APlotWithoutANodeDrawsNothingUntilItIsGivenOne) {
    TimingTestRig rig;
    auto plot = std::make_shared<NodeOutputPlot>();
    EXPECT_TRUE(plot->isConnected());
    EXPECT_FALSE(plot->isNotConnected());
    rig.play(2048);
    TestSupport::runUntilIdle();
    EXPECT_TRUE(plot->points().empty());
    EXPECT_TRUE(rig.player->taps().empty());

    plot->setNode(rig.player);
    EXPECT_TRUE(rig.logged("The tapped node isn't attached to the engine"));
    EXPECT_TRUE(plot->isConnected());
    EXPECT_EQ(rig.player->taps().size(), 1u);
    rig.play(1024);
    TestSupport::runUntilIdle();
    EXPECT_EQ(plot->points(), leftRamp(2048, 3072));
}

TEST(NodeOutputPlot, ConnectionNotificationsPutTheTapBackAndAGonePlotLeavesNone) {
    TimingTestRig rig;
    auto plot = std::make_shared<NodeOutputPlot>(rig.player, CGRect{0, 0, 320, 120});
    for (const char* name : {"IAAConnected", "IAADisconnected"}) {
        const auto before = rig.player->taps();
        Foundation::NotificationCenter::defaultCenter().post(name);
        const auto after = rig.player->taps();
        ASSERT_EQ(after.size(), 1u) << name;
        EXPECT_NE(after.front(), before.front()) << name << ": taken off and put back";
    }
    plot->pause();
    EXPECT_TRUE(plot->isNotConnected());
    EXPECT_TRUE(rig.player->taps().empty());
    plot->resume();
    EXPECT_EQ(rig.player->taps().size(), 1u);
    EXPECT_FALSE(rig.logged("The tapped node isn't attached to the engine")) << "the player is in the engine";

    rig.play(2048);
    plot.reset(); // deliveries queued for a plot that is gone draw nothing
    TestSupport::runUntilIdle();
    EXPECT_TRUE(rig.logged("Unable to create strong reference to self"));
    EXPECT_TRUE(rig.player->taps().empty());
}

TEST(NodeOutputPlot, Screenshot) {
    TimingTestRig rig;
    auto tones = std::make_shared<Tones>();
    rig.engine->setOutput(tones);
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 360, 160});
    auto root = std::make_shared<UIView>();
    root->setBackgroundColor(UIColor::hex(0xE6E9EF));
    window->setRootView(root);
    auto plot = std::make_shared<NodeOutputPlot>(tones, CGRect{20, 20, 320, 120});
    plot->layer().setCornerRadius(8);
    plot->setClipsToBounds(true);
    root->addSubview(plot);
    rig.play(8192);
    TestSupport::runUntilIdle();
    ASSERT_EQ(plot->points().size(), 1024u);
    EXPECT_TRUE(renderToPNG(*window, TestSupport::screenshotFolder() / "node-output-plot.png", 2));
}
