/*
 * Carries one recording from the choice of its file through analysis, playback and export,
 * together with the filter it plays through. select() copies the file into the work folder and
 * opens it for analyse(), which reads it once for the gains and once for the drawn waveform;
 * buildPlayer() then gives it to the engine and settles whether the copy is kept. The steps of a
 * load share a generation counter and a cancel flag, which they check before they touch the
 * session. The filter methods work on one list of filter sets through the active index, and their
 * edits reach the engine with the next activation.
 */
#include "Velmora_Pro/Session/RecordingSession.h"

#include "AVFoundation/AVAudioPlayer.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "Foundation/UserDefaults.h"
#include "MasteringFrontEnd/PresetPages/CustomBandEditing.h"
#include "MasteringModel/Presets/FilterConstructor.h"
#include "UIKit/Application/UIApplication.h"
#include "Velmora_Pro/Engine/VLAudioEngine.h"
#include "Velmora_Pro/MainScreen/AnalysisResolution.h"
#include "Velmora_Pro/MainScreen/GainScale.h"
#include "Velmora_Pro/MainScreen/MainScreenSettings.h"
#include "Velmora_Pro/MainScreen/WaveformNormalisation.h"
#include "Velmora_Pro/MainScreen/WorkFolder.h"
#include "Velmora_Pro/NowPlaying/OVAudioOverseeer.h"
#include "WaveformKit/WaveformAudioFile.h"

#include <utility>

using Foundation::NSLog;
using Foundation::stringWithFormat;
using Foundation::URL;

namespace VelmoraPro {

namespace {

// The system's own player decides whether the file is audio at all, by its content.
std::shared_ptr<WaveformKit::WaveformAudioFile> openForAnalysis(const URL& url, std::string& reason) {
    AVFoundation::AVError error;
    std::shared_ptr<WaveformKit::WaveformAudioFile> opened;
    // The player made here is dropped at once, as its success is all that counts. Both calls
    // report into the same error, so the reason is that of whichever one failed.
    if (AVFoundation::AVAudioPlayer::contentsOf(url, &error)) {
        NSLog("Audio file is valid");
        opened = WaveformKit::WaveformAudioFile::open(url, &error);
    }
    if (!opened) {
        reason = error.message;
        NSLog("Audio file is not valid: " + reason);
    }
    return opened;
}

} // namespace

RecordingSession::RecordingSession(std::shared_ptr<VLAudioEngine> engine) : engine_(std::move(engine)) {}

// The steps of analyse() hold the session weakly and do not keep it alive, so a file still under
// analysis is cancelled along with it.
RecordingSession::~RecordingSession() {
    if (analysisFile_)
        analysisFile_->cancel();
}

// The new file is opened and copied before any member changes, so a refusal leaves the earlier
// selection, its analysis and its gains in place. An empty url unselects.
std::optional<RecordingSession::Refusal> RecordingSession::select(std::optional<URL> url) {
    std::shared_ptr<WaveformKit::WaveformAudioFile> opened;
    if (url) {
        std::string reason;
        opened = openForAnalysis(*url, reason);
        if (!opened) {
            // With none loaded, a work copy that can no longer be read (reopened at launch) goes,
            // so the next launch does not try it again.
            if (!selectedFile_)
                clearWorkFolder();
            return Refusal{"Processing failed", reason};
        }
        Foundation::Error error;
        if (!WorkFolder::copyIn(*url, &error))
            return Refusal{"Loading File Failed", error.localizedDescription};
    }
    selectedFile_ = std::move(url);
    // Whatever load was running belongs to the file before: nothing of it may reach this one.
    ++loadGeneration_;
    if (analysisFile_)
        analysisFile_->cancel();
    analysisFile_ = std::move(opened);
    // With a new file, loadedFile_ stays at the one the player took last, which fallbackFile() can
    // offer if this one fails. The old gains also stay until measureGains() replaces them.
    if (selectedFile_) {
        loadingCancelled_ = false;
    } else {
        loadedFile_.reset();
        optimalGains_ = {};
        maximumGains_ = {automaticGainMaximum, automaticGainMaximum};
        leftWaveform_.clear();
    }
    return std::nullopt;
}

std::optional<URL> RecordingSession::lastWorkFile() {
    return WorkFolder::lastFile();
}

void RecordingSession::clearWorkFolder() {
    WorkFolder::clear();
}

// Needs a select() before it, as the file opened there is used up by one analysis. `completed`
// runs on the main queue after both readings; it is not called when there is no file, or when the
// load was cancelled or overtaken.
void RecordingSession::analyse(std::function<void()> completed) {
    NSLog("Process Audio");
    leftWaveform_.clear();
    if (!analysisFile_ || !selectedFile_)
        return;
    NSLog("URL to Process: " + selectedFile_->absoluteString());
    NSLog("File Opened");
    const uint32_t channels = analysisFile_->clientFormat().channelCount;
    const int64_t frames = analysisFile_->totalFrames();
    // The factor serves the log here; the number of points asked for comes from
    // analysisPointCount() below.
    const int64_t factor = analysisFramesPerPoint(frames);
    if (frames >= analysisLongFileFrames)
        NSLog(stringWithFormat("Updating factor: %lld", (long long)factor));
    NSLog(stringWithFormat("Total Frames: %lld Max %lld Factor: %lld", (long long)frames,
                           (long long)analysisPointBudget, (long long)factor));

    // Each step goes on only while its load is the latest; the file holds its steps until then.
    const std::weak_ptr<RecordingSession> weak = weak_from_this();
    // Kept by value: if this load starts at generation 3 and select() raises the counter to 4,
    // current() returns null for the remaining steps of this one.
    const auto generation = loadGeneration_;
    const auto current = [weak, generation]() -> std::shared_ptr<RecordingSession> {
        auto self = weak.lock();
        return self && self->loadGeneration_ == generation ? self : nullptr;
    };
    const auto finish = [current, completed = std::move(completed)] {
        // The file itself calls `drawn`, so releasing it there could destroy it inside its own
        // callback; the queue puts that off. A select() may come in between, hence the second look
        // at current().
        Foundation::DispatchQueue::main().async([current, completed] {
            auto self = current();
            if (!self)
                return;
            NSLog("Audio Processing Completed: true");
            self->analysisFile_.reset();
            if (!self->loadingCancelled_ && completed)
                completed();
        });
    };
    const auto drawn = [current, finish](const WaveformKit::WaveformData& data) {
        auto self = current();
        if (!self || self->loadingCancelled_)
            return;
        self->normaliseWaveform(data);
        if (!self->loadingCancelled_)
            finish();
    };
    // The first reading is for the gains, the second, at displayWaveformPoints, for the drawing.
    // The second starts from the first one's callback, so the gains are in place before
    // `completed` runs.
    analysisFile_->getWaveformData(uint32_t(analysisPointCount(frames)),
                                   [current, channels, drawn](const WaveformKit::WaveformData& data) {
                                       auto self = current();
                                       if (!self)
                                           return;
                                       NSLog(stringWithFormat("Frames Fetched %u", data.pointCount));
                                       if (self->loadingCancelled_)
                                           return;
                                       self->measureGains(data, channels);
                                       if (!self->loadingCancelled_ && self->analysisFile_)
                                           self->analysisFile_->getWaveformData(displayWaveformPoints, drawn);
                                   });
}

// A channel's gains are written after its measurement has run to the end; a cancelled one returns
// before that.
void RecordingSession::measureGains(const WaveformKit::WaveformData& data, uint32_t channels) {
    NSLog(stringWithFormat("Optimal gain level = %f dB -> %f", -2.4, double(automaticGainTargetLevel)));
    const auto cancelled = [this] { return loadingCancelled_; };
    if (channels >= 1 && data.channelCount() >= 1) {
        const auto left = measureBlockMeans(data.buffers[0].data(), data.pointCount, cancelled);
        if (left.cancelled)
            return;
        NSLog(stringWithFormat("Max left gain: %f", double(left.largest)));
        NSLog(stringWithFormat("RMS left gain: %f", left.rms));
        optimalGains_.left = automaticGain(left.largest);
        maximumGains_.left = automaticGainMaximum;
    }
    // Both counts matter: a file of one channel takes the copy below even if its data came with
    // two buffers.
    if (channels != 1 && data.channelCount() >= 2) {
        const auto right = measureBlockMeans(data.buffers[1].data(), data.pointCount, cancelled);
        if (right.cancelled)
            return;
        optimalGains_.right = automaticGain(right.largest);
        maximumGains_.right = automaticGainMaximum;
    } else {
        // One channel plays on both sides: both get its gain, not what the file before left behind.
        optimalGains_.right = optimalGains_.left;
        maximumGains_.right = maximumGains_.left;
    }
    NSLog(stringWithFormat("Optimal gains found: %f, %f", double(optimalGains_.left),
                           double(optimalGains_.right)));
}

void RecordingSession::normaliseWaveform(const WaveformKit::WaveformData& data) {
    // The waveform drawn, and the reel's, is the first channel's.
    if (data.channelCount() < 1)
        return;
    auto left = VelmoraPro::normaliseWaveform(data.buffers[0].data(), data.pointCount,
                                              automaticGainTargetLevel, [this] { return loadingCancelled_; });
    // A cancelled run leaves leftWaveform_ as analyse() cleared it, so no half-normalised waveform
    // is drawn.
    if (!left.cancelled)
        leftWaveform_ = std::move(left.points);
}

// The measured gains go in as the pre-gain, apart from the output gain, which setOutputGain()
// derives from the maximum gains and the slider's position.
bool RecordingSession::applyOptimalGains() const {
    return engine_->setPreGain(optimalGains_.left, optimalGains_.right);
}

RecordingSession::ChannelGains RecordingSession::outputGains(float position) const {
    return {GainScale::gain(position, maximumGains_.left), GainScale::gain(position, maximumGains_.right)};
}

// The position is saved after the engine has taken the gains, so a refused one is not remembered.
// The position is stored rather than the gain, because the gain also depends on maximumGains_.
bool RecordingSession::setOutputGain(float position) const {
    const ChannelGains gains = outputGains(position);
    if (!engine_->setOutputGain(gains.left, gains.right))
        return false;
    Foundation::UserDefaults::standard().setDouble(MainScreenSettings::lastSelectedGain, double(position));
    return true;
}

// Without a selected file, or when the engine does not activate it, the result is notConstructed;
// when it is activated but not loaded, notLoaded. A cancelled load returns before loadedFile_
// changes, so the file before still counts as the loaded one.
RecordingSession::PlayerSetup RecordingSession::buildPlayer() {
    auto& engine = *engine_;
    engine.construct();
    const bool constructed = selectedFile_ && engine.activatePlayer(*selectedFile_);
    if (constructed && engine.isLoaded()) {
        OVAudioOverseeer::refreshNowPlaying();
        if (loadingCancelled_)
            return PlayerSetup::cancelled;
        WorkFolder::keepCopiedIn();
        loadedFile_ = selectedFile_;
        engine.updateCurrentTime(0);
        engine.stop();
        // The session owns a share of the engine and the engine keeps this handler, so a strong
        // capture would hold both alive in a cycle.
        engine.setPlaybackCompletionHandler([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->playerDidFinish();
        });
        holdScreenAwake(true);
        return PlayerSetup::built;
    }
    WorkFolder::dropCopiedIn(); // the next launch reopens the file before, if any
    return constructed ? PlayerSetup::notLoaded : PlayerSetup::notConstructed;
}

std::optional<URL> RecordingSession::fallbackFile() const {
    // With A loaded and B selected but not built, this gives A. Once buildPlayer() succeeds the
    // two are equal and there is nothing to fall back to.
    if (loadedFile_ && loadedFile_ != selectedFile_)
        return loadedFile_;
    return std::nullopt;
}

void RecordingSession::playerDidFinish() {
    // This handler stands in for the engine's own end-of-file handling, so it posts its event too.
    engine_->updateCurrentTime(0);
    engine_->notifySubscribers(OVBasePackage::OVAudioEngineEvent::playbackCompleted);
    OVAudioOverseeer::refreshNowPlaying();
    if (playbackFinishedHandler)
        playbackFinishedHandler();
}

// Also lets the screen sleep again, which playerDidFinish() does not do: after a file has played
// to its end the hold lasts until this is called.
void RecordingSession::stopPlayback() {
    engine_->stop();
    OVAudioOverseeer::refreshNowPlaying();
    holdScreenAwake(false);
}

// The idle timer setting belongs to the whole application, so the session remembers its own wish.
// retakeScreenAwake() can then set it again after other code has changed it, and leaves it alone
// once the hold is released.
void RecordingSession::holdScreenAwake(bool held) {
    holdsScreenAwake_ = held;
    UIKit::UIApplication::shared().setIdleTimerDisabled(held);
}

void RecordingSession::retakeScreenAwake() const {
    if (holdsScreenAwake_)
        UIKit::UIApplication::shared().setIdleTimerDisabled(true);
}

// True tells the caller to wait: the file stays in handedOverFile_ and exportRendered() passes it
// on. False means that no export is under way or no file was handed over, and nothing is noted.
bool RecordingSession::holdHandOverUntilRendered() {
    if (!exportSession_ || !handedOverFile_)
        return false;
    NSLog("Loading " + handedOverFile_->lastPathComponent() + " once the export has rendered");
    handedOverDuringExport_ = true;
    return true;
}

// While exportSession_ exists an export counts as running, so exportRendered() has to follow to
// end that state.
void RecordingSession::prepareForExport() {
    exportSession_ = std::make_unique<OVBasePackage::ExportSession>(*engine_);
    OVAudioOverseeer::refreshNowPlaying();
}

void RecordingSession::exportRendered() {
    // The session goes before the handler is called, so a handler that asks
    // holdHandOverUntilRendered() is no longer told to wait.
    exportSession_.reset();
    OVAudioOverseeer::refreshNowPlaying();
    // The flag is cleared as it is read, so a file held back is passed on once, and a later export
    // does not repeat it.
    if (std::exchange(handedOverDuringExport_, false) && handedOverFile_ && handedOverFileHandler)
        handedOverFileHandler(*handedOverFile_);
}

// Built on first use and then kept. The band editing methods change these same objects, so edited
// bands outlast a switch to another filter.
const std::vector<std::shared_ptr<MasteringModel::Filter>>& RecordingSession::filterSets() const {
    if (filterSets_.empty())
        filterSets_ = MasteringModel::FilterConstructor::buildFilters();
    return filterSets_;
}

const MasteringModel::Filter* RecordingSession::activeFilter() const {
    return activeFilterIndex_ ? filterSets()[*activeFilterIndex_].get() : nullptr;
}

// `index` must be below the size of filterSets(). It is saved even when the filter is already
// active, in which case false means nothing was scheduled; `forced` schedules it again, as is
// needed to make changed bands or a new preset heard.
bool RecordingSession::activateFilter(size_t index, bool forced) {
    Foundation::UserDefaults::standard().setInteger(MainScreenSettings::lastSelectedFilterIndex, long(index));
    if (index == activeFilterIndex_ && !forced)
        return false;
    activeFilterIndex_ = index;
    const auto& filter = *filterSets()[index];
    // The custom bands have no intensity of their own: they play at the one chosen last.
    if (filter.identifier != "custom") {
        currentPreset_ = lastSelectedPreset(filter.identifier);
        NSLog(stringWithFormat("New preset: %d", currentPreset_));
    }
    NSLog(stringWithFormat("Activating filter %ld: %s (%ld eqs)", long(index), filter.title.c_str(),
                           filter.presentBandCount()));
    // The engine applies activations one at a time in order, skipping any a newer one has
    // overtaken, each on a copy of the preset as it is now.
    engine_->scheduleFilterActivation(filter, currentPreset_);
    return true;
}

void RecordingSession::playUnfiltered() {
    engine_->activateFilter(MasteringModel::Filter(), 1);
    // With no index left, choosing the same filter again is not taken for a repeat, and
    // activateFilter() applies it without `forced`.
    activeFilterIndex_.reset();
}

// Saves the choice without telling the engine. For the filter already active, activateFilter()
// with `forced` carries it over: it reads the saved value back, or for the custom bands uses
// currentPreset_ as set here.
void RecordingSession::choosePreset(int preset) {
    NSLog(stringWithFormat("New preset: %d", preset));
    if (const auto* filter = activeFilter()) {
        NSLog(stringWithFormat("Preset for %s changed to %d", filter->identifier.c_str(), preset));
        Foundation::UserDefaults::standard().setInteger(
            MainScreenSettings::lastSelectedPresetPrefix + filter->identifier, preset);
    }
    currentPreset_ = preset;
    NSLog(stringWithFormat("New preset: %d", preset));
}

// Each filter has its own entry, and 2 stands in until a preset has been chosen for it or when the
// entry gives no integer.
int RecordingSession::lastSelectedPreset(const std::string& identifier) {
    const auto key = MainScreenSettings::lastSelectedPresetPrefix + identifier;
    auto& defaults = Foundation::UserDefaults::standard();
    if (!defaults.objectForKey(key))
        return 2;
    return int(defaults.integerForKey(key).value_or(2));
}

// Changes the stored set, while the engine plays a copy taken at activation, so the edit is heard
// after the filter is activated again.
void RecordingSession::editActiveBand(OVBasePackage::BandField field, float value, int eqIndex) {
    if (activeFilterIndex_)
        OVBasePackage::editBand(*filterSets()[*activeFilterIndex_], eqIndex, field, value);
}

bool RecordingSession::resetActiveBands() {
    if (!activeFilterIndex_)
        return false;
    OVBasePackage::resetBands(*filterSets()[*activeFilterIndex_]);
    return true;
}

// Entries are matched to bands by their place in the list, so the count must equal that of the
// editable slots, or nothing changes. A band the filter lacks is skipped, and the result is still
// true.
bool RecordingSession::loadActiveBands(const std::vector<OVBasePackage::OVPreset>& bands) {
    if (!activeFilterIndex_ || bands.size() != MasteringModel::kEditableBandSlots.size())
        return false;
    auto& filter = *filterSets()[*activeFilterIndex_];
    for (int i = 0; i < int(bands.size()); ++i)
        if (auto* band = OVBasePackage::editableBand(filter, i)) {
            const auto& entry = bands[size_t(i)];
            (*band)->gain = entry.gain;
            (*band)->q = entry.q;
            (*band)->frequency = entry.frequency;
            (*band)->enabled = entry.enabled;
        }
    return true;
}

std::vector<OVBasePackage::OVPreset> RecordingSession::activeBands() const {
    std::vector<OVBasePackage::OVPreset> bands;
    const auto* filter = activeFilter();
    if (!filter)
        return bands;
    // Absent bands are left out rather than filled in, so the list can be shorter than the slots;
    // loadActiveBands() would refuse such a list.
    for (auto slot : MasteringModel::kEditableBandSlots)
        if (const auto& band = filter->band(slot)) {
            OVBasePackage::OVPreset entry;
            entry.frequency = band->frequency;
            entry.q = band->q;
            entry.gain = band->gain;
            entry.enabled = band->enabled;
            bands.push_back(entry);
            if (slot == MasteringModel::BandSlot::lowShelf)
                NSLog("Added lowpass");
        }
    return bands;
}

EffectSettings RecordingSession::effectSettings() const {
    return engine_->effectSettings();
}

void RecordingSession::bypassAll() {
    activeFilterIndex_.reset();
    NSLog("Bypass all");
    engine_->bypassAll();
}

// The index that bypassAll() cleared does not come back here: activeFilter() stays null until
// activateFilter() is called.
void RecordingSession::restoreEffects() {
    engine_->restoreEffects();
}

} // namespace VelmoraPro
