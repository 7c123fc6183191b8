#include "AVFoundation/Files/SndfileAudioReader.h"

#include "AVFoundation/Files/AudioStreamLimits.h"
#include "AVFoundation/Files/TagText.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

namespace AVFoundation {
namespace {

bool isServedContainer(int format) {
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_CAF:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
        return true;
    default:
        return false;
    }
}

AVAudioCommonFormat commonFormatOf(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16:
        return AVAudioCommonFormat::pcmFormatInt16;
    case SF_FORMAT_PCM_32:
        return AVAudioCommonFormat::pcmFormatInt32;
    case SF_FORMAT_FLOAT:
        return AVAudioCommonFormat::pcmFormatFloat32;
    case SF_FORMAT_DOUBLE:
        return AVAudioCommonFormat::pcmFormatFloat64;
    default:
        return AVAudioCommonFormat::otherFormat;
    }
}

class SndfileAudioReader final : public AVAudioFile {
public:
    SndfileAudioReader(Foundation::URL url, SNDFILE* file, const SF_INFO& info)
        : AVAudioFile(std::move(url)), file_(file), info_(info) {}
    ~SndfileAudioReader() override { sf_close(file_); }

    AVAudioFormat fileFormat() const override {
        return AVAudioFormat{commonFormatOf(info_.format), double(info_.samplerate), uint32_t(info_.channels),
                             (info_.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_FLAC};
    }
    AVAudioFormat processingFormat() const override {
        return AVAudioFormat::standard(info_.samplerate, uint32_t(info_.channels));
    }
    AVAudioFramePosition length() const override { return info_.frames; }
    AVAudioFramePosition framePosition() const override { return position_; }

    void setFramePosition(AVAudioFramePosition position) override {
        position = std::clamp<AVAudioFramePosition>(position, 0, info_.frames);
        if (sf_seek(file_, position, SEEK_SET) >= 0)
            position_ = position;
    }

    bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        buffer.setFrameLength(0);
        if (buffer.channelCount() != uint32_t(info_.channels))
            return setAVError(error, AVAudioFileErrorInvalidBuffer,
                              "The buffer's channel count does not match the file");
        const auto wanted = sf_count_t(std::min<AVAudioFramePosition>(
            std::min(frames, buffer.frameCapacity()), info_.frames - position_));
        if (wanted <= 0)
            return true;
        const size_t channels = size_t(info_.channels);
        interleaved_.resize(size_t(wanted) * channels);
        const sf_count_t got = sf_readf_float(file_, interleaved_.data(), wanted);
        if (got < 0)
            return setAVError(error, AVAudioFileErrorDamaged, sf_strerror(file_));
        for (size_t c = 0; c < channels; ++c) {
            float* out = buffer.channelData(uint32_t(c));
            const float* in = interleaved_.data() + c;
            for (sf_count_t i = 0; i < got; ++i)
                out[i] = in[size_t(i) * channels];
        }
        buffer.setFrameLength(AVAudioFrameCount(got));
        position_ += got;
        if (got < wanted)
            return setAVError(error, AVAudioFileErrorDamaged, "The file ends before its declared length");
        return true;
    }

    bool write(const AVAudioPCMBuffer&, AVError* error) override {
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is open for reading");
    }
    bool close(AVError*) override { return true; }

private:
    SNDFILE* file_;
    SF_INFO info_;
    AVAudioFramePosition position_ = 0;
    std::vector<float> interleaved_;
};

} // namespace

bool isSndfileContainer(AudioContainer container) {
    switch (container) {
    case AudioContainer::wave:
    case AudioContainer::wave64:
    case AudioContainer::aiff:
    case AudioContainer::caf:
    case AudioContainer::flac:
        return true;
    case AudioContainer::mp4:
    case AudioContainer::unknown:
        return false;
    }
    return false;
}

std::unique_ptr<AVAudioFile> openSndfileReader(const Foundation::URL& url, uint64_t fileSize, AVError* error,
                                               bool* recognised) {
    *recognised = false;
    SF_INFO info{};
    SNDFILE* file = sf_open(url.path().c_str(), SFM_READ, &info);
    if (!file)
        return nullptr;
    // A FLAC stream written without seeking back states no length; FFmpeg counts its frames.
    if (!isServedContainer(info.format) || info.frames == SF_COUNT_MAX) {
        sf_close(file);
        return nullptr;
    }
    *recognised = true;
    auto problem = implausibleStreamShape(info.channels, info.samplerate);
    if (!problem)
        problem = implausibleLength(info.frames, fileSize);
    if (problem) {
        sf_close(file);
        setAVError(error, AVAudioFileErrorDamaged, *problem);
        return nullptr;
    }
    return std::make_unique<SndfileAudioReader>(url, file, info);
}

std::optional<std::vector<AVMetadataItem>> readSndfileTags(const Foundation::URL& url) {
    SF_INFO info{};
    SNDFILE* file = sf_open(url.path().c_str(), SFM_READ, &info);
    if (!file)
        return std::nullopt;
    std::optional<std::vector<AVMetadataItem>> tags;
    if (isServedContainer(info.format)) {
        tags.emplace();
        for (const auto& [key, type] : {std::pair{AVMetadataCommonKeyTitle, SF_STR_TITLE},
                                        std::pair{AVMetadataCommonKeyArtist, SF_STR_ARTIST}})
            if (const char* text = sf_get_string(file, type))
                appendTag(*tags, key, text);
    }
    sf_close(file);
    return tags;
}

} // namespace AVFoundation
