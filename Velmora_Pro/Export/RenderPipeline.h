#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The export's render and the work that follows its blocks (writing the render file, encoding)
// side by side: the render hands each block over and goes on with the next while each stage takes
// the blocks, in order, on a serial queue of its own, beside the other stages.
namespace VelmoraPro {

// One step every rendered block goes through after the render. A stage is used by one thread at a
// time: its own queue of the pipeline while blocks flow, the render's thread before and after.
class RenderStage {
public:
    virtual ~RenderStage() = default;
    // Takes the next block. False, with the reason in `failure`, when the stage cannot go on.
    virtual bool append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) = 0;
    // After the last block: the stage's output is complete and in its place.
    virtual bool finish(std::string& failure) = 0;
    // After a failure anywhere or a stop: nothing of the stage's output is left behind.
    virtual void discard() = 0;
};

// The file the render writes into. write() copies the block into one of a few buffers and returns
// at once unless all of them wait for the stages; each stage takes the blocks on a serial queue of
// its own. The first stage that fails stops the blocks: its reason comes back from the
// next write() or from close(), so the render stops too, and every stage's output is discarded.
// A file let go without a successful close() (the render failed or was stopped) discards every
// stage's output. `progress` hears, on the queue of the stage that finished a block last, how many
// frames have passed through every stage; the counts it hears rise.
class PipelinedRenderFile final : public AVFoundation::AVAudioFile {
public:
    struct Failure {
        size_t stage; // index into the stages
        std::string reason;
    };

    PipelinedRenderFile(Foundation::URL url, const AVFoundation::AVAudioFormat& processingFormat,
                        std::vector<std::shared_ptr<RenderStage>> stages,
                        std::function<void(int64_t frames)> progress = {});
    ~PipelinedRenderFile() override;

    AVFoundation::AVAudioFormat fileFormat() const override { return format_; }
    AVFoundation::AVAudioFormat processingFormat() const override { return format_; }
    AVFoundation::AVAudioFramePosition length() const override { return written_; }
    AVFoundation::AVAudioFramePosition framePosition() const override { return written_; }
    void setFramePosition(AVFoundation::AVAudioFramePosition) override {}
    bool read(AVFoundation::AVAudioPCMBuffer& buffer, AVFoundation::AVAudioFrameCount,
              AVFoundation::AVError* error) override;
    bool write(const AVFoundation::AVAudioPCMBuffer& buffer, AVFoundation::AVError* error = nullptr) override;
    // Waits for the blocks handed over, then finishes every stage in order.
    bool close(AVFoundation::AVError* error = nullptr) override;

    // The first failure of a stage, if any.
    std::optional<Failure> failure() const;

    // Blocks that may wait for the stages at one time.
    static constexpr size_t queuedBlocks = 16;

    struct Shared;

private:
    void stop();

    AVFoundation::AVAudioFormat format_;
    AVFoundation::AVAudioFramePosition written_ = 0;
    std::unique_ptr<Shared> shared_;
    bool closed_ = false;
    bool closeResult_ = false;
};

} // namespace VelmoraPro
