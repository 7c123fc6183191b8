/*
 * Fans each rendered block out to the stages and collects the result. write() claims a slot,
 * copies the samples into a pooled buffer and queues one task per stage; in pass() the stage that
 * finishes last counts the frames and returns the buffer, which frees the slot and wakes a waiting
 * write(). Both close() and the destructor wait until no block is in flight before they touch the
 * stages from their own thread. A failure is kept in the shared state, and blocks queued behind it
 * run through without being appended.
 */
#include "Velmora_Pro/Export/RenderPipeline.h"

#include "Foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace AVFoundation;

namespace VelmoraPro {

struct PipelinedRenderFile::Shared {
    std::vector<std::shared_ptr<RenderStage>> stages;
    std::function<void(int64_t)> progress;
    // One serial queue per stage, so a stage never waits on another's work on the same block.
    std::vector<std::unique_ptr<Foundation::DispatchQueue>> queues;

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<AVAudioPCMBuffer>> idle; // buffers the render may fill
    size_t inFlight = 0;
    bool stopping = false;
    std::optional<Failure> failure;

    std::mutex progressMutex;
    int64_t passed = 0; // under progressMutex

    // A block on its way through the stages; its buffer goes back to the render after the last.
    struct Block {
        std::shared_ptr<AVAudioPCMBuffer> buffer;
        std::atomic<size_t> remaining;
        std::atomic<bool> passedEveryStage{true};
    };

    // On stage s's queue: the block through that stage; the stage that finishes with it last
    // counts its frames and gives its buffer back.
    void pass(size_t s, const std::shared_ptr<Block>& block) {
        // The lock covers only this check, not the append, so the stages can work at the same
        // time. A skipped block still counts down below; otherwise its slot would never come free
        // and waitForBlocks() would hang.
        bool going;
        {
            std::lock_guard lock(mutex);
            going = !failure && !stopping;
        }
        std::string reason;
        if (!going) {
            block->passedEveryStage = false;
        } else if (!stages[s]->append(*block->buffer, reason)) {
            block->passedEveryStage = false;
            std::lock_guard lock(mutex);
            if (!failure)
                failure = Failure{s, reason};
        }
        // fetch_sub returns the count before the subtraction: with two stages the first to finish
        // sees 2 and leaves, the second sees 1 and goes on. passedEveryStage is cleared before
        // this, so the last one sees it.
        if (block->remaining.fetch_sub(1) != 1)
            return;
        if (block->passedEveryStage && progress) {
            // Blocks leave their last stage in order only per stage: the count and its report
            // go together, so the reports rise.
            std::lock_guard lock(progressMutex);
            passed += block->buffer->frameLength();
            // The block is still in flight here, so a progress callback that called close() would
            // wait for itself.
            progress(passed);
        }
        release(std::move(block->buffer));
    }

    void release(std::shared_ptr<AVAudioPCMBuffer> buffer) {
        std::lock_guard lock(mutex);
        idle.push_back(std::move(buffer));
        --inFlight;
        // Notified with the mutex held, so a waiting destructor cannot go on and free this state
        // while the call still uses it.
        changed.notify_all();
    }

    void waitForBlocks() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return inFlight == 0; });
    }

    void discardAll() {
        for (const auto& stage : stages)
            stage->discard();
    }
};

PipelinedRenderFile::PipelinedRenderFile(Foundation::URL url, const AVAudioFormat& processingFormat,
                                         std::vector<std::shared_ptr<RenderStage>> stages,
                                         std::function<void(int64_t frames)> progress)
    : AVAudioFile(std::move(url)), format_(processingFormat), shared_(std::make_unique<Shared>()) {
    shared_->stages = std::move(stages);
    shared_->progress = std::move(progress);
    for (size_t s = 0; s < shared_->stages.size(); ++s)
        shared_->queues.push_back(
            std::make_unique<Foundation::DispatchQueue>("velmora.export.stage." + std::to_string(s)));
}

PipelinedRenderFile::~PipelinedRenderFile() {
    if (closed_)
        return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
    }
    shared_->waitForBlocks();
    shared_->discardAll();
}

bool PipelinedRenderFile::read(AVAudioPCMBuffer& buffer, AVAudioFrameCount, AVError* error) {
    buffer.setFrameLength(0);
    return setAVError(error, AVAudioFileErrorUnreadable, "The file is open for writing");
}

bool PipelinedRenderFile::write(const AVAudioPCMBuffer& buffer, AVError* error) {
    if (closed_)
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is closed");
    if (buffer.channelCount() != format_.channelCount)
        return setAVError(error, AVAudioFileErrorInvalidBuffer,
                          "The buffer's channel count does not match the file");
    std::shared_ptr<AVAudioPCMBuffer> block;
    {
        std::unique_lock lock(shared_->mutex);
        // A failure does not notify by itself; a write() held up by full slots wakes when a block
        // is released, and then sees it.
        shared_->changed.wait(lock, [this] { return shared_->failure || shared_->inFlight < queuedBlocks; });
        if (shared_->failure)
            return setAVError(error, AVAudioFileErrorWriteFailed, shared_->failure->reason);
        if (!shared_->idle.empty()) {
            block = std::move(shared_->idle.back());
            shared_->idle.pop_back();
        }
        ++shared_->inFlight;
    }
    if (!block || block->frameCapacity() < buffer.frameLength())
        block = std::make_shared<AVAudioPCMBuffer>(format_, std::max(buffer.frameLength(), 1u));
    for (uint32_t c = 0; c < format_.channelCount; ++c)
        std::copy_n(buffer.channelData(c), buffer.frameLength(), block->channelData(c));
    block->setFrameLength(buffer.frameLength());
    written_ += buffer.frameLength();
    // With no stage there is no task to give the buffer back, so the slot is freed here; progress
    // is not called.
    if (shared_->stages.empty()) {
        shared_->release(std::move(block));
        return true;
    }
    auto passing = std::make_shared<Shared::Block>();
    passing->buffer = std::move(block);
    // Set before the first task is queued, since a quick stage may count down while the loop still
    // runs.
    passing->remaining = shared_->stages.size();
    // The file waits for every block it hands over before it goes, so the queues' tasks may hold it
    // by address.
    for (size_t s = 0; s < shared_->stages.size(); ++s)
        shared_->queues[s]->async([shared = shared_.get(), passing, s] { shared->pass(s, passing); });
    return true;
}

bool PipelinedRenderFile::close(AVError* error) {
    if (!closed_) {
        closed_ = true;
        shared_->waitForBlocks();
        bool finished = !shared_->failure;
        // The first stage that fails to finish ends the loop, and then all are discarded, those
        // already finished included.
        for (size_t s = 0; finished && s < shared_->stages.size(); ++s) {
            std::string reason;
            if (!shared_->stages[s]->finish(reason)) {
                shared_->failure = Failure{s, reason};
                finished = false;
            }
        }
        if (!finished)
            shared_->discardAll();
        closeResult_ = finished;
    }
    // A repeated close() gives the stored result again; it is false only with a failure recorded,
    // so the reason is there to read.
    return closeResult_ || setAVError(error, AVAudioFileErrorWriteFailed, shared_->failure->reason);
}

std::optional<PipelinedRenderFile::Failure> PipelinedRenderFile::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

} // namespace VelmoraPro
