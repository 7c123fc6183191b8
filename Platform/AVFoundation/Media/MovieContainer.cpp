#include "AVFoundation/Media/MovieContainer.h"

#include "AVFoundation/AVMediaError.h"
#include "AVFoundation/CVPixelBuffer.h"
#include "AVFoundation/Files/DeclaredSizes.h"
#include "AVFoundation/Files/FFmpegStatus.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <vector>

namespace AVFoundation {
namespace {

// FFmpeg reads packets until it knows every stream's parameters: a video stream's first key frame
// tells them. Half a megabyte holds the first frames of any movie made here; a second of media is
// analysed at most.
constexpr const char* kProbeBytes = "524288";
constexpr const char* kAnalysedMicroseconds = "1000000";

constexpr int64_t kMaximumPixels = int64_t(CVPixelBuffer::kMaximumSide) * CVPixelBuffer::kMaximumSide;

bool unreadable(AVError* error, const std::string& message) {
    return setAVError(error, AVErrorFileUnreadable, message);
}

} // namespace

MovieContainer::~MovieContainer() {
    avformat_close_input(&format_);
}

bool MovieContainer::open(const std::string& path, AVError* error) {
    avformat_close_input(&format_);
    av_log_set_level(AV_LOG_QUIET);
    const auto bytes = FileBytes::open(path);
    if (!bytes)
        return unreadable(error, "The movie cannot be opened: " + path);
    const ContainerSignature signature = identifyContainer(*bytes);
    if (signature.problem)
        return unreadable(error, *signature.problem);
    if (signature.container != AudioContainer::mp4)
        return unreadable(error, "The file is not a movie: " + path);
    if (const auto problem = declaredSizeProblem(*bytes, signature))
        return unreadable(error, *problem);

    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", "mov", 0);
    av_dict_set(&options, "probesize", kProbeBytes, 0);
    av_dict_set(&options, "analyzeduration", kAnalysedMicroseconds, 0);
    av_dict_set_int(&options, "max_streams", kMaximumMovieStreams, 0);
    int status = avformat_open_input(&format_, path.c_str(), av_find_input_format("mov"), &options);
    av_dict_free(&options);
    if (status < 0)
        return unreadable(error, "The movie cannot be read (" + describeFFmpegStatus(status) + ")");
    for (unsigned i = 0; i < format_->nb_streams; ++i) {
        AVStream* stream = format_->streams[i];
        const AVCodecParameters* codec = stream->codecpar;
        if (codec->codec_type != AVMEDIA_TYPE_VIDEO && codec->codec_type != AVMEDIA_TYPE_AUDIO) {
            stream->discard = AVDISCARD_ALL;
            continue;
        }
        if (codec->codec_type == AVMEDIA_TYPE_VIDEO &&
            (codec->width > CVPixelBuffer::kMaximumSide || codec->height > CVPixelBuffer::kMaximumSide))
            return unreadable(error, "The movie is damaged: it declares frames of " +
                                         std::to_string(codec->width) + " × " +
                                         std::to_string(codec->height) + " pixels");
    }
    // The decoders FFmpeg opens to learn the streams' parameters are bounded as ours are.
    std::vector<AVDictionary*> streamOptions(format_->nb_streams, nullptr);
    for (auto& dictionary : streamOptions)
        av_dict_set_int(&dictionary, "max_pixels", kMaximumPixels, 0);
    status = avformat_find_stream_info(format_, streamOptions.data());
    for (auto& dictionary : streamOptions)
        av_dict_free(&dictionary);
    if (status < 0)
        return unreadable(error, "The movie's tracks cannot be read (" + describeFFmpegStatus(status) + ")");
    return true;
}

void MovieContainer::boundVideoDecoder(AVCodecContext* decoder) {
    decoder->max_pixels = kMaximumPixels;
    decoder->thread_count = 1;
}

} // namespace AVFoundation
