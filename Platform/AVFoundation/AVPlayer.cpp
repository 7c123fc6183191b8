#include "AVFoundation/AVPlayer.h"

#include "AVFoundation/Media/MovieVideoDecoder.h"
#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <mutex>
#include <vector>

namespace AVFoundation {
namespace {

// Pictures decoded ahead of the one shown: enough to ride out a slow picture, few enough to keep
// memory small (each is one display-sized buffer).
constexpr size_t kPicturesAhead = 4;
// Decoding starts again once no more pictures than this are queued (the one shown among them), so
// that it wakes for several at a time.
constexpr size_t kRefillBelow = 3;
// Buffers kept for pictures to come: those ahead, the one shown and the one a display may hold.
constexpr size_t kSpareBuffers = kPicturesAhead + 3;
// A decoder that keeps falling behind still shows a picture this often (in movie time).
constexpr double kLongestFreeze = 0.25;
// How far past its end a stalled clock is checked again.
constexpr double kEndRecheck = 0.01;

std::mutex factoryMutex;
AVPlayer::SoundOutputFactory& soundOutputFactory() {
    static AVPlayer::SoundOutputFactory factory;
    return factory;
}

struct Picture {
    double time = 0;
    std::shared_ptr<CVPixelBuffer> pixels;
    bool shown = false;
};

} // namespace

// What the player and its decoding tasks share. The decoder is used by one task at a time (the
// serial queue's); everything else is guarded by the mutex.
struct AVPlayer::Shared {
    Foundation::URL url;
    std::weak_ptr<AVPlayer> owner;
    MovieVideoDecoder decoder;
    bool hasVideo = false;
    double frameDuration = 1.0 / 30;
    double duration = 0;
    AVSize presentationSize;
    Foundation::DispatchQueue queue{"velmora.avplayer.decode"};
    std::atomic<bool> cancelled{false}; // the player is gone: no more decoding

    mutable std::mutex mutex;
    std::optional<AVError> failure;
    // The playback clock: the sound's position while it plays, else the runtime clock from an
    // anchor; a paused player stands at `position`.
    AVPlayerSoundOutput* sound = nullptr;
    bool playing = false;
    bool soundRunning = false;
    double position = 0;
    double anchorMedia = 0, anchorClock = 0;
    // Pictures of the current generation, in rising time; the front one is shown.
    std::deque<Picture> pictures;
    uint64_t generation = 0; // a new one at every seek
    std::optional<double> seekTarget;
    std::vector<std::function<void(bool)>> seekCompletions;
    bool started = false;    // decoding begins once pictures are first wanted
    bool filling = false;    // a decoding task is queued or running
    bool trackEnded = false; // the decoder gave its last picture for this generation
    bool announced = false;  // the first picture of this generation was announced
    int width = 0, height = 0;
    double lastConverted = 0; // the time of this generation's last converted picture
    uint64_t dropped = 0;
    std::vector<std::shared_ptr<CVPixelBuffer>> spare;

    // The movie time now (mutex held).
    double mediaTime() {
        if (!playing)
            return position;
        double t = 0;
        if (soundRunning && sound && sound->isPlaying()) {
            t = sound->currentTime();
        } else {
            if (soundRunning) {
                // The sound ended (or stopped): the runtime clock carries on from where it was.
                soundRunning = false;
                anchorMedia = sound ? sound->currentTime() : position;
                anchorClock = Foundation::Clock::currentTime();
            }
            t = anchorMedia + (Foundation::Clock::currentTime() - anchorClock);
        }
        return std::clamp(t, 0.0, duration);
    }

    // A picture's buffer, done with here, is used again once nobody shows it any more.
    void recycle(Picture& picture) {
        if (picture.pixels && spare.size() < kSpareBuffers)
            spare.push_back(std::move(picture.pixels));
        picture.pixels.reset();
    }

    std::shared_ptr<CVPixelBuffer> takeBuffer() {
        std::erase_if(spare, [&](const auto& buffer) {
            return buffer->width() != width || buffer->height() != height;
        });
        for (auto it = spare.begin(); it != spare.end(); ++it) {
            if (it->use_count() == 1) {
                // Whoever showed it last let go of it: what they read is done before we write.
                std::atomic_thread_fence(std::memory_order_acquire);
                auto buffer = std::move(*it);
                spare.erase(it);
                return buffer;
            }
        }
        return CVPixelBuffer::create(width, height);
    }

    // Whether a decoding task is to start: none runs and pictures are wanted (mutex held). The
    // task is started once the mutex is let go, as background work may run on the calling thread.
    bool claimDecoding() {
        if (!hasVideo || !started || filling || failure)
            return false;
        if (!seekTarget && (trackEnded || (announced && pictures.size() > kRefillBelow)))
            return false;
        filling = true;
        return true;
    }
    static void startDecoding(const std::shared_ptr<Shared>& self, bool claimed) {
        if (claimed)
            self->queue.async([self] { self->fill(); });
    }

    void finishSeeks(bool finished) {
        auto completions = std::move(seekCompletions);
        seekCompletions.clear();
        if (completions.empty())
            return;
        Foundation::DispatchQueue::main().async([completions = std::move(completions), finished] {
            for (const auto& completion : completions)
                completion(finished);
        });
    }

    void announce() {
        Foundation::DispatchQueue::main().async([owner = owner] {
            auto player = owner.lock();
            if (!player)
                return;
            if (player->status() == AVPlayerStatus::failed)
                player->pause();
            if (player->videoDidChange)
                player->videoDidChange();
        });
    }

    // The decoding task: decodes and converts pictures until enough are ahead.
    void fill() {
        std::unique_lock lock(mutex);
        while (!cancelled && !failure) {
            const uint64_t current = generation;
            AVError problem;
            if (seekTarget) {
                const double target = *seekTarget;
                seekTarget.reset();
                lock.unlock();
                const bool moved = decoder.seek(target, &problem);
                lock.lock();
                if (!moved) {
                    fail(problem);
                    break;
                }
                continue;
            }
            if (trackEnded || pictures.size() > kPicturesAhead)
                break;
            lock.unlock();
            double time = 0;
            const bool decoded = decoder.nextPicture(time, &problem);
            lock.lock();
            if (generation != current)
                continue;
            if (!decoded) {
                if (!problem.message.empty()) {
                    fail(problem);
                    break;
                }
                trackEnded = true;
                if (!announced)
                    announced = true, announce();
                finishSeeks(true);
                break;
            }
            // A picture whose time ended more than a frame ago is not worth converting, unless the
            // picture has not moved for a while.
            // A paused player only wants the picture of its time.
            if (announced && time + 2 * frameDuration < mediaTime() &&
                (!playing || time - lastConverted < kLongestFreeze)) {
                ++dropped;
                continue;
            }
            lastConverted = time;
            auto buffer = takeBuffer();
            lock.unlock();
            const bool converted = buffer && decoder.convert(*buffer, &problem);
            lock.lock();
            if (!converted) {
                fail(problem.message.empty() ? AVError{AVErrorDecodeFailed, "Out of memory for a picture"}
                                             : problem);
                break;
            }
            if (generation != current)
                continue;
            pictures.push_back({time, std::move(buffer), false});
            if (!announced) {
                announced = true;
                announce();
                finishSeeks(true);
            }
        }
        filling = false;
    }

    // Stops decoding for good with `problem` (mutex held).
    void fail(const AVError& problem) {
        if (failure)
            return;
        failure = problem;
        Foundation::NSLog("The video cannot be played: " + problem.message);
        finishSeeks(false);
        announce();
    }
};

void AVPlayer::setSoundOutputFactory(SoundOutputFactory factory) {
    std::lock_guard lock(factoryMutex);
    soundOutputFactory() = std::move(factory);
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithURL(const Foundation::URL& url) {
    auto player = std::shared_ptr<AVPlayer>(new AVPlayer());
    auto shared = std::make_shared<Shared>();
    shared->url = url;
    shared->owner = player;
    player->shared_ = shared;

    AVError videoProblem;
    shared->hasVideo = url.isFileURL() && shared->decoder.open(url.path(), &videoProblem);
    if (!url.isFileURL())
        videoProblem = {AVErrorFileUnreadable, "Only files can be played: " + url.absoluteString()};
    SoundOutputFactory factory;
    {
        std::lock_guard lock(factoryMutex);
        factory = soundOutputFactory();
    }
    AVError soundProblem;
    // A movie whose pictures cannot be read is not played for its sound alone, unless it has none.
    const bool noVideoTrack = !shared->hasVideo && shared->decoder.lacksVideoTrack();
    if (factory && url.isFileURL() && (shared->hasVideo || noVideoTrack))
        player->sound_ = factory(url, &soundProblem);
    if (shared->hasVideo) {
        shared->frameDuration = shared->decoder.frameDuration();
        shared->duration = shared->decoder.duration();
        shared->presentationSize = shared->decoder.uprightSize();
        shared->width = int(shared->presentationSize.width);
        shared->height = int(shared->presentationSize.height);
    }
    if (player->sound_) {
        shared->duration = std::max(shared->duration, player->sound_->duration());
        shared->sound = player->sound_.get();
    }
    if (!shared->hasVideo && !player->sound_) {
        shared->failure = noVideoTrack && !soundProblem.message.empty() ? soundProblem : videoProblem;
        Foundation::NSLog("The video cannot be played: " + shared->failure->message);
    }
    return player;
}

AVPlayer::~AVPlayer() {
    shared_->cancelled = true;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->sound = nullptr;
        shared_->seekCompletions.clear();
    }
    // A decoding task under way stops after its picture; none outlives the player (at the
    // process's end it would find the runtime gone).
    shared_->queue.sync([] {});
    if (sound_)
        sound_->pause();
}

const Foundation::URL& AVPlayer::url() const {
    return shared_->url;
}

AVPlayerStatus AVPlayer::status() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure ? AVPlayerStatus::failed : AVPlayerStatus::readyToPlay;
}

std::optional<AVError> AVPlayer::error() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

bool AVPlayer::hasVideo() const {
    return shared_->hasVideo;
}

bool AVPlayer::hasSound() const {
    return sound_ != nullptr;
}

AVSize AVPlayer::presentationSize() const {
    return shared_->presentationSize;
}

double AVPlayer::duration() const {
    return shared_->duration;
}

double AVPlayer::frameDuration() const {
    return shared_->frameDuration;
}

void AVPlayer::play() {
    auto& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.failure || s.playing)
        return;
    // Playing from the end starts again from the beginning.
    if (s.position >= s.duration - 1e-9) {
        s.position = 0;
        lock.unlock();
        seekToTime(0);
        lock.lock();
    }
    s.started = true;
    const double from = s.position;
    lock.unlock();
    const bool soundStarted = sound_ && from < sound_->duration() && sound_->play(from);
    lock.lock();
    s.soundRunning = soundStarted;
    s.anchorMedia = from;
    s.anchorClock = Foundation::Clock::currentTime();
    s.playing = true;
    const bool decode = s.claimDecoding();
    lock.unlock();
    Shared::startDecoding(shared_, decode);
    scheduleEndCheck();
}

void AVPlayer::pause() {
    auto& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        if (!s.playing)
            return;
        s.position = s.mediaTime();
        s.playing = false;
        s.soundRunning = false;
    }
    ++playToken_;
    if (sound_)
        sound_->pause();
}

float AVPlayer::rate() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->playing ? 1.0f : 0.0f;
}

double AVPlayer::currentTime() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->mediaTime();
}

void AVPlayer::seekToTime(double seconds, std::function<void(bool)> completion) {
    auto& s = *shared_;
    std::unique_lock lock(s.mutex);
    if (s.failure) {
        lock.unlock();
        if (completion)
            Foundation::DispatchQueue::main().async([completion] { completion(false); });
        return;
    }
    const double target = std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, s.duration);
    // A seek still waiting for its picture gives way to this one.
    auto superseded = std::move(s.seekCompletions);
    s.seekCompletions.clear();
    if (!superseded.empty())
        Foundation::DispatchQueue::main().async([superseded = std::move(superseded)] {
            for (const auto& done : superseded)
                done(false);
        });
    ++s.generation;
    for (auto& picture : s.pictures)
        s.recycle(picture);
    s.pictures.clear();
    s.trackEnded = false;
    s.announced = false;
    s.position = target;
    s.started = true;
    if (s.hasVideo) {
        s.seekTarget = target;
        if (completion)
            s.seekCompletions.push_back(std::move(completion));
    } else if (completion) {
        Foundation::DispatchQueue::main().async([completion] { completion(true); });
    }
    const bool playing = s.playing;
    const bool decode = s.claimDecoding();
    lock.unlock();
    Shared::startDecoding(shared_, decode);
    if (!playing)
        return;
    const bool soundStarted = sound_ && target < sound_->duration() && sound_->play(target);
    {
        std::lock_guard relock(s.mutex);
        s.soundRunning = soundStarted;
        s.anchorMedia = target;
        s.anchorClock = Foundation::Clock::currentTime();
    }
    if (!soundStarted && sound_)
        sound_->pause();
    scheduleEndCheck();
}

void AVPlayer::setVideoOutputSize(int width, int height) {
    auto& s = *shared_;
    width = std::clamp(width, 1, CVPixelBuffer::kMaximumSide);
    height = std::clamp(height, 1, CVPixelBuffer::kMaximumSide);
    std::unique_lock lock(s.mutex);
    if (!s.hasVideo || (s.width == width && s.height == height && s.started))
        return;
    const bool resized = s.width != width || s.height != height;
    s.width = width;
    s.height = height;
    const bool redecode = resized && s.started && !s.playing;
    s.started = true;
    if (!redecode) {
        const bool decode = s.claimDecoding();
        lock.unlock();
        Shared::startDecoding(shared_, decode);
        return;
    }
    // The paused picture is decoded again at the new size.
    const double at = s.position;
    lock.unlock();
    seekToTime(at);
}

std::optional<AVPlayer::VideoFrame> AVPlayer::currentVideoFrame() {
    auto& s = *shared_;
    std::unique_lock lock(s.mutex);
    s.started = true;
    std::optional<VideoFrame> frame;
    if (!s.pictures.empty()) {
        const double now = s.mediaTime();
        // The front picture is shown until the next one is due; pictures passed over were late.
        while (s.pictures.size() > 1 && s.pictures[1].time <= now + 1e-6) {
            if (!s.pictures.front().shown)
                ++s.dropped;
            s.recycle(s.pictures.front());
            s.pictures.pop_front();
        }
        auto& shown = s.pictures.front();
        shown.shown = true;
        frame = VideoFrame{shown.pixels, shown.time};
    }
    const bool decode = s.claimDecoding();
    lock.unlock();
    Shared::startDecoding(shared_, decode);
    return frame;
}

uint64_t AVPlayer::droppedFrameCount() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->dropped;
}

void AVPlayer::scheduleEndCheck() {
    const uint64_t token = ++playToken_;
    double remaining = 0;
    {
        std::lock_guard lock(shared_->mutex);
        remaining = shared_->duration - shared_->mediaTime();
    }
    std::weak_ptr<AVPlayer> weakSelf = weak_from_this();
    Foundation::DispatchQueue::main().asyncAfter(std::max(remaining, 0.0), [weakSelf, token] {
        if (auto self = weakSelf.lock())
            self->checkForEnd(token);
    });
}

void AVPlayer::checkForEnd(uint64_t token) {
    if (token != playToken_)
        return;
    double remaining = 0;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->playing)
            return;
        remaining = shared_->duration - shared_->mediaTime();
    }
    if (remaining > 1e-6) {
        // The sound's clock runs a little behind the runtime clock: look again when it is due.
        std::weak_ptr<AVPlayer> weakSelf = weak_from_this();
        Foundation::DispatchQueue::main().asyncAfter(std::max(remaining, kEndRecheck), [weakSelf, token] {
            if (auto self = weakSelf.lock())
                self->checkForEnd(token);
        });
        return;
    }
    {
        std::lock_guard lock(shared_->mutex);
        shared_->position = shared_->duration;
        shared_->playing = false;
        shared_->soundRunning = false;
    }
    ++playToken_;
    if (sound_)
        sound_->pause();
    if (didPlayToEndTime)
        didPlayToEndTime();
}

} // namespace AVFoundation
