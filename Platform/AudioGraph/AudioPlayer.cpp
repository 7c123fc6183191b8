/*
 * Plays a file into the graph by turning each play request into a segment that decodes and
 * resamples into a ring, which the render thread empties. The control side hands a segment over
 * through a one-slot mailbox, and the render thread sends finished ones back through a queue, so
 * it neither locks nor frees. A reader thread collects those and keeps the rings full, while the
 * list of live segments, guarded by the mutex, owns them. Play and stop both raise a generation
 * number, and status, position and completion are judged by comparing what the render thread
 * reported with it.
 */
#include "AudioGraph/AudioPlayer.h"

#include "AudioGraph/SPSCQueue.h"
#include "AudioGraph/StereoRing.h"
#include "Foundation/DispatchQueue.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <semaphore>
#include <thread>

namespace AudioGraph {
namespace {

constexpr uint32_t decodeFrames = 2048;
constexpr double readAheadSeconds = 2.0;
constexpr double prefillSeconds = 0.25;
constexpr int generationBits = 24;
constexpr uint64_t frameMask = (uint64_t(1) << (64 - generationBits)) - 1;

// Packs both values into one atomic word, so a reader can't pair the frames of one request with
// the generation of another. The low 40 bits hold the frames and the top 24 the generation, whose
// higher bits are shifted out; generation 3 after 48000 frames is (3 << 40) | 48000.
uint64_t packPosition(uint64_t generation, uint64_t frames) {
    return (generation << (64 - generationBits)) | (frames & frameMask);
}

// One play request: its own file handle, resampler and ring, from a start frame to the file's end.
// Produced by one thread at a time (the control thread while prefilling, then the read-ahead thread;
// or, for synchronous reads, the render thread), consumed by the render thread.
struct Segment {
    // The initialisers depend on the order in which the members are declared: the ratio needs the
    // file, and the ring needs outCapacity. For a 44100 Hz file rendered at 48000 Hz, 2048 decoded
    // frames become at most 2230, so outCapacity is 2294. With 4096 maximum frames the ring is
    // asked for 96000 frames when read ahead, and for 8684 when read synchronously.
    Segment(std::unique_ptr<AVFoundation::AVAudioFile> source, int64_t startFrame, double renderRate,
            uint32_t maximumFrames, bool synchronousReads, uint64_t generationNumber)
        : generation(generationNumber), synchronous(synchronousReads), file(std::move(source)),
          ratio(renderRate / file->processingFormat().sampleRate),
          outCapacity(uint32_t(std::ceil(decodeFrames * ratio)) + 64),
          ring(synchronousReads
                   ? maximumFrames + 2 * outCapacity
                   : std::max(uint32_t(renderRate * readAheadSeconds), maximumFrames + 2 * outCapacity)),
          decoded(file->processingFormat(), decodeFrames), inLeft(decodeFrames), inRight(decodeFrames),
          outLeft(outCapacity), outRight(outCapacity) {
        // A start at or past the end leaves nothing to read, so the segment finishes without a
        // frame.
        remaining = std::max<int64_t>(0, file->length() - startFrame);
        file->setFramePosition(std::min(startFrame, file->length()));
        if (ratio != 1.0) {
            const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
            const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            soxr_error_t error = nullptr;
            resampler = soxr_create(file->processingFormat().sampleRate, renderRate, 2, &error, &io, &quality,
                                    nullptr);
            if (error)
                resampler = nullptr;
        }
    }
    ~Segment() {
        if (resampler)
            soxr_delete(resampler);
    }

    // Decodes and resamples one chunk into the ring; false when finished or the ring has no room.
    bool step() {
        // Room for a full output chunk is required before decoding, because frames taken from the
        // file are not kept for another try.
        if (finished.load(std::memory_order_relaxed) || ring.space() < outCapacity)
            return false;
        if (!inputDone) {
            uint32_t got = 0;
            if (remaining > 0) {
                const auto frames =
                    AVFoundation::AVAudioFrameCount(std::min<int64_t>(decodeFrames, remaining));
                if (file->read(decoded, frames))
                    got = decoded.frameLength();
            }
            remaining -= got;
            // A failed or empty read counts as the end of the file, so a file that breaks off ends
            // the segment instead of being retried forever.
            if (got == 0 || remaining <= 0)
                inputDone = true;
            const float* left = decoded.channelData(0);
            // Mono plays on both sides; channels after the second are not used.
            const float* right = decoded.channelCount() > 1 ? decoded.channelData(1) : left;
            if (!resampler) {
                ring.write(left, right, got);
            } else if (got > 0) {
                std::copy_n(left, got, inLeft.data());
                std::copy_n(right, got, inRight.data());
                const float* in[2] = {inLeft.data(), inRight.data()};
                size_t consumed = 0;
                // The resampler may take only part of the input when its output buffer fills, so
                // the rest is offered again from where it stopped. The break keeps a call that
                // neither takes nor makes frames from looping forever.
                while (consumed < got) {
                    const float* at[2] = {in[0] + consumed, in[1] + consumed};
                    float* out[2] = {outLeft.data(), outRight.data()};
                    size_t used = 0, made = 0;
                    soxr_process(resampler, at, got - consumed, &used, out, outCapacity, &made);
                    ring.write(outLeft.data(), outRight.data(), uint32_t(made));
                    consumed += used;
                    if (used == 0 && made == 0)
                        break;
                }
            }
            // Without a resampler nothing is held back, so the last read is also the end. With
            // one, later steps drain it first. The release store comes after the ring write, so
            // whoever sees the flag also sees the last frames.
            if (inputDone && !resampler)
                finished.store(true, std::memory_order_release);
            return true;
        }
        // Drains what the resampler still holds.
        float* out[2] = {outLeft.data(), outRight.data()};
        size_t made = 0;
        // Null input tells soxr that no more will come. Each step takes one buffer of the tail,
        // and the first empty result ends the segment.
        soxr_process(resampler, nullptr, 0, nullptr, out, outCapacity, &made);
        ring.write(outLeft.data(), outRight.data(), uint32_t(made));
        if (made == 0)
            finished.store(true, std::memory_order_release);
        return true;
    }

    void fill() {
        while (step()) {
        }
    }

    // The play request this segment belongs to; the render thread reports it back when adopting
    // and ending the segment.
    const uint64_t generation;
    const bool synchronous;
    std::unique_ptr<AVFoundation::AVAudioFile> file;
    const double ratio;
    const uint32_t outCapacity;
    StereoRing ring;
    // Set by the producer once the last frame is in the ring, which may still hold frames to play.
    std::atomic<bool> finished{false};
    soxr_t resampler = nullptr;
    AVFoundation::AVAudioPCMBuffer decoded;
    std::vector<float> inLeft, inRight, outLeft, outRight;
    // Counted in frames of the file, not of the render rate.
    int64_t remaining = 0;
    // The file is used up, though the resampler may still hold frames; finished follows later.
    bool inputDone = false;
};

char stopTag;
// An address that can't be a real segment and is never dereferenced. Null in the mailbox already
// means that nothing new has come, so a stop needs a value of its own.
Segment* const stopToken = reinterpret_cast<Segment*>(&stopTag);

// What the control side last asked for. Scheduling and reaching the end are worked out in status()
// from the generations.
enum class ControlState { stopped, playing, paused };

} // namespace

struct AudioPlayer::Impl {
    mutable std::mutex mutex; // control side
    Foundation::URL url;
    bool loaded = false;
    AVFoundation::AVAudioFormat fileFormat;
    int64_t fileLength = 0;
    double duration = 0;
    double editStart = 0;
    std::function<void()> completion;
    // The owner of the segments: the raw pointers in pending, current and retired stay valid only
    // while their entry is here.
    std::vector<std::shared_ptr<Segment>> live; // segments the render thread may hold

    std::atomic<ControlState> state{ControlState::stopped};
    // The latest request. The three generations below trail it: the one last taken by the render
    // thread, the one last played out, and the one whose end was last handled.
    std::atomic<uint64_t> generation{0};
    std::atomic<uint64_t> adopted{0};
    std::atomic<uint64_t> ended{0};
    std::atomic<uint64_t> deliveredEnd{0};
    std::atomic<uint64_t> position{0};
    std::atomic<double> startTime{0};
    std::atomic<double> renderRate{44100};
    std::atomic<bool> synchronousReads{false};

    // Render-thread side.
    Segment* current = nullptr;
    // Frames of the current segment played so far, at the render rate.
    uint64_t emitted = 0;
    std::atomic<Segment*> pending{nullptr};
    std::atomic<bool> paused{false};
    SPSCQueue<Segment*> retired{256};

    // Read-ahead thread.
    std::counting_semaphore<1 << 20> wake{0};
    std::atomic<bool> wakeRequested{false};
    std::atomic<bool> quit{false};
    std::thread reader;

    // Only the first request since the reader last cleared the flag releases the semaphore, so a
    // busy render thread doesn't pile up wakes.
    void requestWake() {
        if (!wakeRequested.exchange(true))
            wake.release();
    }

    void forget(Segment* segment) {
        std::lock_guard lock(mutex);
        std::erase_if(live, [segment](const auto& s) { return s.get() == segment; });
    }

    // The exchange gives a segment to exactly one side: one that the render thread never took
    // comes back here and is dropped, while one it took returns through the retired queue. Callers
    // must not hold the mutex, as forget() locks it.
    void publish(Segment* segment) {
        Segment* untaken = pending.exchange(segment, std::memory_order_acq_rel);
        if (untaken && untaken != stopToken)
            forget(untaken);
        requestWake();
    }

    void runReader() {
        for (;;) {
            wake.acquire();
            if (quit)
                return;
            // Cleared before the work, so a request made during this pass causes another pass
            // instead of being lost.
            wakeRequested = false;
            while (auto segment = retired.pop())
                forget(*segment);
            // Decoding runs outside the lock, so control calls don't wait for file reads. The
            // copied pointers keep a segment alive if it is forgotten meanwhile. Synchronous
            // segments are left out because the render thread produces into them.
            std::vector<std::shared_ptr<Segment>> toFill;
            {
                std::lock_guard lock(mutex);
                for (const auto& segment : live)
                    if (!segment->synchronous)
                        toFill.push_back(segment);
            }
            for (const auto& segment : toFill)
                segment->fill();
        }
    }

    // Render thread: the old segment goes back to the read-ahead thread to be freed.
    void retire(Segment* segment) {
        if (segment && retired.push(segment))
            requestWake();
    }
};

AudioPlayer::AudioPlayer() : impl_(std::make_unique<Impl>()) {
    impl_->reader = std::thread([impl = impl_.get()] { impl->runReader(); });
}

AudioPlayer::~AudioPlayer() {
    // Set before the release so that the woken reader sees it. The join must come before the Impl
    // goes, since the thread uses it through a plain pointer.
    impl_->quit = true;
    impl_->wake.release();
    impl_->reader.join();
}

bool AudioPlayer::load(const Foundation::URL& url, AVFoundation::AVError* error) {
    // Playback stops even if the new file can't be opened; the file loaded before then stays
    // loaded. The call precedes the lock because stop() takes the same mutex.
    stop();
    auto file = AVFoundation::AVAudioFile::forReading(url, error);
    if (!file)
        return false;
    std::lock_guard lock(impl_->mutex);
    impl_->url = url;
    impl_->loaded = true;
    impl_->fileFormat = file->fileFormat();
    impl_->fileFormat.sampleRate = file->processingFormat().sampleRate;
    impl_->fileFormat.channelCount = file->processingFormat().channelCount;
    impl_->fileLength = file->length();
    impl_->duration = double(file->length()) / file->processingFormat().sampleRate;
    impl_->editStart = 0;
    return true;
}

bool AudioPlayer::isLoaded() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->loaded;
}

Foundation::URL AudioPlayer::url() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->url;
}

AVFoundation::AVAudioFormat AudioPlayer::fileFormat() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->fileFormat;
}

double AudioPlayer::duration() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->duration;
}

void AudioPlayer::setCompletionHandler(std::function<void()> handler) {
    std::lock_guard lock(impl_->mutex);
    impl_->completion = std::move(handler);
}

void AudioPlayer::play(double time) {
    auto& impl = *impl_;
    Foundation::URL url;
    double duration = 0;
    {
        std::lock_guard lock(impl.mutex);
        if (!impl.loaded)
            return;
        url = impl.url;
        duration = impl.duration;
    }
    auto file = AVFoundation::AVAudioFile::forReading(url);
    if (!file)
        return;
    // A time that is not finite starts at 0, and others are held within the file: 9 in a 5 second
    // file gives 5, which ends in the first cycle that renders it.
    const double start = std::clamp(std::isfinite(time) ? time : 0.0, 0.0, duration);
    const RenderSetup setup = renderSetup();
    const uint64_t generation = impl.generation.load() + 1;
    const auto startFrame = int64_t(std::llround(start * file->processingFormat().sampleRate));
    auto segment = std::make_shared<Segment>(std::move(file), startFrame, setup.sampleRate,
                                             setup.maximumFrames, setup.synchronousReads, generation);
    // Fills a quarter of a second on the calling thread so that playback doesn't begin with a gap:
    // 12000 frames at 48000 Hz, or six chunks of 2048 when no resampling is needed.
    if (!setup.synchronousReads)
        while (segment->ring.available() < uint32_t(setup.sampleRate * prefillSeconds) && segment->step()) {
        }
    {
        std::lock_guard lock(impl.mutex);
        // Listed only after the prefill, because the reader fills whatever is listed and a ring
        // may have just one producer at a time.
        impl.live.push_back(segment);
    }
    impl.startTime = start;
    impl.generation = generation;
    impl.paused = false;
    impl.state = ControlState::playing;
    // Published last, so the start time and generation are in place before the render thread can
    // adopt the segment or report its end.
    impl.publish(segment.get());
}

void AudioPlayer::pause() {
    const auto status = this->status();
    if (status != PlayerStatus::playing && status != PlayerStatus::scheduling)
        return;
    // The render thread then puts out silence without reading the ring, so resume() continues at
    // the next unplayed frame.
    impl_->paused = true;
    impl_->state = ControlState::paused;
}

void AudioPlayer::resume() {
    if (status() != PlayerStatus::paused)
        return;
    impl_->paused = false;
    impl_->state = ControlState::playing;
}

void AudioPlayer::stop() {
    auto& impl = *impl_;
    // A new generation makes an end already reported for the old request stale, so its completion
    // handler is not queued after this.
    impl.generation.fetch_add(1);
    impl.state = ControlState::stopped;
    impl.paused = false;
    impl.publish(stopToken);
}

bool AudioPlayer::isStarted() const {
    const auto status = this->status();
    return status == PlayerStatus::playing || status == PlayerStatus::scheduling;
}

PlayerStatus AudioPlayer::status() const {
    const auto& impl = *impl_;
    const ControlState state = impl.state.load();
    if (state == ControlState::stopped)
        return PlayerStatus::stopped;
    const uint64_t generation = impl.generation.load();
    // Checked before paused, so a segment that played out counts as stopped even if a pause came
    // in at its end.
    if (impl.ended.load() == generation)
        return PlayerStatus::stopped;
    if (state == ControlState::paused)
        return PlayerStatus::paused;
    if (impl.adopted.load() != generation)
        return PlayerStatus::scheduling;
    return PlayerStatus::playing;
}

double AudioPlayer::currentTime() const {
    const auto& impl = *impl_;
    const uint64_t generation = impl.generation.load();
    const ControlState state = impl.state.load();
    const double duration = this->duration();
    if (state == ControlState::stopped)
        return editStartTime();
    if (impl.ended.load() == generation)
        return duration;
    const uint64_t position = impl.position.load();
    const double start = impl.startTime.load();
    // The packed word keeps only 24 bits of the generation, so the current one is cut to match. A
    // mismatch means this request has not been adopted yet, and its start time is the answer.
    if ((position >> (64 - generationBits)) != (generation & ((uint64_t(1) << generationBits) - 1)))
        return start;
    // Started at 2 seconds, 96000 frames at 48000 Hz give 4 seconds. The cap covers a resampled
    // length slightly over the file's.
    return std::min(duration, start + double(position & frameMask) / impl.renderRate.load());
}

double AudioPlayer::bufferedDuration() const {
    const auto& impl = *impl_;
    if (impl.state.load() == ControlState::stopped)
        return 0;
    const uint64_t generation = impl.generation.load();
    std::lock_guard lock(impl.mutex);
    for (const auto& segment : impl.live) {
        if (segment->generation != generation)
            continue;
        const double ahead = segment->ring.available() / impl.renderRate.load();
        // Infinity says that the rest of the file is already in the ring and no wait for reading
        // can follow.
        return segment->finished.load() ? std::numeric_limits<double>::infinity() : ahead;
    }
    return 0;
}

double AudioPlayer::editStartTime() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->editStart;
}

void AudioPlayer::setEditStartTime(double time) {
    std::lock_guard lock(impl_->mutex);
    impl_->editStart = std::isfinite(time) ? std::max(0.0, time) : 0.0;
}

void AudioPlayer::prepare(const RenderSetup& setup) {
    impl_->renderRate = setup.sampleRate;
    impl_->synchronousReads = setup.synchronousReads;
}

void AudioPlayer::render(RenderCycle& cycle, const StereoBlock*, size_t, StereoBlock& output) {
    auto& impl = *impl_;
    if (Segment* next = impl.pending.exchange(nullptr, std::memory_order_acq_rel)) {
        impl.retire(impl.current);
        impl.current = next == stopToken ? nullptr : next;
        impl.emitted = 0;
        if (impl.current) {
            // Stored before the adopted generation, so once status() reports playing, the position
            // belongs to this segment.
            impl.position.store(packPosition(impl.current->generation, 0));
            impl.adopted.store(impl.current->generation);
        }
    }
    Segment* segment = impl.current;
    // A segment that reads on the rendering thread is never read by a real-time render thread.
    if (!segment || impl.paused.load(std::memory_order_relaxed) ||
        (segment->synchronous && !impl.synchronousReads.load(std::memory_order_relaxed))) {
        output.clear();
        return;
    }
    if (segment->synchronous)
        while (segment->ring.available() < output.frames && segment->step()) {
        }
    const uint32_t got = segment->ring.read(output.left, output.right, output.frames);
    // A short read, at the end or when the reader falls behind, is filled up with silence. Only
    // real frames are counted, so the position waits during a gap.
    std::fill(output.left + got, output.left + output.frames, 0.0f);
    std::fill(output.right + got, output.right + output.frames, 0.0f);
    impl.emitted += got;
    impl.position.store(packPosition(segment->generation, impl.emitted), std::memory_order_release);
    // The flag must be read before the ring: if the ring were checked first, the last frames could
    // arrive between the two checks and be dropped. An empty ring alone only means the reader is
    // late.
    if (segment->finished.load(std::memory_order_acquire) && segment->ring.available() == 0) {
        impl.ended.store(segment->generation, std::memory_order_release);
        // The reader may free the segment as soon as it is retired, so nothing may touch it
        // afterwards.
        impl.retire(segment);
        impl.current = nullptr;
        cycle.eventsPending = true;
    } else if (!segment->synchronous && segment->ring.available() < segment->ring.capacity() / 2) {
        impl.requestWake();
    }
}

void AudioPlayer::deliverEvents() {
    auto& impl = *impl_;
    const uint64_t ended = impl.ended.load(std::memory_order_acquire);
    // The exchange lets each end through once. An end from an older generation is dropped: if
    // request 5 played out but a stop made the generation 6, no handler is queued.
    if (ended == impl.deliveredEnd.exchange(ended) || ended != impl.generation.load())
        return;
    std::function<void()> completion;
    {
        std::lock_guard lock(impl.mutex);
        completion = impl.completion;
    }
    // Queued on the main queue because the engine calls this while holding its own lock; the
    // handler runs outside both locks and can start the next file.
    if (completion)
        Foundation::DispatchQueue::main().async(completion);
}

} // namespace AudioGraph
