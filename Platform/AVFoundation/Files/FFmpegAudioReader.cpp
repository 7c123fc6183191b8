#include "AVFoundation/Files/FFmpegAudioReader.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/intreadwrite.h>
#include <libswresample/swresample.h>
}

#include "AVFoundation/Files/FFmpegStatus.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace AVFoundation {
namespace {

struct Demuxer {
    AVFormatContext* format = nullptr;
    int stream = -1;
    ~Demuxer() { avformat_close_input(&format); }
};

// Opens the container and picks its audio stream; false with the error filled in otherwise.
bool openDemuxer(const std::string& path, Demuxer& demuxer, AVError* error) {
    int status = avformat_open_input(&demuxer.format, path.c_str(), nullptr, nullptr);
    if (status < 0) return setAVError(error, AVAudioFileErrorUnreadable, "The file is not an audio file (" + describeFFmpegStatus(status) + ")");
    status = avformat_find_stream_info(demuxer.format, nullptr);
    if (status < 0) return setAVError(error, AVAudioFileErrorDamaged, "The file's streams cannot be read (" + describeFFmpegStatus(status) + ")");
    demuxer.stream = av_find_best_stream(demuxer.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (demuxer.stream < 0) return setAVError(error, AVAudioFileErrorUnreadable, "The file holds no audio");
    const AVCodecParameters* codec = demuxer.format->streams[demuxer.stream]->codecpar;
    if (codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
        return setAVError(error, AVAudioFileErrorDamaged, "The file declares no sample rate or channels");
    return true;
}

// Frames in the stream, without priming and padding. Containers that state their length exactly
// (an MP4 edit list, an Ogg end granule) are taken at their word; otherwise, and for MP3, whose
// stated length includes the encoder's padding, it is every packet's duration less what the
// container marks for dropping. Packets are read either way, never decoded: a read error other
// than the end of the file, or far fewer packets than stated, means the file is damaged.
bool countFrames(Demuxer& demuxer, int64_t& frames, AVError* error) {
    AVPacket* packet = av_packet_alloc();
    const AVStream* stream = demuxer.format->streams[demuxer.stream];
    const AVRational sampleTime{1, stream->codecpar->sample_rate};
    const int fallbackDuration = stream->codecpar->frame_size;
    int64_t counted = 0;
    int64_t packets = 0;
    int status = 0;
    while ((status = av_read_frame(demuxer.format, packet)) >= 0) {
        if (packet->stream_index == demuxer.stream && !(packet->flags & AV_PKT_FLAG_DISCARD)) {
            int64_t duration = packet->duration > 0 ? av_rescale_q(packet->duration, stream->time_base, sampleTime)
                                                    : fallbackDuration;
            size_t size = 0;
            if (const uint8_t* skip = av_packet_get_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 8)
                duration -= int64_t(AV_RL32(skip)) + int64_t(AV_RL32(skip + 4));
            counted += std::max<int64_t>(duration, 0);
            ++packets;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (status != AVERROR_EOF) return setAVError(error, AVAudioFileErrorDamaged, "The file is damaged (" + describeFFmpegStatus(status) + ")");
    if (packets == 0 || counted == 0) return setAVError(error, AVAudioFileErrorDamaged, "The file holds no audio frames");

    const std::string container = demuxer.format->iformat->name;
    const bool statesLength =
        stream->duration > 0 && demuxer.format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE;
    if (!statesLength) {
        frames = counted;
        return true;
    }
    int64_t stated = av_rescale_q(stream->duration, stream->time_base, sampleTime);
    if (container == "ogg") stated -= stream->codecpar->initial_padding;
    const int64_t slack = std::max(fallbackDuration, 4096) * 2;
    if (stated <= 0 || counted + slack < stated) return setAVError(error, AVAudioFileErrorDamaged, "The file is truncated");
    frames = container == "mp3" ? counted : stated;
    return true;
}

class FFmpegAudioReader final : public AVAudioFile {
public:
    explicit FFmpegAudioReader(Foundation::URL url) : AVAudioFile(std::move(url)) {}
    ~FFmpegAudioReader() override { closeDecoder(); }

    bool open(AVError* error) {
        {
            Demuxer counting;
            if (!openDemuxer(url().path(), counting, error) || !countFrames(counting, length_, error)) return false;
            const AVCodecParameters* codec = counting.format->streams[counting.stream]->codecpar;
            sampleRate_ = codec->sample_rate;
            channels_ = uint32_t(codec->ch_layout.nb_channels);
            fileCommonFormat_ = commonFormatOf(codec);
        }
        return startDecoding(error);
    }

    AVAudioFormat fileFormat() const override {
        return AVAudioFormat{fileCommonFormat_, double(sampleRate_), channels_, false};
    }
    AVAudioFormat processingFormat() const override { return AVAudioFormat::standard(sampleRate_, channels_); }
    AVAudioFramePosition length() const override { return length_; }
    AVAudioFramePosition framePosition() const override { return position_; }

    void setFramePosition(AVAudioFramePosition position) override {
        position = std::clamp<AVAudioFramePosition>(position, 0, length_);
        if (position < position_) {
            if (!startDecoding(nullptr)) return;
        }
        while (position_ < position) {
            if (pendingFrames() == 0 && !decodeMore(nullptr)) return;
            const int64_t step = std::min<int64_t>(pendingFrames(), position - position_);
            pendingStart_ += size_t(step);
            position_ += step;
        }
    }

    bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) override {
        buffer.setFrameLength(0);
        if (buffer.channelCount() != channels_)
            return setAVError(error, AVAudioFileErrorInvalidBuffer, "The buffer's channel count does not match the file");
        if (!demuxer_.format) return setAVError(error, AVAudioFileErrorDamaged, "The file cannot be decoded");
        const AVAudioFrameCount wanted =
            AVAudioFrameCount(std::min<int64_t>(std::min(frames, buffer.frameCapacity()), length_ - position_));
        AVAudioFrameCount done = 0;
        while (done < wanted) {
            if (pendingFrames() == 0) {
                if (!decodeMore(error)) {
                    buffer.setFrameLength(done);
                    return false;
                }
                continue;
            }
            const size_t step = std::min<size_t>(pendingFrames(), wanted - done);
            for (uint32_t c = 0; c < channels_; ++c)
                std::memcpy(buffer.channelData(c) + done, pending_[c].data() + pendingStart_, step * sizeof(float));
            pendingStart_ += step;
            done += AVAudioFrameCount(step);
            position_ += int64_t(step);
        }
        buffer.setFrameLength(done);
        return true;
    }

    bool write(const AVAudioPCMBuffer&, AVError* error) override {
        return setAVError(error, AVAudioFileErrorWriteFailed, "The file is open for reading");
    }
    bool close(AVError*) override { return true; }

private:
    static AVAudioCommonFormat commonFormatOf(const AVCodecParameters* codec) {
        switch (codec->codec_id) {
        case AV_CODEC_ID_PCM_S16LE: case AV_CODEC_ID_PCM_S16BE: return AVAudioCommonFormat::pcmFormatInt16;
        case AV_CODEC_ID_PCM_S32LE: case AV_CODEC_ID_PCM_S32BE: return AVAudioCommonFormat::pcmFormatInt32;
        case AV_CODEC_ID_PCM_F32LE: case AV_CODEC_ID_PCM_F32BE: return AVAudioCommonFormat::pcmFormatFloat32;
        case AV_CODEC_ID_PCM_F64LE: case AV_CODEC_ID_PCM_F64BE: return AVAudioCommonFormat::pcmFormatFloat64;
        default: return AVAudioCommonFormat::otherFormat;
        }
    }

    size_t pendingFrames() const { return pending_.empty() ? 0 : pending_[0].size() - pendingStart_; }

    void closeDecoder() {
        avcodec_free_context(&decoder_);
        swr_free(&resampler_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avformat_close_input(&demuxer_.format);
    }

    // (Re)starts decoding at the first frame.
    bool startDecoding(AVError* error) {
        closeDecoder();
        position_ = 0;
        pending_.assign(channels_, {});
        pendingStart_ = 0;
        endOfInput_ = false;
        flushed_ = false;
        if (!openDemuxer(url().path(), demuxer_, error)) return false;
        const AVStream* stream = demuxer_.format->streams[demuxer_.stream];
        const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!codec) return setAVError(error, AVAudioFileErrorUnsupportedFormat, "No decoder for the file's audio");
        decoder_ = avcodec_alloc_context3(codec);
        if (!decoder_ || avcodec_parameters_to_context(decoder_, stream->codecpar) < 0)
            return setAVError(error, AVAudioFileErrorUnsupportedFormat, "The decoder cannot be set up");
        decoder_->pkt_timebase = stream->time_base;
        const int status = avcodec_open2(decoder_, codec, nullptr);
        if (status < 0) return setAVError(error, AVAudioFileErrorUnsupportedFormat, "The decoder cannot be opened (" + describeFFmpegStatus(status) + ")");
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        return true;
    }

    // Decodes the next frame into the pending samples. False at a decoding error, or when the
    // stream ends before the counted length (a file that changed or lied about its packets).
    bool decodeMore(AVError* error) {
        pendingStart_ = 0;
        for (auto& channel : pending_) channel.clear();
        while (true) {
            int status = avcodec_receive_frame(decoder_, frame_);
            if (status == 0) {
                const bool kept = takeFrame(error);
                av_frame_unref(frame_);
                if (!kept) return false;
                if (pendingFrames() > 0) return true;
                continue;
            }
            if (status == AVERROR_EOF)
                return setAVError(error, AVAudioFileErrorDamaged, "The file ends before its declared length");
            if (status != AVERROR(EAGAIN))
                return setAVError(error, AVAudioFileErrorDamaged, "The audio cannot be decoded (" + describeFFmpegStatus(status) + ")");
            if (endOfInput_) {
                if (flushed_) return setAVError(error, AVAudioFileErrorDamaged, "The file ends before its declared length");
                avcodec_send_packet(decoder_, nullptr);
                flushed_ = true;
                continue;
            }
            status = av_read_frame(demuxer_.format, packet_);
            if (status == AVERROR_EOF) {
                endOfInput_ = true;
                continue;
            }
            if (status < 0) return setAVError(error, AVAudioFileErrorDamaged, "The file is damaged (" + describeFFmpegStatus(status) + ")");
            if (packet_->stream_index == demuxer_.stream) {
                status = avcodec_send_packet(decoder_, packet_);
                if (status < 0 && status != AVERROR(EAGAIN)) {
                    av_packet_unref(packet_);
                    return setAVError(error, AVAudioFileErrorDamaged, "The audio cannot be decoded (" + describeFFmpegStatus(status) + ")");
                }
            }
            av_packet_unref(packet_);
        }
    }

    bool takeFrame(AVError* error) {
        const int frames = frame_->nb_samples;
        if (frames <= 0) return true;
        if (frame_->ch_layout.nb_channels != int(channels_))
            return setAVError(error, AVAudioFileErrorUnsupportedFormat, "The channel count changes within the file");
        for (auto& channel : pending_) channel.resize(size_t(frames));
        if (frame_->format == AV_SAMPLE_FMT_FLTP) {
            for (uint32_t c = 0; c < channels_; ++c)
                std::memcpy(pending_[c].data(), frame_->extended_data[c], size_t(frames) * sizeof(float));
            return true;
        }
        if (!resampler_ || resamplerInput_ != frame_->format) {
            swr_free(&resampler_);
            AVChannelLayout layout{};
            av_channel_layout_default(&layout, int(channels_));
            if (swr_alloc_set_opts2(&resampler_, &layout, AV_SAMPLE_FMT_FLTP, sampleRate_, &layout,
                                    AVSampleFormat(frame_->format), sampleRate_, 0, nullptr) < 0 ||
                swr_init(resampler_) < 0)
                return setAVError(error, AVAudioFileErrorUnsupportedFormat, "The sample format cannot be converted");
            resamplerInput_ = frame_->format;
        }
        std::vector<uint8_t*> outputs(channels_);
        for (uint32_t c = 0; c < channels_; ++c) outputs[c] = reinterpret_cast<uint8_t*>(pending_[c].data());
        const int converted = swr_convert(resampler_, outputs.data(), frames,
                                          const_cast<const uint8_t**>(frame_->extended_data), frames);
        if (converted < 0) return setAVError(error, AVAudioFileErrorDamaged, "The samples cannot be converted");
        for (auto& channel : pending_) channel.resize(size_t(converted));
        return true;
    }

    Demuxer demuxer_;
    AVCodecContext* decoder_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int resamplerInput_ = -1;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool endOfInput_ = false;
    bool flushed_ = false;

    int sampleRate_ = 0;
    uint32_t channels_ = 0;
    AVAudioCommonFormat fileCommonFormat_ = AVAudioCommonFormat::otherFormat;
    int64_t length_ = 0;
    int64_t position_ = 0;
    std::vector<std::vector<float>> pending_;
    size_t pendingStart_ = 0;
};

} // namespace

std::unique_ptr<AVAudioFile> openFFmpegReader(const Foundation::URL& url, AVError* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto reader = std::make_unique<FFmpegAudioReader>(url);
    if (!reader->open(error)) return nullptr;
    return reader;
}

} // namespace AVFoundation
