#include "AVFoundation/Files/SndfileAudioReader.h"

#include "AVFoundation/Files/AudioStreamLimits.h"
#include "AVFoundation/Files/FiniteSamples.h"
#include "AVFoundation/Files/StereoDownmix.h"
#include "AVFoundation/Files/TagText.h"

extern "C" {
#include <libavutil/channel_layout.h>
}
#include <sndfile.h>

#include <algorithm>
#include <iterator>
#include <utility>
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

// libsndfile's channel positions and FFmpeg's bits for them.
constexpr std::pair<int, uint64_t> channelBits[] = {
    {SF_CHANNEL_MAP_MONO, AV_CH_FRONT_CENTER},
    {SF_CHANNEL_MAP_LEFT, AV_CH_FRONT_LEFT},
    {SF_CHANNEL_MAP_RIGHT, AV_CH_FRONT_RIGHT},
    {SF_CHANNEL_MAP_CENTER, AV_CH_FRONT_CENTER},
    {SF_CHANNEL_MAP_FRONT_LEFT, AV_CH_FRONT_LEFT},
    {SF_CHANNEL_MAP_FRONT_RIGHT, AV_CH_FRONT_RIGHT},
    {SF_CHANNEL_MAP_FRONT_CENTER, AV_CH_FRONT_CENTER},
    {SF_CHANNEL_MAP_REAR_CENTER, AV_CH_BACK_CENTER},
    {SF_CHANNEL_MAP_REAR_LEFT, AV_CH_BACK_LEFT},
    {SF_CHANNEL_MAP_REAR_RIGHT, AV_CH_BACK_RIGHT},
    {SF_CHANNEL_MAP_LFE, AV_CH_LOW_FREQUENCY},
    {SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER, AV_CH_FRONT_LEFT_OF_CENTER},
    {SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER, AV_CH_FRONT_RIGHT_OF_CENTER},
    {SF_CHANNEL_MAP_SIDE_LEFT, AV_CH_SIDE_LEFT},
    {SF_CHANNEL_MAP_SIDE_RIGHT, AV_CH_SIDE_RIGHT},
    {SF_CHANNEL_MAP_TOP_CENTER, AV_CH_TOP_CENTER},
    {SF_CHANNEL_MAP_TOP_FRONT_LEFT, AV_CH_TOP_FRONT_LEFT},
    {SF_CHANNEL_MAP_TOP_FRONT_RIGHT, AV_CH_TOP_FRONT_RIGHT},
    {SF_CHANNEL_MAP_TOP_FRONT_CENTER, AV_CH_TOP_FRONT_CENTER},
    {SF_CHANNEL_MAP_TOP_REAR_LEFT, AV_CH_TOP_BACK_LEFT},
    {SF_CHANNEL_MAP_TOP_REAR_RIGHT, AV_CH_TOP_BACK_RIGHT},
    {SF_CHANNEL_MAP_TOP_REAR_CENTER, AV_CH_TOP_BACK_CENTER},
};

// The file's channels as FFmpeg's channel bits, from the map its header gives (a WAV's channel
// mask, a CAF's or AIFF's channel layout), or 0 where it gives none, or one that is not in the
// order of those bits.
uint64_t channelMaskOf(SNDFILE* file, int channels) {
    std::vector<int> map(static_cast<size_t>(channels));
    if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, map.data(), int(map.size() * sizeof(int))) != SF_TRUE)
        return 0;
    uint64_t mask = 0;
    for (const int position : map) {
        const auto* known = std::find_if(std::begin(channelBits), std::end(channelBits),
                                         [position](const auto& entry) { return entry.first == position; });
        if (known == std::end(channelBits) || known->second <= mask)
            return 0;
        mask |= known->second;
    }
    return mask;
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
        silenceNonFiniteSamples(interleaved_.data(), size_t(got) * channels);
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
    const uint64_t channelMask = channelMaskOf(file, info.channels);
    return mixedDownToStereo(std::make_unique<SndfileAudioReader>(url, file, info), channelMask, error);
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
