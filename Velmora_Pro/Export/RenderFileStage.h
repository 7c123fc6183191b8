#pragma once

#include "AVFoundation/AVAudioFile.h"
#include "Velmora_Pro/Export/RenderPipeline.h"

#include <memory>

namespace VelmoraPro {

// The render's own file (WAV, the float WAV an MP3 is encoded from, or M4A) as a stage: its
// writer, encoder included, works beside the render; a discarded render leaves no file.
class RenderFileStage final : public RenderStage {
public:
    explicit RenderFileStage(std::unique_ptr<AVFoundation::AVAudioFile> writer);

    bool append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) override;
    bool finish(std::string& failure) override;
    void discard() override;

private:
    std::unique_ptr<AVFoundation::AVAudioFile> writer_;
};

} // namespace VelmoraPro
