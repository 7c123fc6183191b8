#include "AVFoundation/AVAsset.h"

#include "AVFoundation/CVPixelBuffer.h"
#include "AVFoundation/Media/MovieContainer.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include <algorithm>

namespace AVFoundation {
namespace {

// A track of a file: one segment, the whole track, mapped onto itself.
class FileTrack final : public AVAssetTrack {
public:
    FileTrack(const Foundation::URL& url, int32_t trackID, AVMediaType type, CMTimeRange range)
        : AVAssetTrack(trackID, type), url_(url), range_(range) {}
    CMTimeRange timeRange() const override { return range_; }
    std::vector<AVAssetTrackSegment> segments() const override {
        if (range_.isEmpty())
            return {};
        return {AVAssetTrackSegment{url_, trackID_, range_, range_}};
    }
    void setAudioFormat(double rate, uint32_t channels) {
        sampleRate_ = rate;
        channelCount_ = channels;
    }
    void setVideoGeometry(AVSize size, AVAffineTransform transform) {
        naturalSize_ = size;
        preferredTransform_ = transform;
    }

private:
    Foundation::URL url_;
    CMTimeRange range_;
};

AVAffineTransform displayTransform(const AVStream* stream) {
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (!data || size < 9 * sizeof(int32_t))
        return {};
    const auto* m = reinterpret_cast<const int32_t*>(data);
    const double unit = 65536.0;
    return {m[0] / unit, m[1] / unit, m[3] / unit, m[4] / unit, m[6] / unit, m[7] / unit};
}

CMTime streamDuration(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration > 0 && stream->time_base.num > 0 && stream->time_base.den > 0) {
        const int64_t den = stream->time_base.den;
        if (stream->time_base.num == 1 && den <= INT32_MAX)
            return CMTime::make(stream->duration, int32_t(den));
        return CMTime::fromSeconds(double(stream->duration) * av_q2d(stream->time_base), 90000);
    }
    if (format->duration > 0)
        return CMTime::make(av_rescale(format->duration, 90000, AV_TIME_BASE), 90000);
    return CMTime::zero();
}

} // namespace

std::vector<std::shared_ptr<AVAssetTrack>> AVAsset::tracksWithMediaType(AVMediaType type) const {
    std::vector<std::shared_ptr<AVAssetTrack>> found;
    for (auto& track : tracks())
        if (track->mediaType() == type)
            found.push_back(track);
    return found;
}

std::shared_ptr<AVAssetTrack> AVAsset::trackWithTrackID(int32_t trackID) const {
    for (auto& track : tracks())
        if (track->trackID() == trackID)
            return track;
    return nullptr;
}

CMTime AVAsset::duration() const {
    CMTime longest = CMTime::zero();
    for (auto& track : tracks())
        longest = CMTimeMaximum(longest, track->timeRange().end());
    return longest;
}

std::shared_ptr<AVURLAsset> AVURLAsset::URLAssetWithURL(const Foundation::URL& url) {
    auto asset = std::shared_ptr<AVURLAsset>(new AVURLAsset(url));
    asset->load();
    return asset;
}

// Audio is read through the audio file readers (so its length is the one they decode); video
// tracks come from the container.
void AVURLAsset::load() {
    AVError audioError;
    auto audio = AVAudioFile::forReading(url_, &audioError);

    // Files other than movies (WAV, MP3 ...) have no video tracks; a damaged movie's are not read.
    MovieContainer movie;
    AVError movieError;
    int audioStream = -1;
    const std::string path = url_.path();
    const AVFormatContext* container =
        url_.isFileURL() && movie.open(path, &movieError) ? movie.format() : nullptr;
    if (container)
        audioStream = av_find_best_stream(movie.format(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);

    if (audio && audio->length() > 0) {
        const double rate = audio->processingFormat().sampleRate;
        const int32_t timescale = int32_t(std::clamp(rate, 1.0, double(INT32_MAX)));
        auto track = std::make_shared<FileTrack>(
            url_, audioStream >= 0 ? audioStream + 1 : 1, AVMediaType::audio,
            CMTimeRange::make(CMTime::zero(), CMTime::make(audio->length(), timescale)));
        track->setAudioFormat(rate, audio->processingFormat().channelCount);
        tracks_.push_back(track);
    }

    std::string videoProblem;
    if (container) {
        for (unsigned i = 0; i < container->nb_streams; ++i) {
            const AVStream* stream = container->streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO ||
                (stream->disposition & AV_DISPOSITION_ATTACHED_PIC))
                continue;
            const int width = stream->codecpar->width, height = stream->codecpar->height;
            if (width <= 0 || height <= 0 || width > CVPixelBuffer::kMaximumSide ||
                height > CVPixelBuffer::kMaximumSide) {
                videoProblem = "The video track's frame size is not supported";
                continue;
            }
            const CMTime duration = streamDuration(container, stream);
            if (duration.seconds() > kMaximumMovieSeconds) {
                videoProblem = "The video track declares a length of more than a day";
                continue;
            }
            auto track = std::make_shared<FileTrack>(url_, int32_t(i + 1), AVMediaType::video,
                                                     CMTimeRange::make(CMTime::zero(), duration));
            track->setVideoGeometry({double(width), double(height)}, displayTransform(stream));
            tracks_.push_back(track);
        }
    }

    if (tracks_.empty()) {
        if (!videoProblem.empty())
            loadError_ = AVError{AVErrorFileUnreadable, videoProblem};
        else if (!audioError.message.empty())
            loadError_ = AVError{AVErrorFileUnreadable, audioError.message};
        else if (!movieError.message.empty())
            loadError_ = movieError;
        else
            loadError_ = AVError{AVErrorFileUnreadable, "The file holds no audio or video track: " + path};
    }
}

} // namespace AVFoundation
