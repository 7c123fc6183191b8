#pragma once

#include <cstdint>

namespace VelmoraExtension {

// The switch between the processed signal and the input when the effect is bypassed or brought
// back: the processed signal's share of the output moves from one end to the other over a set
// number of frames, along a curve whose slope and bend are zero at both ends, so that switching
// adds nothing audible above the lowest frequencies. A switch back half-way turns round where the
// share has got to.
class BypassCrossfade {
public:
    // Not while rendering: the frames a whole crossfade takes; the share stays where it is.
    void setLength(uint32_t frames);
    // The share at once all processed or all input.
    void jumpTo(bool processed) { reached_ = processed ? length_ : 0; }
    // Whether the output is the processed signal alone.
    bool allProcessed() const { return reached_ == length_; }
    bool allInput() const { return reached_ == 0; }

    // Writes input + share x (processed - input) for `frames` frames into `out` (which may be
    // `processed`), the share moving toward all processed or all input; the output is the input
    // itself where the share is 0. Returns the crossfade as it stands after the frames and leaves
    // this one alone, so that every channel starts from the same point.
    BypassCrossfade mixed(const float* input, const float* processed, float* out, uint32_t frames,
                          bool towardProcessed) const;

private:
    float share(uint32_t reached) const;

    uint32_t length_ = 1;
    uint32_t reached_ = 1;
};

} // namespace VelmoraExtension
