#include "AVFoundation/Files/AudioFileWriters.h"
#include "AVFoundation/Media/MovieMuxer.h"
#include "AVFoundation/Media/StreamEncoders.h"

#include <vector>

namespace AVFoundation {
namespace {

// AAC-LC in an M4A file, its index moved to the front when the file is finished: the movie
// encoder's AAC stream in an M4A container.
class AACFileWriter final : public AudioFileWriterBase {
public:
    AACFileWriter(Foundation::URL url, const AudioFileWriteSettings& settings)
        : AudioFileWriterBase(std::move(url), settings) {}
    ~AACFileWriter() override { close(nullptr); }

    bool open(AVError* error) {
        AVError problem;
        MovieMuxerSettings container;
        container.container = "ipod";
        container.fastStart = true;
        // The edit list that trims priming and padding is timed in the movie's units: at the
        // sample rate it is exact, at the default milliseconds it is not.
        container.movieTimescale = int(settings_.sampleRate);
        if (!muxer_.open(url().path(), container, &problem))
            return fail(error, AVAudioFileErrorUnsupportedFormat, problem);
        if (!encoder_.open(muxer_, int(settings_.sampleRate), int(settings_.channelCount), settings_.bitRate,
                           &problem))
            return fail(error, AVAudioFileErrorInvalidSettings, problem);
        if (!muxer_.writeHeader(&problem))
            return fail(error, AVAudioFileErrorWriteFailed, problem);
        channels_.resize(settings_.channelCount);
        open_ = true;
        return true;
    }

    AVAudioFormat fileFormat() const override {
        return AVAudioFormat{AVAudioCommonFormat::otherFormat, settings_.sampleRate, settings_.channelCount,
                             false};
    }

    bool write(const AVAudioPCMBuffer& buffer, AVError* error) override {
        if (!canAppend(buffer, open_, failure_.message.empty() ? "The file is closed" : failure_.message,
                       error))
            return false;
        for (uint32_t c = 0; c < settings_.channelCount; ++c)
            channels_[c] = buffer.channelData(c);
        AVError problem;
        if (!encoder_.write(channels_, buffer.frameLength(), &problem))
            return fail(error, AVAudioFileErrorWriteFailed, problem);
        frames_ += buffer.frameLength();
        return true;
    }

    bool close(AVError* error) override {
        if (!open_)
            return failure_.message.empty() ||
                   setAVError(error, AVAudioFileErrorWriteFailed, failure_.message);
        open_ = false;
        AVError problem;
        if (!encoder_.finish(&problem) || !muxer_.finish(&problem))
            return fail(error, AVAudioFileErrorWriteFailed, problem);
        return true;
    }

private:
    // The media layer's `problem`, kept and reported with the file's code.
    bool fail(AVError* error, int code, const AVError& problem) {
        open_ = false;
        failure_ = {code, problem.message};
        return setAVError(error, code, problem.message);
    }

    MovieMuxer muxer_;
    AACStreamEncoder encoder_;
    std::vector<const float*> channels_;
    bool open_ = false;
    AVError failure_;
};

} // namespace

std::unique_ptr<AVAudioFile> openAACWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                           AVError* error) {
    auto writer = std::make_unique<AACFileWriter>(url, settings);
    if (!writer->open(error))
        return nullptr;
    return writer;
}

} // namespace AVFoundation
