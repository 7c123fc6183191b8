#include "Velmora_Pro/Export/Mp3Encoding.h"

#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Export/MP3StreamWriter.h"
#include "Velmora_Pro/Export/ExportFiles.h"
#include "Velmora_Pro/Export/ExportWork.h"
#include "Velmora_Pro/Export/KeptExport.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace VelmoraPro {

namespace {

void removeIfPresent(const Foundation::URL& url) {
    auto& files = Foundation::FileManager::defaultManager();
    if (files.fileExists(url.path()))
        files.removeItem(url);
}

} // namespace

std::shared_ptr<Mp3EncodingStage> Mp3EncodingStage::start(const Mp3EncodingJob& job) {
    removeIfPresent(job.outputIntermediate);
    auto stream = OVBasePackage::MP3StreamWriter::open(job.outputIntermediate.path(), job.sampleRate,
                                                       job.channels, job.bitRate);
    if (!stream)
        return nullptr;
    return std::shared_ptr<Mp3EncodingStage>(new Mp3EncodingStage(job, std::move(stream)));
}

Mp3EncodingStage::Mp3EncodingStage(const Mp3EncodingJob& job,
                                   std::unique_ptr<OVBasePackage::MP3StreamWriter> stream)
    : job_(job), stream_(std::move(stream)) {}

Mp3EncodingStage::~Mp3EncodingStage() = default;

bool Mp3EncodingStage::append(const AVFoundation::AVAudioPCMBuffer& block, std::string& failure) {
    if (block.channelCount() != 2)
        return fail("The MP3 is encoded from two channels", failure);
    const AVFoundation::AVAudioFrameCount frames = block.frameLength();
    interleaved_.resize(size_t(frames) * 2);
    const float* left = block.channelData(0);
    const float* right = block.channelData(1);
    for (AVFoundation::AVAudioFrameCount i = 0; i < frames; ++i) {
        interleaved_[2 * i] = left[i];
        interleaved_[2 * i + 1] = right[i];
    }
    return stream_->append(interleaved_.data(), frames) || fail(stream_->failure(), failure);
}

bool Mp3EncodingStage::finish(std::string& failure) {
    return stream_->finish() || fail(stream_->failure(), failure);
}

bool Mp3EncodingStage::fail(const std::string& reason, std::string& failure) {
    failed_ = true;
    failure_ = reason;
    failure = reason;
    return false;
}

std::optional<float> Mp3EncodingStage::decodedPeak() {
    const auto decoded = AVFoundation::AVAudioFile::forReading(job_.outputIntermediate);
    if (!decoded)
        return std::nullopt;
    const AVFoundation::AVAudioFrameCount blockFrames = 65536;
    AVFoundation::AVAudioPCMBuffer block(decoded->processingFormat(), blockFrames);
    float peak = 0;
    while (decoded->read(block, blockFrames) && block.frameLength() > 0)
        for (uint32_t c = 0; c < block.channelCount(); ++c)
            for (uint32_t i = 0; i < block.frameLength(); ++i)
                peak = std::max(peak, std::abs(block.channelData(c)[i]));
    return peak;
}

bool Mp3EncodingStage::restart(std::string& failure) {
    stream_.reset();
    removeIfPresent(job_.outputIntermediate);
    stream_ = OVBasePackage::MP3StreamWriter::open(job_.outputIntermediate.path(), job_.sampleRate,
                                                   job_.channels, job_.bitRate);
    return stream_ || fail("The MP3 encoder could not start again", failure);
}

void Mp3EncodingStage::discard() {
    stream_.reset();
    std::error_code ignored;
    std::filesystem::remove(job_.outputIntermediate.path(), ignored);
}

Mp3Export Mp3Export::prepare(const ExportRequest& request, const std::optional<Foundation::URL>& source) {
    const auto render =
        ExportFiles::renderURL(ExportFiles::renderBaseName(source), OVBasePackage::OVExportAudioFormat::mp3);
    const auto result = ExportFiles::mp3Result(render);
    if (!result)
        return {};
    return start({ExportFiles::mp3OutputIntermediate(), *result, request.sampleRate, request.channels,
                  bitRate(request.mp3Type)});
}

Mp3Export Mp3Export::start(const Mp3EncodingJob& job) {
    auto encoder = Mp3EncodingStage::start(job);
    if (!encoder)
        return {job};
    auto feed = std::make_shared<EncoderHeadroomStage>(std::shared_ptr<RepeatableEncoder>(encoder),
                                                       job.sampleRate, mp3EncoderCeiling());
    return {job, std::move(encoder), std::move(feed)};
}

Mp3Saving saveMp3(const Mp3EncodingJob& job) {
    if (ExportWork::isCancelled()) {
        removeIfPresent(job.outputIntermediate);
        return {Mp3EncodingOutcome::cancelled};
    }
    Foundation::Error error;
    if (const auto kept = keepInDocuments(job.outputIntermediate, job.result.lastPathComponent(), &error))
        return {Mp3EncodingOutcome::saved, *kept};
    Foundation::NSLog("Could not save the MP3 as " + job.result.path() + ": " + error.localizedDescription);
    removeIfPresent(job.outputIntermediate);
    return {Mp3EncodingOutcome::savingFailed, std::nullopt, error.localizedDescription};
}

} // namespace VelmoraPro
