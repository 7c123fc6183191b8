#pragma once

#include "AVFoundation/AVAudioFormat.h"
#include "AVFoundation/AVAudioPCMBuffer.h"
#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

namespace AVFoundation {

// Kinds of failure a file operation reports in AVError::code.
enum AVAudioFileErrorCode : int {
    AVAudioFileErrorUnreadable = 1,        // missing, unreadable or not an audio file at all
    AVAudioFileErrorUnsupportedFormat = 2, // an audio file, but of a kind that cannot be read or written
    AVAudioFileErrorDamaged = 3,           // truncated or corrupt data
    AVAudioFileErrorInvalidSettings = 4,   // writing settings that describe no file that can be made
    AVAudioFileErrorWriteFailed = 5,       // the file could not be created, written or finished
    AVAudioFileErrorInvalidBuffer = 6,     // a buffer whose format does not match the file
};

// What went wrong with a file operation, in words a log line or an alert can show.
struct AVError {
    int code = 0;
    std::string message;
};

// Fills `error` (when given) and returns false; the common tail of every failing file operation.
bool setAVError(AVError* error, int code, std::string message);
// The same failure as a Foundation error of the domain "AVAudioFile".
Foundation::Error foundationError(const AVError& error);

// The settings of a linear PCM file that holds audio of `fileFormat` without loss: 16 or 32-bit
// integers for such files, 32-bit floats for every other kind (float, 24-bit, compressed), at the
// format's rate and channel count, interleaved.
AVAudioSettings losslessLinearPCMSettings(const AVAudioFormat& fileFormat);

// An audio file open for reading or for writing.
//
// Reading decodes any common format (WAV, AIFF, CAF, FLAC, Ogg, MP3, M4A/AAC, ALAC). The
// processing format is always 32-bit float, non-interleaved, at the file's own rate and channel
// count; `length` is exact (no encoder priming or padding). `read` continues from
// `framePosition`, which can be set to seek. A file whose structure declares sizes its bytes
// cannot hold, or a stream no real recording has (channels, rate, length), is refused as damaged
// when it is opened, before a decoder is set up from it.
//
// Writing takes a settings dictionary (format, rate, channels, bit depth, bit rate) and accepts
// buffers in the processing format; the file is finished by close() or destruction. Every write
// error is reported.
class AVAudioFile {
public:
    static std::unique_ptr<AVAudioFile> forReading(const Foundation::URL& url, AVError* error = nullptr);
    static std::unique_ptr<AVAudioFile> forWriting(const Foundation::URL& url,
                                                   const AVAudioSettings& settings, AVError* error = nullptr);
    virtual ~AVAudioFile() = default;

    const Foundation::URL& url() const { return url_; }
    // The format of the data on disk (for a compressed file: its rate and channels, otherFormat).
    virtual AVAudioFormat fileFormat() const = 0;
    virtual AVAudioFormat processingFormat() const = 0;
    // Frames in the file (while writing: frames written so far).
    virtual AVAudioFramePosition length() const = 0;
    virtual AVAudioFramePosition framePosition() const = 0;
    virtual void setFramePosition(AVAudioFramePosition position) = 0;

    // Reads up to `frames` frames (at most the buffer's capacity) into `buffer` from the current
    // position, setting its frame length; reading at the end gives 0 frames and succeeds.
    virtual bool read(AVAudioPCMBuffer& buffer, AVAudioFrameCount frames, AVError* error = nullptr) = 0;
    bool read(AVAudioPCMBuffer& buffer, AVError* error = nullptr) {
        return read(buffer, buffer.frameCapacity(), error);
    }
    // Appends the buffer's frameLength frames.
    virtual bool write(const AVAudioPCMBuffer& buffer, AVError* error = nullptr) = 0;
    // Finishes a file being written (sizes, index); idempotent. False when finishing failed.
    virtual bool close(AVError* error = nullptr) = 0;

protected:
    explicit AVAudioFile(Foundation::URL url) : url_(std::move(url)) {}

private:
    Foundation::URL url_;
};

// Reads a whole file into one buffer in its processing format.
std::unique_ptr<AVAudioPCMBuffer> readWholeFile(const Foundation::URL& url, AVError* error = nullptr);

} // namespace AVFoundation
