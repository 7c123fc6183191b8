#pragma once

#include "Foundation/URL.h"
#include "MasteringModel/Presets/Filter.h"
#include "OVBasePackage/Engine/ExportSession.h"
#include "OVBasePackage/Presets/OVPreset.h"
#include "Velmora_Pro/Engine/EffectSettings.h"
#include "Velmora_Pro/MainScreen/AutomaticGain.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {
enum class BandField;
} // namespace OVBasePackage
namespace WaveformKit {
class WaveformAudioFile;
struct WaveformData;
} // namespace WaveformKit

namespace VelmoraPro {

class VLAudioEngine;

// The recording the application works on, apart from any screen: the selected file and the one
// whose player was built last, its automatic gains and drawn waveform points, the filter sets (the
// custom bands and the genre presets), which one is active and at which intensity, the export under
// way and a file handed over meanwhile, and the engine that plays it, which the session alone owns.
// Everything here runs on the main thread; the waveform points are read on the file's own queue.
class RecordingSession : public std::enable_shared_from_this<RecordingSession> {
public:
    // A gain per channel.
    struct ChannelGains {
        float left = 1.0f, right = 1.0f;
    };
    // Why a file was not selected: the title and reason of the alert that says so.
    struct Refusal {
        std::string title, reason;
    };
    // How building the player for the selected file went.
    enum class PlayerSetup { built, cancelled, notLoaded, notConstructed };

    explicit RecordingSession(std::shared_ptr<VLAudioEngine> engine);
    ~RecordingSession();
    RecordingSession(const RecordingSession&) = delete;
    RecordingSession& operator=(const RecordingSession&) = delete;

    VLAudioEngine& engine() const { return *engine_; }
    const std::shared_ptr<VLAudioEngine>& sharedEngine() const { return engine_; }

    // The file worked on; none in the no-file state.
    const std::optional<Foundation::URL>& selectedFile() const { return selectedFile_; }
    // Selects `url`, or no file. A file must be audio the system's player accepts and must be
    // copied into the work folder, else it is refused and nothing changes (with no file selected,
    // a work copy that could not be read goes). Selecting begins a new load, even of the same
    // file; no file also drops the gains and the waveform points.
    std::optional<Refusal> select(std::optional<Foundation::URL> url);
    // The work copy an earlier run left to reopen.
    static std::optional<Foundation::URL> lastWorkFile();
    static void clearWorkFolder();

    // Counts loads, so a step of an older load that is still queued knows to do nothing.
    uint64_t loadGeneration() const { return loadGeneration_; }
    // Stops the steps of the load under way; the next file selected loads again.
    void cancelLoading() { loadingCancelled_ = true; }
    bool loadingCancelled() const { return loadingCancelled_; }

    // Reads the selected file's points for the automatic gain and then for the drawn waveform;
    // `completed` runs on the main queue when both are in, unless the load was cancelled or
    // overtaken by another.
    void analyse(std::function<void()> completed);
    // The gains that bring the file to the automatic gain's level, and the most the gain slider
    // gives per channel.
    ChannelGains optimalGains() const { return optimalGains_; }
    ChannelGains maximumGains() const { return maximumGains_; }
    // The drawn waveform's points (the first channel's), normalised to the automatic gain's level.
    const std::vector<float>& leftWaveform() const { return leftWaveform_; }
    // Sets the engine's pre-gain to the optimal gains; false when the engine refuses.
    bool applyOptimalGains() const;

    // The output gains at the gain slider's position `position`.
    ChannelGains outputGains(float position) const;
    // Sets the engine's output gain to those at `position` and stores the position for the next
    // launch; false when the engine refuses.
    bool setOutputGain(float position) const;
    // The output gains the user chose last, kept while the bypass shows unity gain, and the
    // slider's position for them.
    void keepOutputGains(float position) { keptOutputGains_ = outputGains(position); }
    ChannelGains keptOutputGains() const { return keptOutputGains_; }

    // Builds the engine's player for the selected file. Once built, the file is the one the next
    // launch reopens and the one a later failed load falls back to, the player is stopped at its
    // start, and the desktop's screensaver is held off until stopPlayback().
    PlayerSetup buildPlayer();
    // The file a load whose player cannot be built goes back to, when another than the selected.
    std::optional<Foundation::URL> fallbackFile() const;
    // Called when the player reaches the end of the file, after the engine has been rewound.
    std::function<void()> playbackFinishedHandler;
    // Stops and rewinds the player and lets the screensaver go again.
    void stopPlayback();
    // Holds the screensaver off again when the loaded file held it: a video run lets it go.
    void retakeScreenAwake() const;

    // A file other parts of the application hand over (always a private copy), kept until another.
    void handOver(std::optional<Foundation::URL> url) { handedOverFile_ = std::move(url); }
    const std::optional<Foundation::URL>& handedOverFile() const { return handedOverFile_; }
    // Whether the file handed over waits for the export under way: the render keeps the engine and
    // its file, and the file is passed to handedOverFileHandler once the render is done.
    bool holdHandOverUntilRendered();
    std::function<void(const Foundation::URL&)> handedOverFileHandler;

    // From an export's start to its render's end an export session holds the engine's transport:
    // nothing else drives the engine, and the media controls are offered as unavailable.
    void prepareForExport();
    bool isExporting() const { return exportSession_ != nullptr; }
    // The session the render drives the engine with, between prepareForExport() and exportRendered().
    OVBasePackage::ExportSession& exportSession() const { return *exportSession_; }
    // Gives the transport back; then a file handed over during the export goes on to load.
    void exportRendered();

    // The filter sets, one per preset page: the custom bands first, then the genre presets.
    const std::vector<std::shared_ptr<MasteringModel::Filter>>& filterSets() const;
    // The filter set the engine plays, none while the bypass or the comparison plays without one.
    std::optional<size_t> activeFilterIndex() const { return activeFilterIndex_; }
    const MasteringModel::Filter* activeFilter() const;
    // The intensity the active preset plays at (1 … 3).
    int currentPreset() const { return currentPreset_; }
    // Makes filter set `index` the active one and remembers it for the next launch. A genre preset
    // plays at the intensity last chosen for it. The engine applies it when it is another than the
    // active one or when `forced`; whether it did.
    bool activateFilter(size_t index, bool forced);
    // The next activation applies its filter set again, whichever it is.
    void forgetActiveFilter() { activeFilterIndex_.reset(); }
    // Plays without any filter set, for comparing; the next activation applies one again.
    void playUnfiltered();
    // Chooses `preset` as the intensity of the active filter set, remembered for it; the next
    // activation applies it.
    void choosePreset(int preset);
    // The intensity last chosen for the preset `identifier`; 2 when none was.
    static int lastSelectedPreset(const std::string& identifier);
    // Sets `field` of the active filter set's band `eqIndex` (0 low shelf, 1 … 4 peaking, 5 high
    // shelf), when both are present.
    void editActiveBand(OVBasePackage::BandField field, float value, int eqIndex);
    // Puts the active filter set's bands back as a fresh custom set has them; false without one.
    bool resetActiveBands();
    // Takes a saved preset's six bands into the active filter set; false without an active set or
    // with another number of bands.
    bool loadActiveBands(const std::vector<OVBasePackage::OVPreset>& bands);
    // The active filter set's bands as a saved preset keeps them; empty without an active set.
    std::vector<OVBasePackage::OVPreset> activeBands() const;

    // The effects (reverbs and delay) as the engine has them.
    EffectSettings effectSettings() const;
    // Plays the file as it is: every filter and effect off, the filter set no longer active.
    void bypassAll();
    // Applies the effects again as they were chosen.
    void restoreEffects();

private:
    void holdScreenAwake(bool held);
    void measureGains(const WaveformKit::WaveformData& data, uint32_t channels);
    void normaliseWaveform(const WaveformKit::WaveformData& data);
    void playerDidFinish();

    std::shared_ptr<VLAudioEngine> engine_;
    std::optional<Foundation::URL> selectedFile_;
    std::optional<Foundation::URL> handedOverFile_;
    std::unique_ptr<OVBasePackage::ExportSession> exportSession_;
    bool handedOverDuringExport_ = false;
    // The file whose player was built last, while a file is selected.
    std::optional<Foundation::URL> loadedFile_;
    uint64_t loadGeneration_ = 0;
    bool loadingCancelled_ = false;
    // The selected file as opened for its analysis, from its selection to the analysis' end.
    std::shared_ptr<WaveformKit::WaveformAudioFile> analysisFile_;
    ChannelGains optimalGains_, keptOutputGains_;
    ChannelGains maximumGains_{automaticGainMaximum, automaticGainMaximum};
    std::vector<float> leftWaveform_;
    mutable std::vector<std::shared_ptr<MasteringModel::Filter>> filterSets_;
    std::optional<size_t> activeFilterIndex_;
    int currentPreset_ = 2;
    // Whether the loaded file holds the screensaver off, from its player's construction to
    // stopPlayback().
    bool holdsScreenAwake_ = false;
};

} // namespace VelmoraPro
