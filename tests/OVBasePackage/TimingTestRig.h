#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/AudioEngine.h"
#include "AudioGraph/AudioPlayer.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/ManualDevice.h"
#include "Foundation/Log.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A player of a known stereo ramp in an engine whose cycles the test pulls, with the clock moving
// as far as the pulled frames last. Frame n of the ramp holds n − 32768 (left) and 32767 − n
// (right) in 16-bit steps, so every frame of a 16-bit copy can be told apart.
struct TimingTestRig {
    static constexpr double rate = 44100;
    static constexpr int64_t rampFrames = 44100;
    static constexpr uint32_t cycleFrames = 256;

    TestSupport::TestRuntime runtime;
    TestSupport::ScratchFolder folder;
    std::shared_ptr<AudioGraph::ManualDevice> device = std::make_shared<AudioGraph::ManualDevice>();
    std::shared_ptr<AudioGraph::AudioPlayer> player = std::make_shared<AudioGraph::AudioPlayer>();
    std::unique_ptr<AudioGraph::AudioEngine> engine;
    std::mutex logMutex;
    std::vector<std::string> log;

    explicit TimingTestRig(bool inlineBackgroundWork = true) : runtime(inlineBackgroundWork) {
        AudioGraph::AudioSettings::setSampleRate(rate);
        Foundation::setLogSink([this](const std::string& line) {
            std::lock_guard lock(logMutex);
            log.push_back(line);
        });
        engine = std::make_unique<AudioGraph::AudioEngine>(device);
        engine->setOutput(player);
        writeRamp(folder / "ramp.wav");
        player->load(Foundation::URL::fileURL((folder / "ramp.wav").string()));
        engine->start();
        player->play(0); // the ramp's frame n is the engine's sample n
    }
    ~TimingTestRig() {
        engine.reset();
        Foundation::setLogSink(nullptr);
    }

    static int16_t leftRamp(int64_t frame) { return frame < rampFrames ? int16_t(frame - 32768) : 0; }
    static int16_t rightRamp(int64_t frame) { return frame < rampFrames ? int16_t(32767 - frame) : 0; }

    static void writeRamp(const std::filesystem::path& path) {
        using namespace AVFoundation;
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()),
                                            AVAudioSettings{{AVSampleRateKey, rate},
                                                            {AVNumberOfChannelsKey, int64_t(2)},
                                                            {AVLinearPCMBitDepthKey, int64_t(32)},
                                                            {AVLinearPCMIsFloatKey, true}});
        AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, 2), AVAudioFrameCount(rampFrames));
        for (int64_t n = 0; n < rampFrames; ++n) {
            buffer.channelData(0)[n] = float(leftRamp(n)) / 32768.0f;
            buffer.channelData(1)[n] = float(rightRamp(n)) / 32768.0f;
        }
        buffer.setFrameLength(AVAudioFrameCount(rampFrames));
        file->write(buffer);
        file->close();
    }

    // Pulls `frames` in cycles of 256 frames.
    void play(int64_t frames) {
        for (int64_t done = 0; done < frames; done += cycleFrames) {
            device->pull(cycleFrames);
            runtime.clock().advanceBy(cycleFrames / rate);
        }
    }

    bool logged(const std::string& text) {
        std::lock_guard lock(logMutex);
        for (const auto& line : log)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The frames of a 16-bit stereo file as sox reads them: left and right interleaved.
    static std::vector<int16_t> soxSamples(const std::filesystem::path& file) {
        const auto result = TestSupport::runCommand("sox " + TestSupport::shellQuoted(file) +
                                                    " -t raw -e signed-integer -b 16 -L -");
        std::vector<int16_t> samples(result.output.size() / 2);
        std::memcpy(samples.data(), result.output.data(), samples.size() * 2);
        return samples;
    }
    // The ramp's frames [from, to), interleaved.
    static std::vector<int16_t> rampSamples(int64_t from, int64_t to) {
        std::vector<int16_t> samples;
        for (int64_t n = from; n < to; ++n) {
            samples.push_back(leftRamp(n));
            samples.push_back(rightRamp(n));
        }
        return samples;
    }
};
