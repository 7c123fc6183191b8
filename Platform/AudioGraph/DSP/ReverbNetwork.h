#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace AudioGraph::DSP {

// The core of the reverbs: eight delay lines fed back through an orthogonal (Householder) mixing
// matrix, each line with a one-pole loss filter y = b0·x + a1·y[n−1] after it. The left input feeds
// the even lines and the right input the odd ones; the left output sums the even lines and the right
// output the odd ones. The loop is stable whenever every loss filter's gain stays below 1 at every
// frequency, which the owners guarantee by making their filters with lossFilter(). A block in which
// a value that is not a finite number reaches the lines empties them, so it does not ring for good.
class ReverbNetwork {
public:
    static constexpr uint32_t lineCount = 8;

    // Allocates lines of up to `maximumLength` frames.
    void prepare(uint32_t maximumLength);
    void reset();

    // Line lengths in frames, each clamped to 1…maximumLength.
    void setLengths(const std::array<uint32_t, lineCount>& lengths);
    const std::array<uint32_t, lineCount>& lengths() const { return lengths_; }
    void setLossFilter(uint32_t line, float b0, float a1);

    // Adds nothing to the input: writes the wet signal into wetLeft and wetRight.
    void process(const float* left, const float* right, float* wetLeft, float* wetRight, uint32_t frames);

private:
    struct Line {
        std::vector<float> samples;
        uint32_t write = 0;
        float b0 = 0, a1 = 0, state = 0;
    };
    std::array<Line, lineCount> lines_;
    std::array<uint32_t, lineCount> lengths_{};
    uint32_t maximumLength_ = 1;
};

struct LossFilter {
    float b0, a1;
};
// The one-pole loss filter, in the single precision the lines run it in, with `gainAtZero` at
// 0 Hz and `gainAtNyquist` at half the sample rate, both below 1. Where the pole would round to
// ±1 or beyond it stays just inside; the end of the band it leans to keeps its gain and the other
// end gets no more, so no frequency ever gains more than the larger of the two.
LossFilter lossFilter(double gainAtZero, double gainAtNyquist);

// The loss filter for a line of `lengthFrames` that makes the network decay by 60 dB in
// `decayAtZero` seconds at 0 Hz and in `decayAtNyquist` seconds at half the sample rate.
LossFilter twoDecayLossFilter(double lengthFrames, double sampleRate, double decayAtZero,
                              double decayAtNyquist);

} // namespace AudioGraph::DSP
