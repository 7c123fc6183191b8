#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVAudioSession.h"
#include "AudioGraph/AudioSettings.h"
#include "AudioGraph/ManualDevice.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Engine/OVAudioEngine.h"
#include "OVBasePackage/EngineInternals.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <cmath>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

// Everything an engine test runs on: the manual clock, a scratch home, the manual device, a fresh
// audio session and a captured log.
struct EngineTestRig {
    TestSupport::TestRuntime runtime{true};
    TestSupport::ScratchFolder folder;
    AVFoundation::AVAudioSession& session = AVFoundation::AVAudioSession::sharedInstance();
    std::vector<std::string> log;

    EngineTestRig() {
        AudioGraph::AudioSettings::setSampleRate(44100);
        AudioGraph::AudioEngine::setDeviceFactory(
            [] { return std::make_shared<AudioGraph::ManualDevice>(); });
        session.reset();
        Foundation::setLogSink([this](const std::string& line) { log.push_back(line); });
    }
    ~EngineTestRig() {
        Foundation::setLogSink(nullptr);
        session.reset();
        AudioGraph::AudioEngine::setDeviceFactory(nullptr);
        AudioGraph::AudioSettings::setSampleRate(44100);
    }

    bool logged(const std::string& text) const {
        return std::find_if(log.begin(), log.end(),
                            [&](const auto& l) { return l.find(text) != std::string::npos; }) != log.end();
    }

    // A stereo sine file of `seconds` at `rate`.
    Foundation::URL writeTone(const std::string& name, double seconds, double rate = 44100) {
        using namespace AVFoundation;
        const auto path = folder / name;
        AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                 {AVSampleRateKey, rate},
                                 {AVNumberOfChannelsKey, int64_t(2)},
                                 {AVLinearPCMBitDepthKey, int64_t(16)}};
        auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
        const auto frames = AVAudioFrameCount(std::llround(seconds * rate));
        AVAudioPCMBuffer buffer(AVAudioFormat::standard(rate, 2), frames);
        for (uint32_t n = 0; n < frames; ++n)
            buffer.channelData(0)[n] = buffer.channelData(1)[n] =
                float(0.5 * std::sin(2 * M_PI * 440 * n / rate));
        buffer.setFrameLength(frames);
        file->write(buffer);
        file->close();
        return Foundation::URL::fileURL(path.string());
    }

    static AudioGraph::ManualDevice& device(OVBasePackage::OVAudioEngine& engine) {
        return static_cast<AudioGraph::ManualDevice&>(*EngineInternals::engine(engine)->device());
    }
    static void pull(OVBasePackage::OVAudioEngine& engine, double seconds) {
        for (int64_t left = std::llround(seconds * 44100); left > 0; left -= 512)
            device(engine).pull(uint32_t(std::min<int64_t>(512, left)));
        TestSupport::runUntilIdle();
    }
};
