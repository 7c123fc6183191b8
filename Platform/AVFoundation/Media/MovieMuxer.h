#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;
struct AVCodecContext;

namespace AVFoundation {

// What a finished file is: an MP4 movie (optionally with a major brand such as "M4V "), or an
// M4A audio file.
struct MovieMuxerSettings {
    std::string container = "mp4"; // FFmpeg's muxer name: "mp4" or "ipod"
    std::string majorBrand;        // empty: the muxer's own
    bool fastStart = false;        // the index before the media, for playing while downloading
    int movieTimescale = 0;        // the units of the movie's edit lists; 0: the muxer's default
};

// An MP4-family file being written: streams are added, then packets written in any order (they
// are interleaved), then the file is finished. Every failure is kept and reported.
class MovieMuxer {
public:
    MovieMuxer() = default;
    ~MovieMuxer();
    MovieMuxer(const MovieMuxer&) = delete;
    MovieMuxer& operator=(const MovieMuxer&) = delete;

    // The file itself is created when the header is written, so a stream that cannot be set up
    // leaves nothing behind.
    bool open(const std::string& path, const MovieMuxerSettings& settings, AVError* error);
    // A stream for the opened encoder, in `timeBase` units (the muxer may choose others).
    AVStream* addStream(const AVCodecContext* encoder, int timeBaseDen);
    bool writeHeader(AVError* error);
    // Writes the packet (its times in the encoder's time base) to `stream`; the packet is consumed.
    bool writePacket(AVPacket* packet, const AVCodecContext* encoder, AVStream* stream, AVError* error);
    // Writes the index and closes the file.
    bool finish(AVError* error);

private:
    bool fail(AVError* error, const std::string& message);
    AVFormatContext* context_ = nullptr;
    std::string path_;
    MovieMuxerSettings settings_;
    bool headerWritten_ = false;
};

} // namespace AVFoundation
