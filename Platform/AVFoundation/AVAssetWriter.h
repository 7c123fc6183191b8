#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/AVFileTypes.h"
#include "AVFoundation/CVPixelBuffer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace AVFoundation {

class AVAssetWriter;

// What a video input encodes: H.264 at this size (rounded to even sides for 4:2:0).
struct AVVideoOutputSettings {
    std::string codec = AVVideoCodecTypeH264;
    double width = 0;
    double height = 0;
};

// One track of a file being written. Only video inputs are supported.
class AVAssetWriterInput {
public:
    static std::shared_ptr<AVAssetWriterInput> assetWriterInput(AVMediaType type,
                                                                const AVVideoOutputSettings& settings) {
        return std::shared_ptr<AVAssetWriterInput>(new AVAssetWriterInput(type, settings));
    }
    AVMediaType mediaType() const { return type_; }
    const AVVideoOutputSettings& outputSettings() const { return settings_; }
    // True while its writer is writing and the input is not finished.
    bool isReadyForMoreMediaData() const;
    void markAsFinished();

private:
    friend class AVAssetWriter;
    friend class AVAssetWriterInputPixelBufferAdaptor;
    AVAssetWriterInput(AVMediaType type, AVVideoOutputSettings settings)
        : type_(type), settings_(std::move(settings)) {}
    AVMediaType type_;
    AVVideoOutputSettings settings_;
    AVAssetWriter* writer_ = nullptr;
    bool finished_ = false;
};

// What pictures an adaptor is to be given; the frames are always taken as BGRA.
struct AVPixelBufferAttributes {
    uint32_t pixelFormat = kCVPixelFormatType_32BGRA;
    double width = 0;
    double height = 0;
};

// Hands pictures to a video input. The buffers' own size is scaled to the input's frame size.
class AVAssetWriterInputPixelBufferAdaptor {
public:
    using SourceAttributes = AVPixelBufferAttributes;
    static std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor>
    adaptor(std::shared_ptr<AVAssetWriterInput> input, const SourceAttributes& attributes = {}) {
        return std::shared_ptr<AVAssetWriterInputPixelBufferAdaptor>(
            new AVAssetWriterInputPixelBufferAdaptor(std::move(input), attributes));
    }
    // Shows `buffer` from `presentationTime` until the next buffer's time or the session's end.
    // Times must rise. False when the input is not ready or the frame cannot be encoded; the
    // writer's error says why.
    bool appendPixelBuffer(const CVPixelBuffer& buffer, CMTime presentationTime);

private:
    AVAssetWriterInputPixelBufferAdaptor(std::shared_ptr<AVAssetWriterInput> input,
                                         const SourceAttributes& attributes)
        : input_(std::move(input)), attributes_(attributes) {}
    std::shared_ptr<AVAssetWriterInput> input_;
    SourceAttributes attributes_;
};

enum class AVAssetWriterStatus { unknown, writing, completed, failed, cancelled };

// Writes media to a new file: add inputs, start writing, start a session, append, end the
// session, finish. A writer is driven from one thread at a time; its status and error may be
// read from any thread.
class AVAssetWriter {
public:
    // Nothing, with the error filled in, for a location that is not a file or an unknown type.
    static std::shared_ptr<AVAssetWriter> assetWriter(const Foundation::URL& url, const std::string& fileType,
                                                      AVError* error = nullptr);
    ~AVAssetWriter();

    bool canAddInput(const AVAssetWriterInput& input) const;
    void addInput(std::shared_ptr<AVAssetWriterInput> input);
    // Creates the file. False (status failed, error set) when it cannot be created.
    bool startWriting();
    void startSessionAtSourceTime(CMTime time);
    void endSessionAtSourceTime(CMTime time);
    // Finishes the file on the calling thread, then calls `handler` on a global queue.
    void finishWriting(std::function<void()> handler);
    void cancelWriting();

    AVAssetWriterStatus status() const;
    std::optional<AVError> error() const;
    const Foundation::URL& outputURL() const { return url_; }

private:
    friend class AVAssetWriterInput;
    friend class AVAssetWriterInputPixelBufferAdaptor;
    struct Encoding;
    AVAssetWriter(Foundation::URL url, std::string fileType);
    bool append(const CVPixelBuffer& buffer, CMTime time);
    bool encodeHeld(CMTime until);
    void fail(const AVError& error);

    Foundation::URL url_;
    std::string fileType_;
    std::vector<std::shared_ptr<AVAssetWriterInput>> inputs_;
    std::unique_ptr<Encoding> encoding_;
    CMTime sessionStart_ = CMTime::invalid();
    CMTime sessionEnd_ = CMTime::invalid();
    mutable std::mutex stateMutex_;
    AVAssetWriterStatus status_ = AVAssetWriterStatus::unknown;
    std::optional<AVError> error_;
};

} // namespace AVFoundation
