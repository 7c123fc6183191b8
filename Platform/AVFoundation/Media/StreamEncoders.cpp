#include "AVFoundation/Media/StreamEncoders.h"

#include "AVFoundation/AVMediaError.h"
#include "AVFoundation/Files/FFmpegStatus.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AVFoundation {
namespace {

bool encoderFailure(AVError* error, const std::string& what, int status) {
    return setAVError(error, AVErrorWriteFailed, what + " (" + describeFFmpegStatus(status) + ")");
}

} // namespace

// ---- H.264

H264StreamEncoder::~H264StreamEncoder() {
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    sws_freeContext(scaler_);
}

int H264StreamEncoder::evenSide(double side) {
    const long rounded = std::lround(std::isfinite(side) ? side / 2 : 1) * 2;
    return int(std::clamp<long>(rounded, 2, CVPixelBuffer::kMaximumSide));
}

bool H264StreamEncoder::open(MovieMuxer& muxer, int width, int height, int timeBaseDen, AVError* error) {
    muxer_ = &muxer;
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return setAVError(error, AVErrorWriteFailed, "The H.264 encoder is not available");
    encoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!encoder_ || !frame_ || !packet_)
        return setAVError(error, AVErrorWriteFailed, "Out of memory");
    encoder_->width = width;
    encoder_->height = height;
    encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder_->time_base = AVRational{1, timeBaseDen};
    encoder_->framerate = AVRational{30, 1};
    encoder_->thread_count = kThreads;
    encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(encoder_->priv_data, "preset", kPreset, 0);
    av_opt_set_double(encoder_->priv_data, "crf", kRateFactor, 0);
    av_opt_set_int(encoder_->priv_data, "rc-lookahead", kLookahead, 0);
    av_opt_set(encoder_->priv_data, "x264-params", kStillPictureParameters, 0);
    av_opt_set_int(encoder_->priv_data, "forced-idr", 1, 0);
    int status = avcodec_open2(encoder_, codec, nullptr);
    if (status < 0)
        return encoderFailure(error, "The H.264 encoder refuses the frame size", status);
    // The repeats' parameter set joins the stream's headers (the movie's sample description).
    repeated_ =
        H264RepeatedPicture::follow(encoder_->extradata, size_t(std::max(0, encoder_->extradata_size)));
    if (repeated_) {
        const auto& extra = repeated_->parameterSet();
        const size_t size = size_t(encoder_->extradata_size) + extra.size();
        auto* headers = static_cast<uint8_t*>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (!headers)
            return setAVError(error, AVErrorWriteFailed, "Out of memory");
        std::memcpy(headers, encoder_->extradata, size_t(encoder_->extradata_size));
        std::memcpy(headers + encoder_->extradata_size, extra.data(), extra.size());
        av_free(encoder_->extradata);
        encoder_->extradata = headers;
        encoder_->extradata_size = int(size);
    }
    stream_ = muxer.addStream(encoder_, timeBaseDen);
    if (!stream_)
        return setAVError(error, AVErrorWriteFailed, "The movie cannot take a video stream");
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = width;
    frame_->height = height;
    status = av_frame_get_buffer(frame_, 0);
    if (status < 0)
        return encoderFailure(error, "The frame cannot be allocated", status);
    return true;
}

bool H264StreamEncoder::setPicture(const CVPixelBuffer& picture, AVError* error) {
    if (!scaler_ || scalerWidth_ != picture.width() || scalerHeight_ != picture.height()) {
        sws_freeContext(scaler_);
        scaler_ =
            sws_getContext(picture.width(), picture.height(), AV_PIX_FMT_BGRA, encoder_->width,
                           encoder_->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
        scalerWidth_ = picture.width();
        scalerHeight_ = picture.height();
        if (!scaler_)
            return setAVError(error, AVErrorWriteFailed, "The picture cannot be converted for the encoder");
    }
    // The encoder may still hold the last picture; a frame it shares is copied before it changes.
    const int status = av_frame_make_writable(frame_);
    if (status < 0)
        return encoderFailure(error, "The frame cannot be written", status);
    const uint8_t* source[] = {picture.baseAddress()};
    const int stride[] = {picture.bytesPerRow()};
    sws_scale(scaler_, source, stride, 0, picture.height(), frame_->data, frame_->linesize);
    return true;
}

bool H264StreamEncoder::encode(int64_t pts, int64_t duration, AVError* error) {
    // The encoder counts frame numbers from its own last picture, not from the repeats after it.
    return send(pts, duration, repeatsSinceSent_ > 0, error);
}

bool H264StreamEncoder::repeat(int64_t pts, int64_t duration, AVError* error) {
    if (!repeated_ || lastSent_ < 0)
        return send(pts, duration, false, error);
    if (repeatsSinceSent_ + 1 >= kKeyframeInterval)
        return send(pts, duration, true, error);
    ++repeatsSinceSent_;
    repeats_.push_back({lastSent_, pts, duration});
    return lastWritten_ != lastSent_ || writeRepeats(error);
}

bool H264StreamEncoder::send(int64_t pts, int64_t duration, bool keyframe, AVError* error) {
    frame_->pts = pts;
    frame_->pict_type = keyframe ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    durations_[pts] = duration;
    lastSent_ = pts;
    repeatsSinceSent_ = 0;
    return drain(frame_, error);
}

bool H264StreamEncoder::finish(AVError* error) {
    if (!drain(nullptr, error))
        return false;
    return repeats_.empty() ||
           setAVError(error, AVErrorWriteFailed, "The video could not be encoded (a frame was left out)");
}

bool H264StreamEncoder::writeRepeats(AVError* error) {
    while (!repeats_.empty() && repeats_.front().after == lastWritten_) {
        if (!frameNumber_)
            return setAVError(error, AVErrorWriteFailed,
                              "The video could not be encoded (a picture cannot be repeated)");
        const Repeat next = repeats_.front();
        repeats_.pop_front();
        frameNumber_ = repeated_->next(*frameNumber_);
        const auto bytes = repeated_->repeat(*frameNumber_);
        av_packet_unref(packet_);
        const int status = av_new_packet(packet_, int(bytes.size()));
        if (status < 0)
            return encoderFailure(error, "The video could not be encoded", status);
        std::memcpy(packet_->data, bytes.data(), bytes.size());
        packet_->pts = packet_->dts = next.pts;
        packet_->duration = next.duration;
        if (!muxer_->writePacket(packet_, encoder_, stream_, error))
            return false;
    }
    return true;
}

bool H264StreamEncoder::drain(AVFrame* frame, AVError* error) {
    int status = avcodec_send_frame(encoder_, frame);
    if (status < 0)
        return encoderFailure(error, "The video could not be encoded", status);
    while ((status = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        const int64_t pts = packet_->pts;
        if (auto it = durations_.find(pts); it != durations_.end()) {
            packet_->duration = it->second;
            durations_.erase(it);
        }
        if (repeated_)
            frameNumber_ = repeated_->frameNumber(packet_->data, size_t(packet_->size));
        if (!muxer_->writePacket(packet_, encoder_, stream_, error))
            return false;
        lastWritten_ = pts;
        if (!writeRepeats(error))
            return false;
    }
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF)
        return encoderFailure(error, "The video could not be encoded", status);
    return true;
}

// ---- AAC

AACStreamEncoder::~AACStreamEncoder() {
    avcodec_free_context(&encoder_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

bool AACStreamEncoder::open(MovieMuxer& muxer, int sampleRate, int channels, int64_t bitRate,
                            AVError* error) {
    muxer_ = &muxer;
    channels_ = channels;
    const AVCodec* codec = avcodec_find_encoder_by_name("aac");
    if (!codec)
        return setAVError(error, AVErrorWriteFailed, "The AAC encoder is not available");
    encoder_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!encoder_ || !frame_ || !packet_)
        return setAVError(error, AVErrorWriteFailed, "Out of memory");
    encoder_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder_->sample_rate = sampleRate;
    av_channel_layout_default(&encoder_->ch_layout, channels);
    encoder_->bit_rate = bitRate > 0 ? bitRate : channels == 1 ? 128000 : 256000;
    encoder_->profile = FF_PROFILE_AAC_LOW;
    encoder_->time_base = AVRational{1, sampleRate};
    encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // No band is replaced by noise of its level on decoding: the decoded waveform follows the
    // master's, so its peaks stay where the export's headroom put them.
    av_opt_set_int(encoder_->priv_data, "aac_pns", 0, 0);
    const int status = avcodec_open2(encoder_, codec, nullptr);
    if (status < 0)
        return encoderFailure(error, "The AAC encoder refuses the audio format", status);
    stream_ = muxer.addStream(encoder_, sampleRate);
    if (!stream_)
        return setAVError(error, AVErrorWriteFailed, "The movie cannot take an audio stream");
    pending_.assign(size_t(channels), {});
    return true;
}

bool AACStreamEncoder::write(const std::vector<const float*>& channels, size_t frames, AVError* error) {
    for (int c = 0; c < channels_; ++c)
        pending_[c].insert(pending_[c].end(), channels[c], channels[c] + frames);
    written_ += int64_t(frames);
    const size_t frameSize = size_t(encoder_->frame_size);
    size_t start = 0;
    for (; pending_[0].size() - start >= frameSize; start += frameSize)
        if (!encodePending(start, frameSize, error))
            return false;
    for (auto& channel : pending_)
        channel.erase(channel.begin(), channel.begin() + long(start));
    return true;
}

bool AACStreamEncoder::finish(AVError* error) {
    finishing_ = true;
    if (!pending_[0].empty() && !encodePending(0, pending_[0].size(), error))
        return false;
    return drain(nullptr, error);
}

bool AACStreamEncoder::encodePending(size_t start, size_t frames, AVError* error) {
    av_frame_unref(frame_);
    frame_->format = AV_SAMPLE_FMT_FLTP;
    frame_->nb_samples = int(frames);
    frame_->sample_rate = encoder_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &encoder_->ch_layout);
    const int status = av_frame_get_buffer(frame_, 0);
    if (status < 0)
        return encoderFailure(error, "The audio frame cannot be allocated", status);
    for (int c = 0; c < channels_; ++c)
        std::memcpy(frame_->extended_data[c], pending_[c].data() + start, frames * sizeof(float));
    frame_->pts = encoded_;
    encoded_ += int64_t(frames);
    return drain(frame_, error);
}

bool AACStreamEncoder::drain(AVFrame* frame, AVError* error) {
    int status = avcodec_send_frame(encoder_, frame);
    if (status < 0)
        return encoderFailure(error, "The audio could not be encoded", status);
    while ((status = avcodec_receive_packet(encoder_, packet_)) >= 0) {
        if (finishing_)
            packet_->duration = std::clamp<int64_t>(written_ - packet_->pts, 0, encoder_->frame_size);
        if (!muxer_->writePacket(packet_, encoder_, stream_, error))
            return false;
    }
    if (status != AVERROR(EAGAIN) && status != AVERROR_EOF)
        return encoderFailure(error, "The audio could not be encoded", status);
    return true;
}

} // namespace AVFoundation
