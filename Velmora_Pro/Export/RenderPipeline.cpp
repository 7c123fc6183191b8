#include "Velmora_Pro/Export/RenderPipeline.h"

#include "Foundation/DispatchQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace AVFoundation;

namespace VelmoraPro {

struct PipelinedRenderFile::Shared {
    std::vector<std::shared_ptr<RenderStage>> stages;
    std::function<void(int64_t)> progress;
    Foundation::DispatchQueue queue{"velmora.export.stages"};

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::shared_ptr<AVAudioPCMBuffer>> idle; // buffers the render may fill
    size_t inFlight = 0;
    bool stopping = false;
    std::optional<Failure> failure;
    int64_t passed = 0; // on the queue only

    // On the queue: the block through every stage, then its buffer back to the render.
    void pass(std::shared_ptr<AVAudioPCMBuffer> block) {
        bool going;
        {
            std::lock_guard lock(mutex);
            going = !failure && !stopping;
        }
        for (size_t s = 0; going && s < stages.size(); ++s) {
            std::string reason;
            if (!stages[s]->append(*block, reason)) {
                std::lock_guard lock(mutex);
                failure = Failure{s, reason};
                going = false;
            }
        }
        if (going) {
            passed += block->frameLength();
            if (progress)
                progress(passed);
        }
        std::lock_guard lock(mutex);
        idle.push_back(std::move(block));
        --inFlight;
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
    // The file waits for every block it hands over before it goes, so the queue's tasks may hold it
    // by address.
    shared_->queue.async([shared = shared_.get(), block = std::move(block)] { shared->pass(block); });
    return true;
}

bool PipelinedRenderFile::close(AVError* error) {
    if (!closed_) {
        closed_ = true;
        shared_->waitForBlocks();
        bool finished = !shared_->failure;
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
    return closeResult_ || setAVError(error, AVAudioFileErrorWriteFailed, shared_->failure->reason);
}

std::optional<PipelinedRenderFile::Failure> PipelinedRenderFile::failure() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->failure;
}

} // namespace VelmoraPro
