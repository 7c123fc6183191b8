#pragma once

#include "AVFoundation/AVAsset.h"
#include "AVFoundation/CVPixelBuffer.h"

#include <memory>

namespace AVFoundation {

// The frames of one video track at rising times, decoded from its segments' sources and scaled
// to a frame size. Time that no segment covers is black.
class CompositionVideo {
public:
    CompositionVideo(const AVAssetTrack& track, int width, int height);
    ~CompositionVideo();

    // The frame shown at `seconds` of the track's time; `changed` tells whether it differs from
    // the one the last call gave. Nothing, with the error filled in, when a source cannot be
    // decoded.
    const CVPixelBuffer* frameAt(double seconds, bool& changed, AVError* error);

private:
    struct Decoder;
    bool openSegment(size_t index, AVError* error);

    std::vector<AVAssetTrackSegment> segments_;
    std::shared_ptr<CVPixelBuffer> frame_;
    std::unique_ptr<Decoder> decoder_;
    size_t segment_ = SIZE_MAX;
    long shown_ = -2; // which picture `frame_` holds: -1 black, else the decoder's picture number
};

} // namespace AVFoundation
