#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/URL.h"
#include "WaveformKit/WaveformData.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace Foundation {
class DispatchQueue;
}

namespace WaveformKit {

// An audio file opened for waveform display: its client format (32-bit float at the file's rate
// and channel count), its length, and waveform points read on a queue of the file's own.
class WaveformAudioFile : public std::enable_shared_from_this<WaveformAudioFile> {
public:
    using Completion = std::function<void(const WaveformData&)>;

    // Nothing (with the error filled in) when the file cannot be read.
    static std::shared_ptr<WaveformAudioFile> open(const Foundation::URL& url,
                                                   AVFoundation::AVError* error = nullptr);
    ~WaveformAudioFile();

    const Foundation::URL& url() const { return url_; }
    AVFoundation::AVAudioFormat clientFormat() const { return clientFormat_; }
    int64_t totalFrames() const { return totalFrames_; }
    double duration() const;

    // Reads `pointCount` points per channel on the file's queue and calls `completion` on the main
    // queue. Requests run one after another, in order. After cancel() no completion is called.
    void getWaveformData(uint32_t pointCount, Completion completion);
    void cancel();
    bool isCancelled() const { return cancelled_.load(); }

private:
    WaveformAudioFile(Foundation::URL url, std::unique_ptr<AVFoundation::AVAudioFile> reader);

    Foundation::URL url_;
    AVFoundation::AVAudioFormat clientFormat_;
    int64_t totalFrames_;
    std::unique_ptr<AVFoundation::AVAudioFile> reader_; // used on the queue only
    std::unique_ptr<Foundation::DispatchQueue> queue_;
    std::atomic<bool> cancelled_{false};
};

} // namespace WaveformKit
