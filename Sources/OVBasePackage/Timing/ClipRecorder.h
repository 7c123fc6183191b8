#pragma once

#include "OVBasePackage/Timing/ClipRecording.h"
#include "OVBasePackage/Timing/GNNodeTiming.h"

#include "AVFoundation/AVAudioPCMBuffer.h"
#include "AudioGraph/AVAudioNode.h"
#include "Foundation/Error.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace AudioGraph {
class BufferTap;
}

namespace OVBasePackage {

// Records clips of a node's output: spans of the recorder's play position, each written into a
// temporary 16-bit CAF file from a tap on the node, to the frame. The position is a GNNodeTiming
// on the node; clips are cut only while it is started.
//
// A clip ends when the tap's audio reaches its end, when the recorder stops, when a start finds
// its end already passed, or on a failure; its handler then runs once, on the tap's queue or on
// the thread that ended it. Handlers may call the recorder.
class ClipRecorder final : public GNTiming {
    struct Token {};

public:
    using ResultHandler = std::function<void(const ClipRecordingResult& result)>;
    // Receives each piece of a clip's audio, with the audio time of its first frame, before the
    // piece is written.
    using TapHandler =
        std::function<void(const AVFoundation::AVAudioPCMBuffer& buffer, AudioGraph::AudioTime time)>;

    static constexpr uint32_t tapBufferSize = 256;

    // A recorder with no clips, a timing on `node` and a tap of 256-frame buffers on its output.
    static std::shared_ptr<ClipRecorder> make(const AudioGraph::AVAudioNode::Pointer& node);
    ClipRecorder(Token, const AudioGraph::AVAudioNode::Pointer& node);
    ~ClipRecorder() override;
    ClipRecorder(const ClipRecorder&) = delete;
    ClipRecorder& operator=(const ClipRecorder&) = delete;

    const AudioGraph::AVAudioNode::Pointer& node() const { return node_; }

    bool isStarted() const override;
    void start() { start(std::nullopt); }
    // Does nothing when started; otherwise ends every clip whose end is not after the position
    // with a timing error, then starts the timing at `time`.
    void start(std::optional<AudioGraph::AudioTime> time) override;
    void stop() override { stop(nullptr); }
    // Does nothing when stopped; otherwise stops the timing and ends every clip with what it holds,
    // running `completion` after each clip's handler.
    void stop(const std::function<void()>& completion);
    // The timing's: setting the position stops it (the clips stay).
    void setPosition(double position) override;
    double position(std::optional<AudioGraph::AudioTime> time) const override;
    std::optional<AudioGraph::AudioTime> audioTime(double position) const override;
    double currentTime() const { return position(std::nullopt); }
    void setCurrentTime(double position) { setPosition(position); }

    // Moves every clip's end to `endTime` (the position now when absent). With a completion, it
    // runs once on the main queue after the last of these clips has been handled, or at once when
    // there is none.
    void stopRecording(std::optional<double> endTime = std::nullopt,
                       const std::function<void()>& completion = nullptr);
    bool isRecording() const;
    // Adds a clip of `duration` seconds from position `time`. False with the error
    // "Invalid Parameters" unless `time` ≥ 0, `duration` > 0, both finite, and the position now is
    // before the clip's end.
    bool recordClip(double time, double duration, TapHandler tap, ResultHandler completion,
                    Foundation::Error* error = nullptr);

private:
    struct Clip;
    // A piece of the tap's buffer that one clip takes.
    struct Cut;

    void tapStep(const AVFoundation::AVAudioPCMBuffer& buffer, AudioGraph::AudioTime time);
    // Writes one cut; false when the clip ended while it was being cut, or failed.
    bool write(const Cut& cut, const AVFoundation::AVAudioPCMBuffer& buffer, AudioGraph::AudioTime time);
    void finish(const std::shared_ptr<Clip>& clip, std::optional<Foundation::Error> error,
                const std::function<void()>& completion);

    const AudioGraph::AVAudioNode::Pointer node_;
    // The tap's queue and the callers' thread both use the timing and the clip list.
    mutable std::mutex mutex_;
    GNNodeTiming timing_;
    std::vector<std::shared_ptr<Clip>> clips_;
    std::shared_ptr<AudioGraph::BufferTap> tap_;
};

} // namespace OVBasePackage
