#pragma once

#include "AVFoundation/AVAssetExportSession.h"
#include "Foundation/Error.h"
#include "Foundation/Timer.h"
#include "Foundation/URL.h"
#include "UIKit/Drawing/UIImage.h"
#include "Velmora_Pro/VideoMaker/Animation.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace VelmoraPro {

// Makes a video of one still picture and one audio file: a silent H.264 video of the picture as
// long as the audio, joined with the audio and exported with the picture layer (and any enabled
// animations) drawn over every frame, as "Velmora.m4v" in Documents. An earlier video there stays
// until the new one is complete; the silent video lives in the temporary folder for the run only.
//
// The maker is held by a shared_ptr and serves one run at a time. Every run ends with exactly
// one call of its completion on the main queue, after the idle timer is given back: (true, the
// video's URL, nothing) when the video was made, else (false, nothing, what went wrong); the
// error is absent only when the maker was let go before the run began.
class VideoMaker : public std::enable_shared_from_this<VideoMaker> {
public:
    using Completion = std::function<void(bool success, std::optional<Foundation::URL> url,
                                          std::optional<Foundation::Error> error)>;

    // The maker the export flow uses; made on first use (main thread).
    static const std::shared_ptr<VideoMaker>& shared();

    static constexpr const char* kSilentVideoName = "velmora_temp_mute_video.m4v";
    static constexpr const char* kVideoName = "Velmora.m4v";

    // Prepares the picture on the calling thread (the main thread) and makes the video on a queue
    // of its own.
    void generateVideo(const UIKit::UIImage& image, const Foundation::URL& audioURL,
                       const std::vector<std::shared_ptr<Animation>>& animations, Completion completion);

    // Receives the run's progress, rising from 0 to 1, on the main queue; read at each report.
    std::function<void(double)> progressHandler = [](double) {};
    // The repeating progress timer of the export stage (main thread only).
    std::shared_ptr<Foundation::Timer> exportSessionTimer;
    // The export session of the run under way, from its last stage until the run ends.
    std::shared_ptr<AVFoundation::AVAssetExportSession> audioExportSession() const;

    // Whether a run is under way: from generateVideo until its end is decided.
    bool isMaking() const;
    // Stops the run under way at its next step (an export in progress ends cancelled), with nothing
    // of it left on disk and an earlier video as it was; its completion is still posted,
    // unsuccessful. Main thread.
    void cancel();
    // Cancels the run under way and returns once it has ended. Main thread, at the application's
    // exit.
    void cancelAndWait();
    // While a hold is kept, a run whose video is complete keeps it under its hidden name and
    // waits: an earlier video stays as it is until the last hold is let go (the returned pointer's
    // last copy destroyed), which puts the new one in its place, or until the run is cancelled,
    // which removes it. Main thread (the question whether to quit).
    std::shared_ptr<void> holdFinishedVideo();

private:
    struct Run;
    friend struct Run;
    void setAudioExportSession(std::shared_ptr<AVFoundation::AVAssetExportSession> session);

    mutable std::mutex sessionMutex_;
    std::shared_ptr<AVFoundation::AVAssetExportSession> audioExportSession_;
    mutable std::mutex runsMutex_;
    std::condition_variable runEnded_;
    int runs_ = 0;
    std::atomic<bool> cancelled_{false};
    // The hold, and the end of a run that waits for it to be let go: called with whether the video
    // may be put in place.
    void letGoFinishedVideo();
    std::mutex holdMutex_;
    int holds_ = 0;
    std::function<void(bool)> waitingFinish_;
};

} // namespace VelmoraPro
