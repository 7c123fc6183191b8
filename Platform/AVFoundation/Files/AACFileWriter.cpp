#include "AVFoundation/Files/AudioFileWriters.h"
#include "AVFoundation/Files/FFmpegStatus.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace AVFoundation {
namespace {

// AAC-LC in an M4A file, its index moved to the front when the file is finished.
class AACFileWriter final : public AudioFileWriterBase {
public:
    AACFileWriter(Foundation::URL url, const AudioFileWriteSettings& settings)
        : AudioFileWriterBase(std::move(url), settings) {}
    ~AACFileWriter() override {
        close(nullptr);
        release();
    }

    bool open(AVError* error) {
        const std::string path = url().path();
        if (avformat_alloc_output_context2(&muxer_, nullptr, "ipod", path.c_str()) < 0 || !muxer_)
            return fail(error, AVAudioFileErrorUnsupportedFormat, "The M4A muxer is not available");
        const AVCodec* codec = avcodec_find_encoder_by_name("aac");
        if (!codec) return fail(error, AVAudioFileErrorUnsupportedFormat, "The AAC encoder is not available");
        encoder_ = avcodec_alloc_context3(codec);
        encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
        encoder_->sample_rate = int(settings_.sampleRate);
        av_channel_layout_default(&encoder_->ch_layout, int(settings_.channelCount));
        encoder_->bit_rate = settings_.bitRate > 0 ? settings_.bitRate : settings_.channelCount == 1 ? 128000 : 256000;
        encoder_->profile = FF_PROFILE_AAC_LOW;
        encoder_->time_base = AVRational{1, encoder_->sample_rate};
        if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        int status = avcodec_open2(encoder_, codec, nullptr);
        if (status < 0)
            return fail(error, AVAudioFileErrorInvalidSettings, "The AAC encoder refuses the settings (" + describeFFmpegStatus(status) + ")");
        stream_ = avformat_new_stream(muxer_, nullptr);
        stream_->time_base = encoder_->time_base;
        avcodec_parameters_from_context(stream_->codecpar, encoder_);
        status = avio_open(&muxer_->pb, path.c_str(), AVIO_FLAG_WRITE);
        if (status < 0) return fail(error, AVAudioFileErrorWriteFailed, "The file cannot be created (" + describeFFmpegStatus(status) + ")");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);
        // The edit list that trims priming and padding is timed in the movie's units: at the
        // sample rate it is exact, at the default milliseconds it is not.
        av_dict_set_int(&options, "movie_timescale", encoder_->sample_rate, 0);
        status = avformat_write_header(muxer_, &options);
        av_dict_free(&options);
        if (status < 0) return fail(error, AVAudioFileErrorWriteFailed, "The file cannot be written (" + describeFFmpegStatus(status) + ")");
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        pending_.assign(settings_.channelCount, {});
        open_ = true;
        return true;
    }

    AVAudioFormat fileFormat() const override {
        return AVAudioFormat{AVAudioCommonFormat::otherFormat, settings_.sampleRate, settings_.channelCount, false};
    }

    bool write(const AVAudioPCMBuffer& buffer, AVError* error) override {
        if (!canAppend(buffer, open_, failure_.empty() ? "The file is closed" : failure_, error)) return false;
        const size_t frameSize = size_t(encoder_->frame_size);
        for (uint32_t c = 0; c < settings_.channelCount; ++c)
            pending_[c].insert(pending_[c].end(), buffer.channelData(c), buffer.channelData(c) + buffer.frameLength());
        frames_ += buffer.frameLength();
        size_t start = 0;
        while (pending_[0].size() - start >= frameSize) {
            if (!encode(start, frameSize, error)) return false;
            start += frameSize;
        }
        for (auto& channel : pending_) channel.erase(channel.begin(), channel.begin() + long(start));
        return true;
    }

    bool close(AVError* error) override {
        if (!open_) return failure_.empty() || setAVError(error, AVAudioFileErrorWriteFailed, failure_);
        open_ = false;
        finishing_ = true;
        bool ok = (pending_[0].empty() || encode(0, pending_[0].size(), error)) && drain(nullptr, error);
        if (ok) {
            const int status = av_write_trailer(muxer_);
            if (status < 0) ok = fail(error, AVAudioFileErrorWriteFailed, "The file could not be finished (" + describeFFmpegStatus(status) + ")");
        }
        if (ok && muxer_->pb->error < 0)
            ok = fail(error, AVAudioFileErrorWriteFailed, "The file could not be written (" + describeFFmpegStatus(muxer_->pb->error) + ")");
        const int status = avio_closep(&muxer_->pb);
        if (ok && status < 0) ok = fail(error, AVAudioFileErrorWriteFailed, "The file could not be closed (" + describeFFmpegStatus(status) + ")");
        release();
        return ok;
    }

private:
    bool fail(AVError* error, int code, const std::string& message) {
        failure_ = message;
        open_ = false;
        return setAVError(error, code, message);
    }

    void release() {
        if (muxer_ && muxer_->pb) avio_closep(&muxer_->pb);
        avformat_free_context(muxer_);
        muxer_ = nullptr;
        avcodec_free_context(&encoder_);
        av_frame_free(&frame_);
        av_packet_free(&packet_);
    }

    bool encode(size_t start, size_t frames, AVError* error) {
        av_frame_unref(frame_);
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->nb_samples = int(frames);
        frame_->sample_rate = encoder_->sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
        if (av_frame_get_buffer(frame_, 0) < 0) return fail(error, AVAudioFileErrorWriteFailed, "Out of memory");
        for (uint32_t c = 0; c < settings_.channelCount; ++c)
            std::memcpy(frame_->extended_data[c], pending_[c].data() + start, frames * sizeof(float));
        frame_->pts = encodedFrames_;
        encodedFrames_ += int64_t(frames);
        return drain(frame_, error);
    }

    // Hands `frame` (nullptr: the end) to the encoder and writes every packet it gives back.
    bool drain(AVFrame* frame, AVError* error) {
        int status = avcodec_send_frame(encoder_, frame);
        if (status < 0) return fail(error, AVAudioFileErrorWriteFailed, "The audio could not be encoded (" + describeFFmpegStatus(status) + ")");
        while ((status = avcodec_receive_packet(encoder_, packet_)) >= 0) {
            // The last packets carry only as much time as is left of the audio, so the file's
            // stated length (its edit list) is exactly the frames written.
            if (finishing_) packet_->duration = std::clamp<int64_t>(frames_ - packet_->pts, 0, encoder_->frame_size);
            av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            status = av_interleaved_write_frame(muxer_, packet_);
            if (status < 0) return fail(error, AVAudioFileErrorWriteFailed, "The file could not be written (" + describeFFmpegStatus(status) + ")");
        }
        if (status != AVERROR(EAGAIN) && status != AVERROR_EOF)
            return fail(error, AVAudioFileErrorWriteFailed, "The audio could not be encoded (" + describeFFmpegStatus(status) + ")");
        return true;
    }

    AVFormatContext* muxer_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<std::vector<float>> pending_;
    int64_t encodedFrames_ = 0;
    bool open_ = false;
    bool finishing_ = false;
    std::string failure_;
};

} // namespace

std::unique_ptr<AVAudioFile> openAACWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                           AVError* error) {
    av_log_set_level(AV_LOG_QUIET);
    auto writer = std::make_unique<AACFileWriter>(url, settings);
    if (!writer->open(error)) return nullptr;
    return writer;
}

} // namespace AVFoundation
