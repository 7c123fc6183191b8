/*
 * Adapts an audio file writer to the pipeline's stage calls, passing the writer's error message on
 * as the reason.
 */
#include "Velmora_Pro/Export/RenderFileStage.h"

#include <filesystem>

namespace VelmoraPro {

RenderFileStage::RenderFileStage(std::unique_ptr<AVFoundation::AVAudioFile> writer)
    : writer_(std::move(writer)) {}

bool RenderFileStage::append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) {
    AVFoundation::AVError error;
    if (writer_->write(block, &error))
        return true;
    failure = error.message;
    return false;
}

bool RenderFileStage::finish(std::string& failure) {
    AVFoundation::AVError error;
    if (writer_->close(&error))
        return true;
    failure = error.message;
    return false;
}

void RenderFileStage::discard() {
    // Closed first, so the writer is done with the path before the file goes; this may be a second
    // close, after finish().
    writer_->close(nullptr);
    std::error_code ignored;
    std::filesystem::remove(writer_->url().path(), ignored);
}

} // namespace VelmoraPro
