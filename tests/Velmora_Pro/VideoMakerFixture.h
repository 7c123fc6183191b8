#pragma once

// The video maker's tests: pictures and sounds made here, the maker run to its end on the test's
// main queue, and the outside judges' (ffprobe, ffmpeg) word on the videos.

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/DispatchQueue.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Drawing/UIGraphicsImageRenderer.h"
#include "UIKit/Drawing/UIImage.h"
#include "Velmora_Pro/VideoMaker/VideoMaker.h"
#include "support/ExternalTools.h"
#include "support/ScratchFolder.h"
#include "support/TestRuntime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace VideoMakerTesting {

using TestSupport::runCommand;
using TestSupport::probe;
using TestSupport::shellQuoted;

// A picture with detail everywhere: colour gradients and a few shapes, `width` × `height` pixels.
inline UIKit::UIImage drawPicture(double width, double height) {
    UIKit::UIGraphicsImageRenderer renderer({width, height}, 1, true);
    return renderer.image([&](UIKit::CGContext& context) {
        context.drawLinearGradient(
            {{UIKit::UIColor(0.9, 0.2, 0.1, 1), 0}, {UIKit::UIColor(0.1, 0.3, 0.9, 1), 1}}, {0, 0},
            {width, height});
        context.setFillColor(UIKit::UIColor(1, 0.9, 0.2, 1));
        context.fillEllipse({width * 0.1, height * 0.15, width * 0.35, height * 0.4});
        context.setFillColor(UIKit::UIColor(0.1, 0.8, 0.3, 1));
        context.fill({width * 0.55, height * 0.5, width * 0.3, height * 0.35});
    });
}

// A stereo 44.1 kHz WAV of `frames` frames: a 440 Hz tone with a little noise.
inline bool writeSound(const std::filesystem::path& path, uint32_t frames) {
    using namespace AVFoundation;
    const AVAudioSettings settings{{AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
                                   {AVSampleRateKey, 44100.0},
                                   {AVNumberOfChannelsKey, int64_t(2)},
                                   {AVLinearPCMBitDepthKey, int64_t(16)}};
    auto file = AVAudioFile::forWriting(Foundation::URL::fileURL(path.string()), settings);
    if (!file)
        return false;
    AVAudioPCMBuffer buffer(file->processingFormat(), frames);
    uint32_t noise = 7;
    for (uint32_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double white = double(noise >> 8) / double(1 << 24) * 2 - 1;
        buffer.channelData(0)[i] = float(0.3 * std::sin(2 * M_PI * 440 * i / 44100.0) + 0.02 * white);
        buffer.channelData(1)[i] = float(0.25 * std::sin(2 * M_PI * 660 * i / 44100.0) + 0.02 * white);
    }
    buffer.setFrameLength(frames);
    return file->write(buffer) && file->close();
}

struct Outcome {
    int calls = 0;
    bool onMainThread = true;
    bool success = false;
    std::optional<Foundation::URL> url;
    std::optional<Foundation::Error> error;
    bool idleTimerDisabledAtCompletion = true;
    std::vector<double> progress;
};

// Starts a run; `whileRunning` (if any) runs on the main thread once the run has started, before
// the main queue is pumped to the end.
inline Outcome makeVideo(const std::shared_ptr<VelmoraPro::VideoMaker>& maker, const UIKit::UIImage& picture,
                         const std::filesystem::path& sound,
                         const std::vector<std::shared_ptr<VelmoraPro::Animation>>& animations = {},
                         const std::function<void()>& whileRunning = nullptr) {
    Outcome outcome;
    const auto mainThread = std::this_thread::get_id();
    maker->progressHandler = [&outcome](double p) { outcome.progress.push_back(p); };
    maker->generateVideo(picture, Foundation::URL::fileURL(sound.string()), animations,
                         [&outcome, mainThread](bool success, std::optional<Foundation::URL> url,
                                                std::optional<Foundation::Error> error) {
                             ++outcome.calls;
                             outcome.onMainThread =
                                 outcome.onMainThread && std::this_thread::get_id() == mainThread;
                             outcome.success = success;
                             outcome.url = url;
                             outcome.error = error;
                             outcome.idleTimerDisabledAtCompletion =
                                 UIKit::UIApplication::shared().isIdleTimerDisabled();
                         });
    if (whileRunning)
        whileRunning();
    TestSupport::runUntilIdle();
    maker->progressHandler = [](double) {};
    return outcome;
}

inline double number(const std::string& text) {
    try {
        return std::stod(text);
    } catch (...) {
        return NAN;
    }
}

// The integrated loudness (LUFS) ffmpeg's ebur128 measures for the file's audio.
inline double integratedLoudness(const std::filesystem::path& file) {
    const auto result = runCommand("ffmpeg -nostats -v info -i " + shellQuoted(file) +
                                   " -map a:0 -af ebur128 -f null - 2>&1");
    const auto summary = result.output.rfind("Integrated loudness:");
    if (summary == std::string::npos)
        return NAN;
    const auto at = result.output.find("I:", summary);
    return at == std::string::npos ? NAN : number(result.output.substr(at + 2));
}

// Every frame of the video's first video stream as 8-bit grey pixels, in order.
inline std::vector<std::vector<uint8_t>> greyFrames(const std::filesystem::path& file, int width,
                                                    int height) {
    const auto result =
        runCommand("ffmpeg -v error -i " + shellQuoted(file) + " -map v:0 -f rawvideo -pix_fmt gray -");
    std::vector<std::vector<uint8_t>> frames;
    const size_t size = size_t(width) * size_t(height);
    for (size_t at = 0; at + size <= result.output.size(); at += size)
        frames.emplace_back(result.output.begin() + long(at), result.output.begin() + long(at + size));
    return frames;
}

} // namespace VideoMakerTesting
