#include "AVFoundation/Media/CompositionVideo.h"

#include "AVFoundation/Files/FFmpegStatus.h"
#include "AVFoundation/Media/MovieContainer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace AVFoundation {

// Decodes one source stream in order, keeping the picture shown at the time asked and the next.
struct CompositionVideo::Decoder {
    MovieContainer container;
    AVFormatContext* format = nullptr; // the container's
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr; // shown from currentTime
    AVFrame* next = nullptr;    // shown from nextTime, once decoded
    SwsContext* scaler = nullptr;
    int stream = -1;
    double currentTime = -1, nextTime = -1;
    bool haveNext = false, ended = false;
    long pictureNumber = -1;

    ~Decoder() {
        avcodec_free_context(&codec);
        av_packet_free(&packet);
        av_frame_free(&current);
        av_frame_free(&next);
        sws_freeContext(scaler);
    }

    bool open(const AVAssetTrackSegment& segment, AVError* error) {
        const std::string path = segment.sourceURL.path();
        AVError problem;
        if (!container.open(path, &problem))
            return setAVError(error, AVErrorDecodeFailed,
                              "The video source cannot be read: " + problem.message);
        format = container.format();
        stream = segment.sourceTrackID - 1;
        if (stream < 0 || stream >= int(format->nb_streams) ||
            format->streams[stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
            return setAVError(error, AVErrorDecodeFailed, "The video source has no such track: " + path);
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            return setAVError(error, AVErrorDecodeFailed, "No decoder for the video source: " + path);
        codec = avcodec_alloc_context3(decoder);
        if (!codec || avcodec_parameters_to_context(codec, parameters) < 0)
            return setAVError(error, AVErrorDecodeFailed, "The video decoder cannot be opened: " + path);
        MovieContainer::boundVideoDecoder(codec);
        if (avcodec_open2(codec, decoder, nullptr) < 0)
            return setAVError(error, AVErrorDecodeFailed, "The video decoder cannot be opened: " + path);
        packet = av_packet_alloc();
        current = av_frame_alloc();
        next = av_frame_alloc();
        const double start = segment.source.start.seconds();
        if (start > 0) {
            const int64_t target = int64_t(start * AV_TIME_BASE);
            avformat_seek_file(format, -1, INT64_MIN, target, target, AVSEEK_FLAG_BACKWARD);
        }
        return true;
    }

    // Decodes the next picture into `next`; false at the end of the stream or at an error.
    bool decodeNext(AVError* error) {
        while (true) {
            int status = avcodec_receive_frame(codec, next);
            if (status == 0) {
                const AVRational base = format->streams[stream]->time_base;
                const int64_t pts =
                    next->best_effort_timestamp != AV_NOPTS_VALUE ? next->best_effort_timestamp : 0;
                nextTime = double(pts) * av_q2d(base);
                if (next->width <= 0 || next->height <= 0 || next->width > CVPixelBuffer::kMaximumSide ||
                    next->height > CVPixelBuffer::kMaximumSide)
                    return setAVError(error, AVErrorDecodeFailed,
                                      "The video source has frames of an unsupported size");
                return true;
            }
            if (status == AVERROR_EOF)
                return false;
            if (status != AVERROR(EAGAIN))
                return setAVError(error, AVErrorDecodeFailed,
                                  "The video source cannot be decoded (" + describeFFmpegStatus(status) +
                                      ")");
            if (ended)
                return false;
            status = av_read_frame(format, packet);
            if (status < 0) {
                ended = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    // Moves on to the last picture shown at or before `seconds` (source time).
    bool seek(double seconds, AVError* error) {
        while (true) {
            if (!haveNext) {
                AVError problem;
                if (!decodeNext(&problem)) {
                    if (!problem.message.empty())
                        return setAVError(error, problem.code, problem.message);
                    return pictureNumber >= 0 ||
                           setAVError(error, AVErrorDecodeFailed, "The video source holds no picture");
                }
                haveNext = true;
            }
            if (pictureNumber >= 0 && nextTime > seconds + 1e-9)
                return true;
            std::swap(current, next);
            currentTime = nextTime;
            haveNext = false;
            ++pictureNumber;
        }
    }

    bool convert(CVPixelBuffer& out, AVError* error) {
        scaler = sws_getCachedContext(scaler, current->width, current->height, AVPixelFormat(current->format),
                                      out.width(), out.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr,
                                      nullptr, nullptr);
        if (!scaler)
            return setAVError(error, AVErrorDecodeFailed, "The video source's pictures cannot be converted");
        uint8_t* planes[] = {out.baseAddress()};
        const int stride[] = {out.bytesPerRow()};
        sws_scale(scaler, current->data, current->linesize, 0, current->height, planes, stride);
        return true;
    }
};

CompositionVideo::CompositionVideo(const AVAssetTrack& track, int width, int height)
    : segments_(track.segments()), frame_(CVPixelBuffer::create(width, height)) {}

CompositionVideo::~CompositionVideo() = default;

bool CompositionVideo::openSegment(size_t index, AVError* error) {
    decoder_ = std::make_unique<Decoder>();
    segment_ = index;
    if (!decoder_->open(segments_[index], error)) {
        decoder_.reset();
        return false;
    }
    return true;
}

const CVPixelBuffer* CompositionVideo::frameAt(double seconds, bool& changed, AVError* error) {
    changed = false;
    if (!frame_) {
        setAVError(error, AVErrorDecodeFailed, "The frame size is not supported");
        return nullptr;
    }
    size_t index = SIZE_MAX;
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].target.start.seconds() <= seconds + 1e-9 &&
            seconds < segments_[i].target.end().seconds() - 1e-9) {
            index = i;
            break;
        }
    }
    if (index == SIZE_MAX) {
        if (shown_ != -1) {
            frame_->fillBlack();
            shown_ = -1;
            changed = true;
        }
        return frame_.get();
    }
    const auto& segment = segments_[index];
    // A new segment, or a time before the decoder's picture: decode from the segment's start.
    const double sourceTime = segment.source.start.seconds() + (seconds - segment.target.start.seconds());
    if (segment_ != index || !decoder_ || sourceTime + 1e-9 < decoder_->currentTime) {
        if (!openSegment(index, error))
            return nullptr;
        shown_ = -2;
    }
    if (!decoder_->seek(sourceTime, error))
        return nullptr;
    if (decoder_->pictureNumber != shown_) {
        if (!decoder_->convert(*frame_, error))
            return nullptr;
        shown_ = decoder_->pictureNumber;
        changed = true;
    }
    return frame_.get();
}

} // namespace AVFoundation
