/*
 * Picks the decoder for a file being read and turns each refusal here into an AVError with a null
 * result. Reading goes from checks on the location, through identifying the container from its
 * bytes, to one of two back ends that supply the AVAudioFile; writing checks only the location and
 * passes the settings on. readWholeFile builds on forReading: open, size a buffer from the length,
 * read, then compare the frame counts.
 */
#include "AVFoundation/AVAudioFile.h"

#include "AVFoundation/Files/AudioFileWriters.h"
#include "AVFoundation/Files/DeclaredSizes.h"
#include "AVFoundation/Files/FFmpegAudioReader.h"
#include "AVFoundation/Files/SndfileAudioReader.h"

#include <filesystem>

namespace AVFoundation {

bool setAVError(AVError* error, int code, std::string message) {
    if (error)
        *error = AVError{code, std::move(message)};
    return false;
}

Foundation::Error foundationError(const AVError& error) {
    return Foundation::Error{error.code, error.message, "AVAudioFile", {}};
}

AVAudioSettings losslessLinearPCMSettings(const AVAudioFormat& fileFormat) {
    // The float flag tells the two 32-bit layouts apart: pcmFormatInt32 gives depth 32 with float
    // false, pcmFormatFloat32 gives depth 32 with float true.
    const bool int16 = fileFormat.commonFormat == AVAudioCommonFormat::pcmFormatInt16;
    const bool int32 = fileFormat.commonFormat == AVAudioCommonFormat::pcmFormatInt32;
    return AVAudioSettings{
        {AVFormatIDKey, int64_t(kAudioFormatLinearPCM)},
        {AVSampleRateKey, fileFormat.sampleRate},
        {AVNumberOfChannelsKey, int64_t(fileFormat.channelCount)},
        {AVLinearPCMBitDepthKey, int64_t(int16 ? 16 : 32)},
        {AVLinearPCMIsFloatKey, !int16 && !int32},
        {AVLinearPCMIsNonInterleaved, false},
    };
}

std::unique_ptr<AVAudioFile> AVAudioFile::forReading(const Foundation::URL& url, AVError* error) {
    if (!url.isFileURL()) {
        setAVError(error, AVAudioFileErrorUnreadable, "Not a file location: " + url.absoluteString());
        return nullptr;
    }
    // Passing an error_code keeps a filesystem failure from throwing; the test is then false, so
    // it gets the same answer as a missing file or a directory.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(url.path(), ec)) {
        setAVError(error, AVAudioFileErrorUnreadable, "No such file: " + url.path());
        return nullptr;
    }
    const auto bytes = FileBytes::open(url.path());
    if (!bytes) {
        setAVError(error, AVAudioFileErrorUnreadable, "The file cannot be opened: " + url.path());
        return nullptr;
    }
    // Stops here so that identifyContainer is not asked about zero bytes.
    if (bytes->size() == 0) {
        setAVError(error, AVAudioFileErrorDamaged, "The file is empty: " + url.path());
        return nullptr;
    }
    // libsndfile takes the containers it knows by their signature, FFmpeg everything else; each
    // road checks the sizes the file declares before its library parses them.
    const ContainerSignature signature = identifyContainer(*bytes);
    if (isSndfileContainer(signature.container)) {
        if (const auto problem = declaredSizeProblem(*bytes, signature)) {
            setAVError(error, AVAudioFileErrorDamaged, *problem);
            return nullptr;
        }
        // Separates two failures: when libsndfile recognised the file, its refusal is final;
        // otherwise control falls through and FFmpeg tries the same file.
        bool recognised = false;
        if (auto file = openSndfileReader(url, bytes->size(), error, &recognised))
            return file;
        if (recognised)
            return nullptr;
    }
    return openFFmpegReader(url, *bytes, signature, error);
}

std::unique_ptr<AVAudioFile> AVAudioFile::forWriting(const Foundation::URL& url,
                                                     const AVAudioSettings& settings, AVError* error) {
    if (!url.isFileURL()) {
        setAVError(error, AVAudioFileErrorWriteFailed, "Not a file location: " + url.absoluteString());
        return nullptr;
    }
    return openAudioFileWriter(url, settings, error);
}

std::unique_ptr<AVAudioPCMBuffer> readWholeFile(const Foundation::URL& url, AVError* error) {
    auto file = AVAudioFile::forReading(url, error);
    if (!file)
        return nullptr;
    // The length is 64-bit but a buffer's capacity is 32-bit. Without this test the cast below
    // would wrap: 4294967296 frames would become a capacity of 0.
    if (file->length() > AVAudioFramePosition(UINT32_MAX)) {
        setAVError(error, AVAudioFileErrorUnsupportedFormat, "The file is too long to read at once");
        return nullptr;
    }
    auto buffer =
        std::make_unique<AVAudioPCMBuffer>(file->processingFormat(), AVAudioFrameCount(file->length()));
    if (!file->read(*buffer, error))
        return nullptr;
    // A read can succeed with fewer frames than were asked for, so its result alone does not show
    // that the whole file arrived.
    if (buffer->frameLength() != file->length()) {
        setAVError(error, AVAudioFileErrorDamaged, "The file ends before its declared length");
        return nullptr;
    }
    return buffer;
}

} // namespace AVFoundation
