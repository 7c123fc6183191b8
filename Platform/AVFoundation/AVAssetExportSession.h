#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVAudioMix.h"
#include "AVFoundation/AVFileTypes.h"
#include "AVFoundation/AVVideoComposition.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace AVFoundation {

// AAC in an M4A file (its index first); the asset's audio only.
inline constexpr const char* AVAssetExportPresetAppleM4A = "AVAssetExportPresetAppleM4A";
// H.264 4:2:0 with AAC in an MP4 movie ("M4V " brand for the M4V type, even frame sizes).
inline constexpr const char* AVAssetExportPresetHighestQuality = "AVAssetExportPresetHighestQuality";

enum class AVAssetExportSessionStatus { unknown, waiting, exporting, completed, failed, cancelled };

// Writes an asset (a file or a composition) to a new file with a preset. Set the output and the
// optional mix and video composition, then export once; the handler runs on a background queue
// when the export has ended, whatever the outcome. Status, error and progress may be read from
// any thread meanwhile.
class AVAssetExportSession : public std::enable_shared_from_this<AVAssetExportSession> {
public:
    // Nothing for an unknown preset, or an asset without the media the preset needs (audio for
    // M4A; audio or video for a movie).
    static std::shared_ptr<AVAssetExportSession> exportSession(std::shared_ptr<AVAsset> asset,
                                                               const std::string& presetName);

    void setOutputURL(const Foundation::URL& url);
    void setOutputFileType(const std::string& fileType);
    void setShouldOptimizeForNetworkUse(bool optimize);
    void setAudioMix(std::shared_ptr<AVMutableAudioMix> mix);
    void setVideoComposition(std::shared_ptr<AVMutableVideoComposition> composition);

    // Starts the export on a background queue. A second call does nothing.
    void exportAsynchronously(std::function<void()> handler);
    // Stops a running (or not yet started) export: it ends as cancelled, leaving no output.
    void cancelExport();

    AVAssetExportSessionStatus status() const { return status_.load(); }
    std::optional<AVError> error() const;
    // 0 … 1.
    float progress() const { return progress_.load(); }
    const std::string& presetName() const { return preset_; }

private:
    struct Settings {
        std::optional<Foundation::URL> outputURL;
        std::string fileType;
        bool optimizeForNetworkUse = false;
        std::shared_ptr<AVMutableAudioMix> audioMix;
        std::shared_ptr<AVMutableVideoComposition> videoComposition;
    };
    AVAssetExportSession(std::shared_ptr<AVAsset> asset, std::string preset)
        : asset_(std::move(asset)), preset_(std::move(preset)) {}
    void run(const Settings& settings);
    bool writeAudioFile(const Settings& settings, const std::string& path, AVError& error);
    bool writeMovie(const Settings& settings, const std::string& path, AVError& error);
    bool cancelled() const { return cancelRequested_.load(); }

    std::shared_ptr<AVAsset> asset_;
    std::string preset_;
    mutable std::mutex mutex_; // guards settings_, error_ and started_
    Settings settings_;
    std::optional<AVError> error_;
    bool started_ = false;
    std::atomic<AVAssetExportSessionStatus> status_{AVAssetExportSessionStatus::unknown};
    std::atomic<float> progress_{0};
    std::atomic<bool> cancelRequested_{false};
};

} // namespace AVFoundation
