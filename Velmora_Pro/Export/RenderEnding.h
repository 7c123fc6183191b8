#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "AVFoundation/AVAudioPCMBuffer.h"

#include <vector>

// How long an export renders past the music and how it ends. A dry chain renders the drawn extra
// time. With a reverb or a delay on, the render goes on until their tail has decayed below
// −60 dBFS, for at most what the effects' own decay needs and never past a minute; it ends where
// the tail is gone. Either way no export ends on a jump: the last milliseconds fade out unless they
// are silent already, and a tail still sounding where the render stops (an echo that never dies
// away, cut at a minute) fades out over its last seconds.
namespace VelmoraPro {

// The longest a tail is rendered past the music, however slowly it decays.
inline constexpr double longestTail = 60.0;
// The fade over an export's last frames.
inline constexpr double endFadeTime = 0.01;
// The fade over the end of a tail that the render cuts while it still sounds.
inline constexpr double cutTailFadeTime = 3.0;

struct RenderLength {
    double rendered; // seconds rendered
    double kept;     // seconds kept whatever the tail does
    bool endsWhereQuiet;
};

// For `duration` seconds of music, the drawn `extraTime` and the effects' `tailTime` (0 when dry).
RenderLength renderLength(double duration, double extraTime, double tailTime);

// The render's file as the render writes it, ending it as `length` asks before what it is handed
// reaches `file`: frames the end may still fade or cut are held back, everything else goes on at
// once. close() writes the end into `file`, which stays open.
class EndingRenderFile final : public AVFoundation::AVAudioFile {
public:
    EndingRenderFile(AVFoundation::AVAudioFile& file, const RenderLength& length);

    AVFoundation::AVAudioFormat fileFormat() const override { return file_.fileFormat(); }
    AVFoundation::AVAudioFormat processingFormat() const override { return file_.processingFormat(); }
    AVFoundation::AVAudioFramePosition length() const override { return received_; }
    AVFoundation::AVAudioFramePosition framePosition() const override { return received_; }
    void setFramePosition(AVFoundation::AVAudioFramePosition) override {}
    bool read(AVFoundation::AVAudioPCMBuffer& buffer, AVFoundation::AVAudioFrameCount,
              AVFoundation::AVError* error) override;
    bool write(const AVFoundation::AVAudioPCMBuffer& buffer, AVFoundation::AVError* error = nullptr) override;
    bool close(AVFoundation::AVError* error = nullptr) override;

private:
    // Hands the first `frames` held frames on to the file.
    bool release(int64_t frames, AVFoundation::AVError* error);

    AVFoundation::AVAudioFile& file_;
    AVFoundation::AVAudioFormat format_;
    int64_t keptFrames_;
    int64_t fadeFrames_;
    int64_t cutTailFadeFrames_;
    bool endsWhereQuiet_;
    AVFoundation::AVAudioPCMBuffer releasedBlock_;
    std::vector<std::vector<float>> held_; // per channel, from frame released_ on
    int64_t received_ = 0;
    int64_t released_ = 0;
    int64_t loudEnd_ = 0; // just after the last frame at or above −60 dBFS
    bool closed_ = false;
};

} // namespace VelmoraPro
