#include "AVFoundation/AVAssetWriter.h"

#include "AVFoundation/Media/MovieMuxer.h"
#include "AVFoundation/Media/StreamEncoders.h"
#include "Foundation/DispatchQueue.h"

#include <filesystem>

namespace AVFoundation {
namespace {
constexpr int kTimeBase = 90000;
}

struct AVAssetWriter::Encoding {
    MovieMuxer muxer;
    H264StreamEncoder video;
    CMTime heldTime = CMTime::invalid(); // the time of the picture given to the encoder, not yet encoded
    CMTime lastTime = CMTime::invalid();
};

bool AVAssetWriterInput::isReadyForMoreMediaData() const {
    return writer_ && !finished_ && writer_->status() == AVAssetWriterStatus::writing;
}

void AVAssetWriterInput::markAsFinished() {
    finished_ = true;
}

bool AVAssetWriterInputPixelBufferAdaptor::appendPixelBuffer(const CVPixelBuffer& buffer,
                                                             CMTime presentationTime) {
    if (!input_->isReadyForMoreMediaData())
        return false;
    return input_->writer_->append(buffer, presentationTime);
}

std::shared_ptr<AVAssetWriter> AVAssetWriter::assetWriter(const Foundation::URL& url,
                                                          const std::string& fileType, AVError* error) {
    if (!url.isFileURL()) {
        setAVError(error, AVErrorInvalidOutput, "Not a file location: " + url.absoluteString());
        return nullptr;
    }
    if (fileType != AVFileTypeMPEG4 && fileType != AVFileTypeAppleM4V) {
        setAVError(error, AVErrorInvalidOutput, "The writer cannot make files of type " + fileType);
        return nullptr;
    }
    return std::shared_ptr<AVAssetWriter>(new AVAssetWriter(url, fileType));
}

AVAssetWriter::AVAssetWriter(Foundation::URL url, std::string fileType)
    : url_(std::move(url)), fileType_(std::move(fileType)) {}

AVAssetWriter::~AVAssetWriter() {
    for (auto& input : inputs_)
        input->writer_ = nullptr;
}

bool AVAssetWriter::canAddInput(const AVAssetWriterInput& input) const {
    return status() == AVAssetWriterStatus::unknown && inputs_.empty() &&
           input.mediaType() == AVMediaType::video && input.outputSettings().codec == AVVideoCodecTypeH264 &&
           !input.writer_;
}

void AVAssetWriter::addInput(std::shared_ptr<AVAssetWriterInput> input) {
    if (!input || !canAddInput(*input))
        return;
    input->writer_ = this;
    inputs_.push_back(std::move(input));
}

AVAssetWriterStatus AVAssetWriter::status() const {
    std::lock_guard lock(stateMutex_);
    return status_;
}

std::optional<AVError> AVAssetWriter::error() const {
    std::lock_guard lock(stateMutex_);
    return error_;
}

void AVAssetWriter::fail(const AVError& error) {
    encoding_.reset();
    std::error_code ignored;
    std::filesystem::remove(url_.path(), ignored);
    std::lock_guard lock(stateMutex_);
    status_ = AVAssetWriterStatus::failed;
    error_ = error;
}

bool AVAssetWriter::startWriting() {
    if (status() != AVAssetWriterStatus::unknown)
        return false;
    if (inputs_.empty()) {
        fail({AVErrorWriterNotReady, "The writer has no input"});
        return false;
    }
    const auto& settings = inputs_.front()->outputSettings();
    auto encoding = std::make_unique<Encoding>();
    MovieMuxerSettings container;
    if (fileType_ == AVFileTypeAppleM4V)
        container.majorBrand = "M4V ";
    AVError error;
    if (!encoding->muxer.open(url_.path(), container, &error) ||
        !encoding->video.open(encoding->muxer, H264StreamEncoder::evenSide(settings.width),
                              H264StreamEncoder::evenSide(settings.height), kTimeBase, &error) ||
        !encoding->muxer.writeHeader(&error)) {
        fail(error);
        return false;
    }
    encoding_ = std::move(encoding);
    std::lock_guard lock(stateMutex_);
    status_ = AVAssetWriterStatus::writing;
    return true;
}

void AVAssetWriter::startSessionAtSourceTime(CMTime time) {
    if (time.isValid())
        sessionStart_ = time;
}

void AVAssetWriter::endSessionAtSourceTime(CMTime time) {
    if (time.isValid())
        sessionEnd_ = time;
}

bool AVAssetWriter::append(const CVPixelBuffer& buffer, CMTime time) {
    if (!encoding_ || !sessionStart_.isValid() || !time.isValid() || time < sessionStart_)
        return false;
    if (encoding_->lastTime.isValid() && time <= encoding_->lastTime)
        return false;
    if (sessionEnd_.isValid() && time >= sessionEnd_)
        return true; // past the session: never shown
    if (!encodeHeld(time))
        return false;
    AVError error;
    if (!encoding_->video.setPicture(buffer, &error)) {
        fail(error);
        return false;
    }
    encoding_->heldTime = encoding_->lastTime = time;
    return true;
}

// Encodes the held picture as shown until `until`.
bool AVAssetWriter::encodeHeld(CMTime until) {
    if (!encoding_->heldTime.isValid())
        return true;
    const int64_t pts = (encoding_->heldTime - sessionStart_).valueInTimescale(kTimeBase);
    const int64_t end = (until - sessionStart_).valueInTimescale(kTimeBase);
    encoding_->heldTime = CMTime::invalid();
    AVError error;
    if (end > pts && !encoding_->video.encode(pts, end - pts, &error)) {
        fail(error);
        return false;
    }
    return true;
}

void AVAssetWriter::finishWriting(std::function<void()> handler) {
    if (status() == AVAssetWriterStatus::writing) {
        const CMTime end = sessionEnd_.isValid()           ? sessionEnd_
                           : encoding_->heldTime.isValid() ? encoding_->heldTime + CMTime::make(1, 30)
                                                           : CMTime::invalid();
        AVError error;
        if (encodeHeld(end)) {
            if (encoding_->video.finish(&error) && encoding_->muxer.finish(&error)) {
                encoding_.reset();
                std::lock_guard lock(stateMutex_);
                status_ = AVAssetWriterStatus::completed;
            } else {
                fail(error);
            }
        }
    }
    if (handler)
        Foundation::DispatchQueue::global().async(std::move(handler));
}

void AVAssetWriter::cancelWriting() {
    if (status() != AVAssetWriterStatus::writing)
        return;
    encoding_.reset();
    std::error_code ignored;
    std::filesystem::remove(url_.path(), ignored);
    std::lock_guard lock(stateMutex_);
    status_ = AVAssetWriterStatus::cancelled;
}

} // namespace AVFoundation
