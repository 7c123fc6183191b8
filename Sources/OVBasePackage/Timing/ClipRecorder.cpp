/*
 * Records timed clips from a node's tap into temporary files and hands each result to its handler.
 * recordClip queues a clip, and each tap buffer is compared with the queued clips on the
 * recorder's clock; the parts that overlap are written, and a clip ends once a buffer reaches its
 * end time. Every ending goes through finish, which takes the clip off the list, closes the file,
 * reports and deletes the file. The clip list, the clock and the clips' times are guarded by
 * mutex_, each clip's file by its own fileMutex. Handlers run with neither lock held by this code.
 */
#include "OVBasePackage/Timing/ClipRecorder.h"

#include "OVBasePackage/Engine/NodeTapRemoval.h"

#include "AVFoundation/AVAudioFile.h"
#include "AudioGraph/BufferTap.h"
#include "Foundation/AppFolders.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/UUID.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace OVBasePackage {

using AudioGraph::AudioTime;
using AVFoundation::AVAudioFrameCount;
using AVFoundation::AVAudioPCMBuffer;

// A clip is shared between the list and the cuts being worked on, so it can leave the list while a
// buffer is still being written for it.
struct ClipRecorder::Clip {
    Clip(double start, double end, TapHandler tapHandler, ResultHandler handler)
        : startTime(start), endTime(end), completion(std::move(handler)), tap(std::move(tapHandler)) {}

    // Under the recorder's mutex.
    double startTime;
    double endTime;
    // Empty until the first overlapping buffer has placed the clip's start, which is how tapStep
    // tells a first buffer from later ones.
    std::optional<AudioTime> audioTimeStart;
    ResultHandler completion;
    // Set when the clip is made, never changed.
    const TapHandler tap;

    // The file is written on the tap's queue and closed by whoever ends the clip.
    std::mutex fileMutex;
    std::unique_ptr<AVFoundation::AVAudioFile> file;
    // A failure to create or write the file, kept here so that finish can report it.
    std::optional<Foundation::Error> fileError;
    // Set by finish. A write that was already under way sees it and leaves the file alone.
    bool ended = false;
};

// What one buffer means for one clip: frames from up to but not including to are written, and then
// the clip may end. Cuts are collected under the mutex and carried out after its release.
struct ClipRecorder::Cut {
    std::shared_ptr<Clip> clip;
    AVAudioFrameCount from = 0;
    AVAudioFrameCount to = 0;
    bool reachesEnd = false;
    std::optional<Foundation::Error> error; // the clip cannot be placed on the clock
};

namespace {

// The frame of a buffer of `frames` frames at `seconds` after its first one.
AVAudioFrameCount frameAt(double seconds, double rate, AVAudioFrameCount frames) {
    const double frame = std::round(seconds * rate);
    // The range is checked before the cast, because converting a negative or too large double to
    // an unsigned type is undefined. At 44100 Hz, 0.01 seconds gives frame 441.
    return frame <= 0 ? 0 : frame >= double(frames) ? frames : AVAudioFrameCount(frame);
}

AVAudioPCMBuffer piece(const AVAudioPCMBuffer& buffer, AVAudioFrameCount from, AVAudioFrameCount to) {
    // The frames are copied, so the piece does not depend on the tap's buffer. From 100 to 300
    // gives 200 frames.
    AVAudioPCMBuffer cut(buffer.format(), to - from);
    for (uint32_t c = 0; c < buffer.channelCount(); ++c)
        std::copy(buffer.channelData(c) + from, buffer.channelData(c) + to, cut.channelData(c));
    cut.setFrameLength(to - from);
    return cut;
}

// A new 16-bit interleaved CAF file in the temporary folder for audio of `format`.
std::unique_ptr<AVFoundation::AVAudioFile> createClipFile(const AVFoundation::AVAudioFormat& format,
                                                          Foundation::Error& failure) {
    using namespace AVFoundation;
    const auto url = Foundation::URL::fileURL(Foundation::NSTemporaryDirectory() +
                                              Foundation::UUID().uuidString() + ".caf");
    const AVAudioSettings settings{
        {AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
        {AVSampleRateKey, format.sampleRate},
        {AVNumberOfChannelsKey, int64_t(format.channelCount)},
        {AVLinearPCMBitDepthKey, int64_t(16)},
        {AVLinearPCMIsFloatKey, false},
        {AVLinearPCMIsNonInterleaved, false},
    };
    AVError error;
    auto file = AVAudioFile::forWriting(url, settings, &error);
    if (!file) {
        // Only these two codes count as a format error; other failures are passed on as they came.
        // The caller gets null in either case, with failure filled in.
        const bool badFormat =
            error.code == AVAudioFileErrorInvalidSettings || error.code == AVAudioFileErrorUnsupportedFormat;
        failure = badFormat ? clipRecordingError(ClipRecordingError::formatError) : foundationError(error);
    }
    return file;
}

void removeClipFile(const Foundation::URL& url) {
    const auto& files = Foundation::FileManager::defaultManager();
    Foundation::Error error;
    if (files.fileExists(url.path()) && !files.removeItem(url, &error))
        Foundation::NSLog(error.localizedDescription);
}

} // namespace

std::shared_ptr<ClipRecorder> ClipRecorder::make(const AudioGraph::AVAudioNode::Pointer& node) {
    auto recorder = std::make_shared<ClipRecorder>(Token{}, node);
    // The recorder owns the tap, so a strong pointer in the tap's closure would keep both alive
    // for ever. Locking the weak one keeps the recorder alive for the length of one step.
    std::weak_ptr<ClipRecorder> weak = recorder;
    recorder->tap_ = std::make_shared<AudioGraph::BufferTap>(
        node, tapBufferSize, [weak](const AVAudioPCMBuffer& buffer, AudioTime time) {
            if (const auto alive = weak.lock())
                alive->tapStep(buffer, time);
        });
    recorder->tap_->install();
    return recorder;
}

ClipRecorder::ClipRecorder(Token, const AudioGraph::AVAudioNode::Pointer& node)
    : node_(node), timing_(node) {}

ClipRecorder::~ClipRecorder() {
    // The tap goes first, so that no new buffers arrive while the files are cleared away.
    removeNodeTap(tap_.get(), node_.get());
    // Clips never ended leave no file behind.
    for (const auto& clip : clips_) {
        std::lock_guard lock(clip->fileMutex);
        if (!clip->file)
            continue;
        const auto url = clip->file->url();
        // The file is closed before it is deleted. The clips' result handlers are not called from
        // here.
        clip->file.reset();
        removeClipFile(url);
    }
}

bool ClipRecorder::isStarted() const {
    std::lock_guard lock(mutex_);
    return timing_.isStarted();
}

void ClipRecorder::start(std::optional<AudioTime> time) {
    std::vector<std::shared_ptr<Clip>> passed;
    {
        std::lock_guard lock(mutex_);
        if (timing_.isStarted())
            return;
        const double now = timing_.position(std::nullopt);
        for (const auto& clip : clips_) {
            // A clip that ends exactly at the present position counts as passed too, since no
            // later audio could fall inside it.
            if (!(clip->endTime > now))
                passed.push_back(clip);
        }
    }
    // finish locks mutex_ itself and takes clips off the list, so it runs on a separate list after
    // the lock is released.
    for (const auto& clip : passed)
        finish(clip, clipRecordingError(ClipRecordingError::timingError), nullptr);
    std::lock_guard lock(mutex_);
    timing_.start(time);
}

void ClipRecorder::stop(const std::function<void()>& completion) {
    std::vector<std::shared_ptr<Clip>> clips;
    {
        std::lock_guard lock(mutex_);
        if (!timing_.isStarted())
            return;
        // With the clock stopped, a tap step that takes the lock from now on returns without
        // looking at the clips.
        timing_.stop();
        clips = clips_;
    }
    for (const auto& clip : clips)
        finish(clip, std::nullopt, completion);
}

void ClipRecorder::setPosition(double position) {
    std::lock_guard lock(mutex_);
    timing_.setPosition(position);
}

double ClipRecorder::position(std::optional<AudioTime> time) const {
    std::lock_guard lock(mutex_);
    return timing_.position(time);
}

std::optional<AudioTime> ClipRecorder::audioTime(double position) const {
    std::lock_guard lock(mutex_);
    return timing_.audioTime(position);
}

void ClipRecorder::stopRecording(std::optional<double> endTime, const std::function<void()>& completion) {
    bool noClips = false;
    {
        std::lock_guard lock(mutex_);
        const double end = endTime.value_or(timing_.position(std::nullopt));
        // This only moves the end times. The clips finish when a tap buffer reaches the new end,
        // so the audio up to that point is still written.
        for (const auto& clip : clips_)
            clip->endTime = end;
        noClips = clips_.empty();
        if (completion && !noClips) {
            // Each clip's handler is wrapped to count down after it has run. With three clips the
            // counter goes from 3 to 0, and the one that sees the old value 1 posts the completion
            // to the main queue.
            auto remaining = std::make_shared<std::atomic<size_t>>(clips_.size());
            for (const auto& clip : clips_) {
                clip->completion = [handler = std::move(clip->completion), remaining,
                                    completion](const ClipRecordingResult& result) {
                    if (handler)
                        handler(result);
                    if (remaining->fetch_sub(1) == 1)
                        Foundation::DispatchQueue::main().async(completion);
                };
            }
        }
    }
    // With no clip to wait for, the completion runs at once on the calling thread, after the lock
    // is released.
    if (completion && noClips)
        completion();
}

bool ClipRecorder::isRecording() const {
    std::lock_guard lock(mutex_);
    return !clips_.empty();
}

bool ClipRecorder::recordClip(double time, double duration, TapHandler tap, ResultHandler completion,
                              Foundation::Error* error) {
    std::lock_guard lock(mutex_);
    const double end = time + duration;
    // A clip may start in the past as long as its end is still ahead: time 2 with duration 3 is
    // accepted at position 4 and refused at position 5. The finite test on the sum also refuses an
    // infinite or NaN argument.
    const bool valid =
        std::isfinite(end) && time >= 0 && duration > 0 && timing_.position(std::nullopt) < end;
    if (!valid) {
        if (error)
            *error = clipRecordingError(ClipRecordingError::invalidParameters);
        return false;
    }
    clips_.push_back(std::make_shared<Clip>(time, end, std::move(tap), std::move(completion)));
    return true;
}

void ClipRecorder::tapStep(const AVAudioPCMBuffer& buffer, AudioTime time) {
    const double rate = buffer.format().sampleRate;
    const AVAudioFrameCount frames = buffer.frameLength();
    // An empty buffer, or one without a usable rate, has no span of time to compare with the
    // clips.
    if (!(rate > 0) || frames == 0)
        return;
    std::vector<Cut> cuts;
    {
        std::lock_guard lock(mutex_);
        if (!timing_.isStarted())
            return;
        const double timeIn = timing_.position(time);
        // For 4800 frames at 48000 Hz from 1.0, the buffer spans 1.0 to 1.1. A clip from 1.02 to
        // 1.05 then gets frames 960 to 2400, and both its start and its end fall in this one
        // buffer.
        const double timeOut = timeIn + double(frames) / rate;
        for (const auto& clip : clips_) {
            Cut cut{clip, 0, 0, false, std::nullopt};
            // A clip whose end this buffer reaches ends with it, even one it does not overlap (its
            // end was moved before its start, or lies on the boundary between two buffers).
            cut.reachesEnd = timeOut >= clip->endTime;
            const bool overlaps = timeOut > clip->startTime && timeIn < clip->endTime;
            if (overlaps && !clip->audioTimeStart) {
                Foundation::NSLog(Foundation::stringWithFormat("clip.startTime %f", clip->startTime));
                Foundation::NSLog(Foundation::stringWithFormat("timeIn %f", timeIn));
                // When recording joins a clip late, its start moves up to this buffer, so the
                // start time reported at the end matches the first recorded audio.
                clip->startTime = std::max(clip->startTime, timeIn);
                Foundation::NSLog(Foundation::stringWithFormat("clip.startTime %f", clip->startTime));
                clip->audioTimeStart = timing_.audioTime(clip->startTime);
                if (!clip->audioTimeStart) {
                    cut.error = clipRecordingError(ClipRecordingError::timingError);
                    cuts.push_back(cut);
                    // Without a start on the audio clock nothing is written for this clip; the
                    // error ends it below.
                    continue;
                }
                cut.from = frameAt(clip->startTime - timeIn, rate, frames);
            }
            if (overlaps) {
                // Both cuts apply to a buffer that holds the clip's start and its end.
                cut.to = clip->endTime < timeOut
                             ? std::max(cut.from, frameAt(clip->endTime - timeIn, rate, frames))
                             : frames;
            }
            // Clips that lie wholly after this buffer are left waiting.
            if (overlaps || cut.reachesEnd)
                cuts.push_back(cut);
        }
    }
    // The lock is released by now, because writing does file work and calls handlers, and finish
    // needs the mutex.
    for (const auto& cut : cuts) {
        if (cut.error) {
            finish(cut.clip, cut.error, nullptr);
            continue;
        }
        // An empty cut skips the write but can still end the clip. A failed write means the clip
        // has already been ended, so there is nothing left to do for it.
        if (cut.to > cut.from && !write(cut, buffer, time))
            continue;
        if (cut.reachesEnd)
            finish(cut.clip, std::nullopt, nullptr);
    }
}

// Writes one cut, creating the file at the clip's first audio in the sample rate and channel count
// of the buffer. False means that the clip has ended, either elsewhere or here because of a
// failure.
bool ClipRecorder::write(const Cut& cut, const AVAudioPCMBuffer& buffer, AudioTime time) {
    Clip& clip = *cut.clip;
    const AVAudioPCMBuffer audio = piece(buffer, cut.from, cut.to);
    bool created = false;
    {
        std::lock_guard lock(clip.fileMutex);
        if (clip.ended)
            return false;
        if (!clip.file) {
            Foundation::Error failure;
            clip.file = createClipFile(buffer.format(), failure);
            if (!clip.file)
                clip.fileError = failure;
        }
        created = clip.file != nullptr;
    }
    if (created) {
        // The handler gets the piece with the time of its own first frame: a cut from frame 960 at
        // 48000 Hz is 0.02 seconds after the buffer's time. fileMutex is free meanwhile, so the
        // handler can end the clip.
        if (clip.tap)
            clip.tap(audio, time.offset(double(cut.from) / buffer.format().sampleRate));
        std::lock_guard lock(clip.fileMutex);
        // Tested again because the clip may have ended while the lock was free, and finish would
        // then have moved the file out, leaving a null pointer.
        if (clip.ended)
            return false;
        AVFoundation::AVError error;
        if (clip.file->write(audio, &error))
            return true;
        clip.fileError = foundationError(error);
    }
    // No error is passed, because the failure is stored in the clip and finish picks it up there.
    finish(cut.clip, std::nullopt, nullptr);
    return false;
}

void ClipRecorder::finish(const std::shared_ptr<Clip>& clip, std::optional<Foundation::Error> error,
                          const std::function<void()>& completion) {
    ResultHandler handler;
    double startTime = 0;
    {
        std::lock_guard lock(mutex_);
        // Several threads may try to end the same clip. The first to find it in the list takes it
        // out, and the others return, so its handler runs at most once.
        const auto found = std::find(clips_.begin(), clips_.end(), clip);
        if (found == clips_.end())
            return; // ended already
        clips_.erase(found);
        handler = std::move(clip->completion);
        startTime = clip->startTime;
    }
    std::unique_ptr<AVFoundation::AVAudioFile> file;
    std::optional<Foundation::Error> fileError;
    {
        std::lock_guard lock(clip->fileMutex);
        // The flag and the file change together under fileMutex, so a writer finds either an open
        // file or an ended clip.
        clip->ended = true;
        file = std::move(clip->file);
        fileError = clip->fileError;
    }
    std::optional<Foundation::URL> url;
    AVFoundation::AVAudioFramePosition frames = 0;
    double rate = 0;
    if (file) {
        url = file->url();
        // Length and rate are read while the file is still open.
        frames = file->length();
        rate = file->processingFormat().sampleRate;
        AVFoundation::AVError closing;
        // An earlier write error is kept in preference to one from closing.
        if (!file->close(&closing) && !fileError)
            fileError = foundationError(closing);
        file.reset();
    }
    // A file that failed holds nothing to hand on; an empty one is reported as such.
    const ClipRecordingResult result = [&]() -> ClipRecordingResult {
        if (fileError)
            return *fileError;
        // The error passed in counts only when nothing was recorded; a clip that already holds
        // audio is still handed on.
        if (frames == 0)
            return error.value_or(clipRecordingError(ClipRecordingError::clipIsEmpty));
        // The duration comes from the frames actually written, not from the times asked for: 96000
        // frames at 48000 Hz give 2 seconds.
        return ClipRecording{*url, startTime, double(frames) / rate};
    }();
    if (handler)
        handler(result);
    if (completion)
        completion();
    // The file is deleted as soon as the handler and the completion return, so a handler that
    // wants to keep the audio has to copy or move it before returning.
    if (url)
        removeClipFile(*url);
}

} // namespace OVBasePackage
