#include "AVFoundation/Files/AudioFileWriters.h"

#include <sndfile.h>

#include <vector>

namespace AVFoundation {
namespace {

int sampleFormatOf(const AudioFileWriteSettings& settings) {
    if (settings.isFloat)
        return SF_FORMAT_FLOAT;
    return settings.bitDepth == 16   ? SF_FORMAT_PCM_16
           : settings.bitDepth == 24 ? SF_FORMAT_PCM_24
                                     : SF_FORMAT_PCM_32;
}

class SndfileWriter final : public LinearPCMFileWriter {
public:
    SndfileWriter(Foundation::URL url, const AudioFileWriteSettings& settings, SNDFILE* file)
        : LinearPCMFileWriter(std::move(url), settings), file_(file) {}
    ~SndfileWriter() override { close(nullptr); }

    bool close(AVError* error) override {
        if (!file_)
            return !failed_ ||
                   setAVError(error, AVAudioFileErrorWriteFailed, "The file could not be written");
        if (sf_close(file_) != 0)
            failed_ = true;
        file_ = nullptr;
        if (failed_)
            return setAVError(error, AVAudioFileErrorWriteFailed, "The file could not be written");
        return true;
    }

private:
    bool isOpen() const override { return file_ != nullptr; }

    bool append(const AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        const uint32_t channels = settings_.channelCount;
        interleaved_.resize(size_t(frames) * channels);
        for (uint32_t c = 0; c < channels; ++c) {
            const float* in = buffer.channelData(c);
            for (AVAudioFrameCount i = 0; i < frames; ++i)
                interleaved_[size_t(i) * channels + c] = in[i];
        }
        if (sf_writef_float(file_, interleaved_.data(), frames) != sf_count_t(frames)) {
            failed_ = true;
            return setAVError(error, AVAudioFileErrorWriteFailed,
                              std::string("The file could not be written: ") + sf_strerror(file_));
        }
        return true;
    }

    SNDFILE* file_;
    std::vector<float> interleaved_;
    bool failed_ = false;
};

} // namespace

std::unique_ptr<AVAudioFile> openSndfileWriter(const Foundation::URL& url,
                                               const AudioFileWriteSettings& settings, bool caf,
                                               AVError* error) {
    SF_INFO info{};
    info.samplerate = int(settings.sampleRate);
    info.channels = int(settings.channelCount);
    info.format = (caf ? SF_FORMAT_CAF : SF_FORMAT_AIFF) | sampleFormatOf(settings);
    if (!sf_format_check(&info)) {
        setAVError(error, AVAudioFileErrorInvalidSettings,
                   "The settings describe no file that can be written");
        return nullptr;
    }
    SNDFILE* file = sf_open(url.path().c_str(), SFM_WRITE, &info);
    if (!file) {
        setAVError(error, AVAudioFileErrorWriteFailed,
                   std::string("The file cannot be created: ") + sf_strerror(nullptr));
        return nullptr;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::make_unique<SndfileWriter>(url, settings, file);
}

} // namespace AVFoundation
