#include "AVFoundation/Media/MovieMuxer.h"

#include "AVFoundation/AVMediaError.h"
#include "AVFoundation/Files/FFmpegStatus.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace AVFoundation {

MovieMuxer::~MovieMuxer() {
    if (context_) {
        if (context_->pb)
            avio_closep(&context_->pb);
        avformat_free_context(context_);
    }
}

bool MovieMuxer::fail(AVError* error, const std::string& message) {
    return setAVError(error, AVErrorWriteFailed, message);
}

bool MovieMuxer::open(const std::string& path, const MovieMuxerSettings& settings, AVError* error) {
    av_log_set_level(AV_LOG_QUIET);
    path_ = path;
    settings_ = settings;
    if (avformat_alloc_output_context2(&context_, nullptr, settings.container.c_str(), path.c_str()) < 0 ||
        !context_)
        return fail(error, "The " + settings.container + " muxer is not available");
    return true;
}

AVStream* MovieMuxer::addStream(const AVCodecContext* encoder, int timeBaseDen) {
    AVStream* stream = avformat_new_stream(context_, nullptr);
    if (!stream)
        return nullptr;
    stream->time_base = AVRational{1, timeBaseDen};
    avcodec_parameters_from_context(stream->codecpar, encoder);
    return stream;
}

bool MovieMuxer::writeHeader(AVError* error) {
    int status = avio_open(&context_->pb, path_.c_str(), AVIO_FLAG_WRITE);
    if (status < 0)
        return fail(error,
                    "The file cannot be created: " + path_ + " (" + describeFFmpegStatus(status) + ")");
    AVDictionary* options = nullptr;
    if (!settings_.majorBrand.empty())
        av_dict_set(&options, "brand", settings_.majorBrand.c_str(), 0);
    if (settings_.fastStart)
        av_dict_set(&options, "movflags", "+faststart", 0);
    if (settings_.movieTimescale > 0)
        av_dict_set_int(&options, "movie_timescale", settings_.movieTimescale, 0);
    status = avformat_write_header(context_, &options);
    av_dict_free(&options);
    if (status < 0)
        return fail(error, "The file cannot be written (" + describeFFmpegStatus(status) + ")");
    headerWritten_ = true;
    return true;
}

bool MovieMuxer::writePacket(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream,
                             AVError* error) {
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    const int status = av_interleaved_write_frame(context_, packet);
    if (status < 0)
        return fail(error, "The file could not be written (" + describeFFmpegStatus(status) + ")");
    return true;
}

bool MovieMuxer::finish(AVError* error) {
    if (!headerWritten_)
        return fail(error, "The file was never started");
    bool ok = true;
    int status = av_write_trailer(context_);
    if (status < 0)
        ok = fail(error, "The file could not be finished (" + describeFFmpegStatus(status) + ")");
    if (ok && context_->pb->error < 0)
        ok = fail(error, "The file could not be written (" + describeFFmpegStatus(context_->pb->error) + ")");
    status = avio_closep(&context_->pb);
    if (ok && status < 0)
        ok = fail(error, "The file could not be closed (" + describeFFmpegStatus(status) + ")");
    return ok;
}

} // namespace AVFoundation
