#pragma once

#include "AVFoundation/AVAudioFile.h"

namespace AVFoundation {

// What a settings dictionary asks a new file to be, with the defaults filled in.
struct AudioFileWriteSettings {
    uint32_t formatID = kAudioFormatLinearPCM;
    double sampleRate = 44100;
    uint32_t channelCount = 2;
    uint32_t bitDepth = 16;
    bool isFloat = false; // only 32-bit samples are written as floats
    int64_t bitRate = 0;  // compressed formats: bit/s, 0 for the format's default
};

// What every writer shares: the processing format from the settings, the frames written so far
// as length and position, and the refusal to read.
class AudioFileWriterBase : public AVAudioFile {
public:
    AVAudioFormat processingFormat() const override {
        return AVAudioFormat::standard(settings_.sampleRate, settings_.channelCount);
    }
    AVAudioFramePosition length() const override { return frames_; }
    AVAudioFramePosition framePosition() const override { return frames_; }
    void setFramePosition(AVAudioFramePosition) override {}
    bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount, AVError* error) override {
        buffer.setFrameLength(0);
        return setAVError(error, AVAudioFileErrorUnreadable, "The file is open for writing");
    }

protected:
    AudioFileWriterBase(Foundation::URL url, const AudioFileWriteSettings& settings)
        : AVAudioFile(std::move(url)), settings_(settings) {}

    // Whether `buffer` can be appended: the file is open (else `closedReason`) and the channel
    // counts match.
    bool canAppend(const AVAudioPCMBuffer& buffer, bool open, const std::string& closedReason,
                   AVError* error) const {
        if (!open)
            return setAVError(error, AVAudioFileErrorWriteFailed, closedReason);
        if (buffer.channelCount() != settings_.channelCount)
            return setAVError(error, AVAudioFileErrorInvalidBuffer,
                              "The buffer's channel count does not match the file");
        return true;
    }

    AudioFileWriteSettings settings_;
    AVAudioFramePosition frames_ = 0;
};

// The on-disk format of a linear PCM file written with these settings.
AVAudioFormat linearPCMFileFormat(const AudioFileWriteSettings& settings);

// What the linear PCM writers share: the file format from the settings, and write(), which checks
// that the file is open and the buffer fits before a writer appends the buffer's frames, and counts
// them once they are in.
class LinearPCMFileWriter : public AudioFileWriterBase {
public:
    AVAudioFormat fileFormat() const override { return linearPCMFileFormat(settings_); }

    bool write(const AVAudioPCMBuffer& buffer, AVError* error) final {
        const AVAudioFrameCount frames = buffer.frameLength();
        if (!canAppend(buffer, isOpen(), "The file is closed", error) || !append(buffer, frames, error))
            return false;
        frames_ += frames;
        return true;
    }

protected:
    using AudioFileWriterBase::AudioFileWriterBase;

    virtual bool isOpen() const = 0;
    // Appends the buffer's first `frames` frames, of settings_.channelCount channels.
    virtual bool append(const AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error) = 0;
};

enum class AudioFileContainer { wave, caf, aiff, m4a };

// Picks the writer the settings and the file's extension call for: WAV, CAF or AIFF linear PCM,
// or AAC in an M4A file.
std::unique_ptr<AVAudioFile> openAudioFileWriter(const Foundation::URL& url, const AVAudioSettings& settings,
                                                 AVError* error);
// A writer of the given container; linear PCM for all but M4A, which holds AAC.
std::unique_ptr<AVAudioFile> openAudioFileWriter(const Foundation::URL& url,
                                                 const AudioFileWriteSettings& settings,
                                                 AudioFileContainer container, AVError* error);

std::unique_ptr<AVAudioFile> openWaveWriter(const Foundation::URL& url,
                                            const AudioFileWriteSettings& settings, AVError* error);
// CAF and AIFF, through libsndfile.
std::unique_ptr<AVAudioFile> openSndfileWriter(const Foundation::URL& url,
                                               const AudioFileWriteSettings& settings, bool caf,
                                               AVError* error);
std::unique_ptr<AVAudioFile> openAACWriter(const Foundation::URL& url, const AudioFileWriteSettings& settings,
                                           AVError* error);

} // namespace AVFoundation
