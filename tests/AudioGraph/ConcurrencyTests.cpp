/*
 * Renders a small graph on one thread while the test thread changes gains, volume, bypass, inputs
 * and taps, to expose data races and non-finite output. The two threads share the nodes and two
 * atomics: cycles tells the writer how much has been rendered, and done tells the renderer to
 * finish.
 */
#include "AudioGraph/AmplitudeTap.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/Fader.h"
#include "AudioGraph/ManualDevice.h"
#include "AudioGraph/Mixer.h"
#include "TestNodes.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace AudioGraph;

// Run under ThreadSanitizer by scripts/test --tsan: one thread renders while another writes
// parameters, switches bypass and changes the mixer's inputs and taps.
TEST(GraphConcurrency, RendersWhileAnotherThreadChangesParametersAndInputs) {
    TestSupport::TestRuntime runtime;
    auto device = std::make_shared<ManualDevice>();
    AudioEngine engine(device);
    auto source = std::make_shared<SignalSource>(sine(440), sine(440));
    auto fader = std::make_shared<Fader>(source, 1.0f);
    auto second = std::make_shared<Fader>(std::make_shared<SignalSource>(0.1f), 0.5f);
    auto mixer = std::make_shared<Mixer>(std::vector<AVAudioNode::Pointer>{fader});
    engine.setOutput(mixer);
    engine.start();

    std::atomic<bool> done{false};
    std::atomic<int> cycles{0};
    std::thread renderer([&] {
        while (!done) {
            auto out = device->pull(256);
            for (float sample : out.left)
                ASSERT_TRUE(std::isfinite(sample));
            cycles.fetch_add(1);
        }
    });
    // Runs until both limits are met, so a slow renderer still gets 100 blocks alongside the
    // changes.
    for (int i = 0; i < 300 || cycles < 100; ++i) {
        fader->setLeftGain(float(i % 10) / 10.0f);
        fader->setRightGain(float(i % 7) / 7.0f);
        mixer->setVolume(i % 2 ? 0.5f : 1.0f);
        if (i % 3 == 0)
            fader->bypass();
        else
            fader->start();
        // The first pass removes an input that was not added yet, so that case is covered as well.
        if (i % 2)
            mixer->addInput(second);
        else
            mixer->removeInput(second);
        if (i % 50 == 0) {
            auto tap = std::make_shared<AmplitudeTap>(fader, 64);
            tap->start();
            (void)tap->leftAmplitude();
            tap->stop();
        }
    }
    done = true;
    // The thread uses locals by reference and must be joined before they, and the thread object,
    // are destroyed.
    renderer.join();
    EXPECT_GE(cycles.load(), 100);
}
