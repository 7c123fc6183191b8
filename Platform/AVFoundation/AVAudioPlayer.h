#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <memory>

namespace AVFoundation {

// The system audio player as the engine uses it: opened on a file only to learn its format and
// duration (and, by opening at all, that the file can be played). It plays nothing.
class AVAudioPlayer {
public:
    // Nothing (with the error filled in) when the file cannot be read.
    static std::unique_ptr<AVAudioPlayer> contentsOf(const Foundation::URL& url, AVError* error = nullptr);

    const Foundation::URL& url() const { return url_; }
    // The file's own format (rate and channel count).
    const AVAudioFormat& format() const { return format_; }
    double sampleRate() const { return format_.sampleRate; }
    double duration() const { return duration_; }

private:
    AVAudioPlayer(Foundation::URL url, AVAudioFormat format, double duration)
        : url_(std::move(url)), format_(format), duration_(duration) {}

    Foundation::URL url_;
    AVAudioFormat format_;
    double duration_;
};

} // namespace AVFoundation
