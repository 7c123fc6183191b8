#pragma once

#include "AVFoundation/AVAudioFile.h"

#include <string>

struct AVFormatContext;
struct AVCodecContext;

namespace AVFoundation {

// Limits on what a movie file may declare: larger frames, more streams or longer tracks are no
// movie this application makes or imports.
inline constexpr int kMaximumMovieStreams = 32;
inline constexpr double kMaximumMovieSeconds = 24 * 60 * 60;

// A movie file's container (the MPEG-4 family: MP4, M4V, MOV, M4A), opened for its tracks once
// every size it declares has been checked against the file's real length. FFmpeg's probing is
// bounded (bytes read, time analysed, streams), and only its MPEG-4 demuxer parses the file.
class MovieContainer {
public:
    MovieContainer() = default;
    ~MovieContainer();
    MovieContainer(const MovieContainer&) = delete;
    MovieContainer& operator=(const MovieContainer&) = delete;

    // False, with the error filled in (AVErrorFileUnreadable), when the file cannot be opened, is
    // not of the MPEG-4 family or is damaged.
    bool open(const std::string& path, AVError* error);
    AVFormatContext* format() const { return format_; }

    // Bounds a decoder of the container's video before it is opened: no frame larger than a pixel
    // buffer's largest is decoded.
    static void boundVideoDecoder(AVCodecContext* decoder);

private:
    AVFormatContext* format_ = nullptr;
};

} // namespace AVFoundation
