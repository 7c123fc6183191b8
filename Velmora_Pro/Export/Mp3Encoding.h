#pragma once

#include "Foundation/URL.h"
#include "Velmora_Pro/Export/EncoderHeadroom.h"
#include "Velmora_Pro/Export/ExportTypes.h"
#include "Velmora_Pro/Export/RenderPipeline.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace OVBasePackage {
class MP3StreamWriter;
}

// Encoding the render into the finished MP3 in Documents: the encoder follows the render block by
// block into a staging file, which is then kept in Documents beside any earlier MP3 of that name,
// never in its place.
namespace VelmoraPro {

struct Mp3EncodingJob {
    Foundation::URL outputIntermediate;
    Foundation::URL result; // the name asked for in Documents; a free variant when it is taken
    int32_t sampleRate;
    int32_t channels;
    int32_t bitRate; // kbit/s
};

enum class Mp3EncodingOutcome { saved, savingFailed, cancelled };

struct Mp3Saving {
    Mp3EncodingOutcome outcome;
    std::optional<Foundation::URL> url; // where the MP3 was kept, when saved
    std::string failure;                // the system's reason, when saving failed
};

// The render stage that encodes the render's two-channel blocks into the job's output
// intermediate, as the file conversion of the float WAV would.
class Mp3EncodingStage final : public RepeatableEncoder {
public:
    // Nothing when the encoder or its file cannot be set up.
    static std::shared_ptr<Mp3EncodingStage> start(const Mp3EncodingJob& job);
    ~Mp3EncodingStage() override;

    bool append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) override;
    bool finish(std::string& failure) override;
    void discard() override;
    // The highest sample the finished intermediate decodes to.
    std::optional<float> decodedPeak() override;
    // Encodes into a new intermediate in place of the finished one.
    bool restart(std::string& failure) override;
    // Whether encoding or finishing the stream failed, and why.
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }

private:
    Mp3EncodingStage(const Mp3EncodingJob& job, std::unique_ptr<OVBasePackage::MP3StreamWriter> stream);
    // Keeps `reason` as the stage's failure and hands it to the pipeline; answers false.
    bool fail(const std::string& reason, std::string& failure);

    Mp3EncodingJob job_;
    std::unique_ptr<OVBasePackage::MP3StreamWriter> stream_;
    std::vector<float> interleaved_;
    bool failed_ = false;
    std::string failure_;
};

// An MP3 export's encoding, set up before its render: the job (none when Documents cannot be
// had), the encoder (none when it could not start) and what follows the render: the encoder behind
// the headroom its encoding is found to need.
struct Mp3Export {
    std::optional<Mp3EncodingJob> job;
    std::shared_ptr<Mp3EncodingStage> encoder;
    std::shared_ptr<RenderStage> feed;

    // For the render of `source` that `request` asks for.
    static Mp3Export prepare(const ExportRequest& request, const std::optional<Foundation::URL>& source);
    // For `job` as it stands.
    static Mp3Export start(const Mp3EncodingJob& job);
};

// Keeps the finished encoding in Documents under the job's result name or a free variant of it;
// an export the application's exit cancelled saves nothing, and nothing of a failed one is left.
// Blocks; any thread.
Mp3Saving saveMp3(const Mp3EncodingJob& job);

} // namespace VelmoraPro
