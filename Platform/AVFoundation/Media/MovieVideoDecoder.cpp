#include "AVFoundation/Media/MovieVideoDecoder.h"

#include "AVFoundation/Files/FFmpegStatus.h"
#include "AVFoundation/Media/MovieContainer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>
#include <vector>

namespace AVFoundation {
namespace {

// Frame rates outside this range are no real track's; the default stands in for them.
constexpr double kSlowestFrameRate = 1, kFastestFrameRate = 240;
// A track whose packets keep failing this many times in a row, with no picture in between, is
// damaged beyond what the decoder can conceal.
constexpr int kFailuresInARow = 32;

bool undecodable(AVError* error, const std::string& message) {
    return setAVError(error, AVErrorDecodeFailed, message);
}

double rateOf(AVRational rate) {
    if (rate.num <= 0 || rate.den <= 0)
        return 0;
    const double fps = av_q2d(rate);
    return fps >= kSlowestFrameRate && fps <= kFastestFrameRate ? fps : 0;
}

UprightTurn turnOf(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return UprightTurn::none;
    int32_t matrix[9];
    std::memcpy(matrix, data, sizeof matrix);
    // The matrix's angle is counter-clockwise; pictures are turned back by it.
    const double angle = -av_display_rotation_get(matrix);
    if (!std::isfinite(angle))
        return UprightTurn::none;
    const long quarters = std::lround(angle / 90.0);
    if (std::fabs(angle - 90.0 * double(quarters)) > 1.0)
        return UprightTurn::none; // a slanted picture is shown as stored
    switch (((quarters % 4) + 4) % 4) {
    case 1:
        return UprightTurn::quarter;
    case 2:
        return UprightTurn::half;
    case 3:
        return UprightTurn::threeQuarters;
    default:
        return UprightTurn::none;
    }
}

bool turnsSideways(UprightTurn turn) {
    return turn == UprightTurn::quarter || turn == UprightTurn::threeQuarters;
}

// Copies the `width` × `height` picture `from` into `to`, turned clockwise by `turn`.
void turnPicture(const uint32_t* from, int width, int height, UprightTurn turn, CVPixelBuffer& to) {
    const int outWidth = to.width(), outHeight = to.height();
    for (int y = 0; y < outHeight; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(to.baseAddress() + size_t(y) * size_t(to.bytesPerRow()));
        for (int x = 0; x < outWidth; ++x) {
            int sx = x, sy = y;
            if (turn == UprightTurn::quarter) {
                sx = y;
                sy = height - 1 - x;
            } else if (turn == UprightTurn::threeQuarters) {
                sx = width - 1 - y;
                sy = x;
            } else if (turn == UprightTurn::half) {
                sx = width - 1 - x;
                sy = height - 1 - y;
            }
            row[x] = from[size_t(sy) * size_t(width) + size_t(sx)];
        }
    }
}

} // namespace

struct MovieVideoDecoder::Codec {
    MovieContainer container;
    AVFormatContext* format = nullptr; // the container's
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* current = nullptr;  // the picture last given
    AVFrame* incoming = nullptr; // the picture being received
    SwsContext* scaler = nullptr;
    SwsContext* configured = nullptr; // the scaler whose colour details are set, for these:
    int configuredSpace = -1, configuredRange = -1;
    std::vector<uint32_t> sideways; // a scaled picture before it is turned
    int stream = -1;
    AVRational timeBase{1, 1};
    bool ended = false;
    bool haveCurrent = false;
    double currentTime = 0;
    int failuresInARow = 0;

    ~Codec() {
        avcodec_free_context(&decoder);
        av_packet_free(&packet);
        av_frame_free(&current);
        av_frame_free(&incoming);
        sws_freeContext(scaler);
    }
};

MovieVideoDecoder::MovieVideoDecoder() = default;
MovieVideoDecoder::~MovieVideoDecoder() = default;

bool MovieVideoDecoder::open(const std::string& path, AVError* error) {
    auto codec = std::make_unique<Codec>();
    lacksVideoTrack_ = false;
    AVError problem;
    if (!codec->container.open(path, &problem))
        return setAVError(error, problem.code, problem.message);
    codec->format = codec->container.format();
    for (unsigned i = 0; i < codec->format->nb_streams; ++i) {
        const AVStream* stream = codec->format->streams[i];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            !(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            codec->stream = int(i);
            break;
        }
    }
    lacksVideoTrack_ = codec->stream < 0;
    if (codec->stream < 0)
        return setAVError(error, AVErrorFileUnreadable, "The movie has no video track: " + path);
    AVStream* stream = codec->format->streams[codec->stream];
    const AVCodecParameters* parameters = stream->codecpar;
    if (parameters->width <= 0 || parameters->height <= 0)
        return setAVError(error, AVErrorFileUnreadable, "The movie's video track has no picture size");
    const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
    if (!decoder)
        return undecodable(error, "No decoder for the movie's video track: " + path);
    codec->decoder = avcodec_alloc_context3(decoder);
    if (!codec->decoder || avcodec_parameters_to_context(codec->decoder, parameters) < 0)
        return undecodable(error, "The video decoder cannot be opened: " + path);
    MovieContainer::boundVideoDecoder(codec->decoder);
    if (avcodec_open2(codec->decoder, decoder, nullptr) < 0)
        return undecodable(error, "The video decoder cannot be opened: " + path);
    codec->packet = av_packet_alloc();
    codec->current = av_frame_alloc();
    codec->incoming = av_frame_alloc();
    if (!codec->packet || !codec->current || !codec->incoming)
        return undecodable(error, "Out of memory for the video decoder");
    codec->timeBase =
        stream->time_base.num > 0 && stream->time_base.den > 0 ? stream->time_base : AVRational{1, 90000};
    // Only the video track's packets are read.
    for (unsigned i = 0; i < codec->format->nb_streams; ++i)
        if (int(i) != codec->stream)
            codec->format->streams[i]->discard = AVDISCARD_ALL;

    double fps = rateOf(stream->avg_frame_rate);
    if (fps == 0)
        fps = rateOf(stream->r_frame_rate);
    frameDuration_ = fps > 0 ? 1.0 / fps : 1.0 / 30;
    if (stream->duration > 0)
        duration_ = double(stream->duration) * av_q2d(codec->timeBase);
    else if (codec->format->duration > 0)
        duration_ = double(codec->format->duration) / AV_TIME_BASE;
    if (!std::isfinite(duration_) || duration_ < 0 || duration_ > kMaximumMovieSeconds)
        return setAVError(error, AVErrorFileUnreadable, "The movie's video track declares no usable length");
    turn_ = turnOf(stream);
    codec_ = std::move(codec);
    skipBefore_ = -1;
    return true;
}

AVSize MovieVideoDecoder::uprightSize() const {
    if (!codec_)
        return {};
    const AVCodecParameters* parameters = codec_->format->streams[codec_->stream]->codecpar;
    const AVSize stored{double(parameters->width), double(parameters->height)};
    return turnsSideways(turn_) ? AVSize{stored.height, stored.width} : stored;
}

bool MovieVideoDecoder::seek(double seconds, AVError* error) {
    if (!codec_)
        return undecodable(error, "No movie is open");
    Codec& c = *codec_;
    const double target = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const auto timestamp = int64_t(std::floor(target / av_q2d(c.timeBase)));
    int status = avformat_seek_file(c.format, c.stream, INT64_MIN, timestamp, timestamp, 0);
    if (status < 0)
        status = avformat_seek_file(c.format, c.stream, INT64_MIN, 0, 0, 0);
    if (status < 0)
        return undecodable(error, "The movie cannot be played from " + std::to_string(target) + " s (" +
                                      describeFFmpegStatus(status) + ")");
    avcodec_flush_buffers(c.decoder);
    c.ended = false;
    c.haveCurrent = false;
    c.failuresInARow = 0;
    skipBefore_ = target;
    return true;
}

bool MovieVideoDecoder::receive(double& time, AVError* error) {
    Codec& c = *codec_;
    while (true) {
        int status = avcodec_receive_frame(c.decoder, c.incoming);
        if (status == 0) {
            if (c.incoming->width <= 0 || c.incoming->height <= 0 ||
                c.incoming->width > CVPixelBuffer::kMaximumSide ||
                c.incoming->height > CVPixelBuffer::kMaximumSide)
                return undecodable(error, "The movie has pictures of an unsupported size");
            const int64_t pts = c.incoming->best_effort_timestamp;
            time = pts != AV_NOPTS_VALUE ? double(pts) * av_q2d(c.timeBase)
                                         : (c.haveCurrent ? c.currentTime + frameDuration_ : 0);
            c.failuresInARow = 0;
            return true;
        }
        if (status == AVERROR_EOF)
            return false;
        if (status != AVERROR(EAGAIN)) {
            if (++c.failuresInARow >= kFailuresInARow)
                return undecodable(error, "The movie's pictures cannot be decoded (" +
                                              describeFFmpegStatus(status) + ")");
            continue;
        }
        if (c.ended)
            return false;
        status = av_read_frame(c.format, c.packet);
        if (status < 0) {
            c.ended = true;
            avcodec_send_packet(c.decoder, nullptr);
            continue;
        }
        if (c.packet->stream_index == c.stream && avcodec_send_packet(c.decoder, c.packet) < 0 &&
            ++c.failuresInARow >= kFailuresInARow) {
            av_packet_unref(c.packet);
            return undecodable(error, "The movie's pictures cannot be decoded");
        }
        av_packet_unref(c.packet);
    }
}

bool MovieVideoDecoder::nextPicture(double& time, AVError* error) {
    if (!codec_)
        return undecodable(error, "No movie is open");
    Codec& c = *codec_;
    while (true) {
        double received = 0;
        AVError problem;
        if (!receive(received, &problem)) {
            if (!problem.message.empty())
                return setAVError(error, problem.code, problem.message);
            // A seek past the last picture shows the last one.
            if (skipBefore_ >= 0 && c.haveCurrent) {
                skipBefore_ = -1;
                time = c.currentTime;
                return true;
            }
            return false;
        }
        std::swap(c.current, c.incoming);
        c.haveCurrent = true;
        c.currentTime = received;
        if (skipBefore_ >= 0 && received + frameDuration_ <= skipBefore_ + 1e-6)
            continue;
        skipBefore_ = -1;
        time = received;
        return true;
    }
}

bool MovieVideoDecoder::convert(CVPixelBuffer& out, AVError* error) {
    if (!codec_ || !codec_->haveCurrent)
        return undecodable(error, "No picture has been decoded");
    Codec& c = *codec_;
    const AVFrame* picture = c.current;
    const bool sideways = turnsSideways(turn_);
    const int width = sideways ? out.height() : out.width();
    const int height = sideways ? out.width() : out.height();
    c.scaler = sws_getCachedContext(c.scaler, picture->width, picture->height, AVPixelFormat(picture->format),
                                    width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!c.scaler)
        return undecodable(error, "The movie's pictures cannot be converted");
    const int space =
        picture->colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : int(picture->colorspace);
    const int fullRange = picture->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
    if (c.configured != c.scaler || c.configuredSpace != space || c.configuredRange != fullRange) {
        sws_setColorspaceDetails(c.scaler, sws_getCoefficients(space), fullRange,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        c.configured = c.scaler;
        c.configuredSpace = space;
        c.configuredRange = fullRange;
    }
    if (turn_ == UprightTurn::none) {
        uint8_t* planes[] = {out.baseAddress()};
        const int stride[] = {out.bytesPerRow()};
        sws_scale(c.scaler, picture->data, picture->linesize, 0, picture->height, planes, stride);
        return true;
    }
    c.sideways.resize(size_t(width) * size_t(height) + CVPixelBuffer::kScalerSlack / sizeof(uint32_t));
    uint8_t* planes[] = {reinterpret_cast<uint8_t*>(c.sideways.data())};
    const int stride[] = {width * 4};
    sws_scale(c.scaler, picture->data, picture->linesize, 0, picture->height, planes, stride);
    turnPicture(c.sideways.data(), width, height, turn_, out);
    return true;
}

} // namespace AVFoundation
