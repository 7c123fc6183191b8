#pragma once

#include "AVFoundation/AVGeometry.h"
#include "AVFoundation/AVMediaError.h"
#include "AVFoundation/CVPixelBuffer.h"

#include <memory>
#include <string>

namespace AVFoundation {

// How far a movie's pictures are turned, clockwise, to stand upright.
enum class UprightTurn { none, quarter, half, threeQuarters };

// The pictures of a movie's first video track, decoded in order from its start or from a seek,
// each of which can be scaled (and turned upright) into a pixel buffer. One thread at a time.
class MovieVideoDecoder {
public:
    MovieVideoDecoder();
    ~MovieVideoDecoder();
    MovieVideoDecoder(const MovieVideoDecoder&) = delete;
    MovieVideoDecoder& operator=(const MovieVideoDecoder&) = delete;

    // False, with the error filled in, when the file is no readable movie or has no video track.
    bool open(const std::string& path, AVError* error);
    // The last open found a readable movie without a video track.
    bool lacksVideoTrack() const { return lacksVideoTrack_; }

    // The track's pictures as they are to be seen (turned upright).
    AVSize uprightSize() const;
    UprightTurn turn() const { return turn_; }
    // How long one picture stays, from the track's frame rate (1/30 s when it declares none).
    double frameDuration() const { return frameDuration_; }
    // The track's length in seconds (0 when it declares none).
    double duration() const { return duration_; }

    // From now on decoding starts at the picture shown at `seconds`: the next picture given is the
    // one that covers that time (or the last one, for a time past the end).
    bool seek(double seconds, AVError* error);
    // Decodes the next picture and gives its time; false at the end of the track (error left
    // empty) or when the track cannot be decoded (error filled in).
    bool nextPicture(double& time, AVError* error);
    // The picture `nextPicture` gave last, scaled to fill `out` and turned upright.
    bool convert(CVPixelBuffer& out, AVError* error);

private:
    struct Codec;
    bool receive(double& time, AVError* error);

    std::unique_ptr<Codec> codec_;
    bool lacksVideoTrack_ = false;
    UprightTurn turn_ = UprightTurn::none;
    double frameDuration_ = 1.0 / 30;
    double duration_ = 0;
    double skipBefore_ = -1; // pictures that end by this time are skipped (a seek's target)
};

} // namespace AVFoundation
