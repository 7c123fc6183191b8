#pragma once

#include <cstdint>

namespace VelmoraExtension {

// The switch between the processed signal and the input when the effect is bypassed or brought
// back: the processed signal's share of the output moves from one end to the other over a set
// number of frames, along a curve whose slope and bend are zero at both ends, so that switching
// adds nothing audible above the lowest frequencies. A switch back half-way sets out from where
// the share has got to, at the speed and bend it has there, so a switch turned round any number of
// times is as smooth as one made once.
class BypassCrossfade {
public:
    // Not while rendering: the frames a whole crossfade takes; the share stays where it is.
    void setLength(uint32_t frames);
    // The share at once all processed or all input.
    void jumpTo(bool processed);
    // Whether the output is the processed signal alone.
    bool allProcessed() const { return atRest() && towardProcessed_; }
    bool allInput() const { return atRest() && !towardProcessed_; }

    // Writes input + share x (processed - input) for `frames` frames into `out` (which may be
    // `processed`), the share moving toward all processed or all input; the output is the input
    // itself where the share is 0. Returns the crossfade as it stands after the frames and leaves
    // this one alone, so that every channel starts from the same point.
    BypassCrossfade mixed(const float* input, const float* processed, float* out, uint32_t frames,
                          bool towardProcessed) const;

private:
    // The share along one crossfade, a quintic in the crossfade's progress u from 0 to 1.
    struct Path {
        double coefficients[6];
        double share(double u) const;
        double slope(double u) const;
        double bend(double u) const;
    };

    bool atRest() const { return reached_ == length_; }
    double progress() const { return double(reached_) / double(length_); }
    // Sets out toward the other end from the share, slope and bend where the crossfade stands.
    void turnToward(bool processed);

    Path path_ = {{0, 0, 0, 10, -15, 6}};
    uint32_t length_ = 1;
    uint32_t reached_ = 1; // frames along path_
    bool towardProcessed_ = true;
};

} // namespace VelmoraExtension
