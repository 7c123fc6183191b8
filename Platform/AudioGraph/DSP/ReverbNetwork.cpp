#include "AudioGraph/DSP/ReverbNetwork.h"

#include "AudioGraph/DSP/StereoVector.h"
#include "Biquads/DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace AudioGraph::DSP {

void ReverbNetwork::prepare(uint32_t maximumLength) {
    maximumLength_ = std::max(1u, maximumLength);
    for (auto& line : lines_)
        line.samples.assign(maximumLength_, 0.0f);
    for (auto& length : lengths_)
        length = std::clamp(length, 1u, maximumLength_);
    reset();
}

void ReverbNetwork::reset() {
    for (auto& line : lines_) {
        std::fill(line.samples.begin(), line.samples.end(), 0.0f);
        line.write = 0;
        line.state = 0;
    }
}

void ReverbNetwork::setLengths(const std::array<uint32_t, lineCount>& lengths) {
    for (uint32_t i = 0; i < lineCount; ++i)
        lengths_[i] = std::clamp(lengths[i], 1u, maximumLength_);
}

void ReverbNetwork::setLossFilter(uint32_t line, float b0, float a1) {
    lines_[line].b0 = b0;
    lines_[line].a1 = a1;
}

void ReverbNetwork::process(const float* left, const float* right, float* wetLeft, float* wetRight,
                            uint32_t frames) {
    if (lines_[0].samples.empty())
        return;
    Biquads::DenormalGuard guard;
    constexpr float mixScale = 2.0f / lineCount;
    constexpr float outputScale = 0.5f; // 1 / sqrt(lines per channel)
    float entering = 0;                 // not a finite number once anything that entered the lines was not
    for (uint32_t i = 0; i < frames; ++i) {
        float out[lineCount];
        float sum = 0;
        for (uint32_t n = 0; n < lineCount; ++n) {
            Line& line = lines_[n];
            // The line is a ring of the full maximum length; the read point trails the write point.
            uint32_t read = line.write + maximumLength_ - lengths_[n];
            if (read >= maximumLength_)
                read -= maximumLength_;
            line.state = line.b0 * line.samples[read] + line.a1 * line.state;
            out[n] = line.state;
            sum += line.state;
        }
        sum *= mixScale;
        entering += sum + left[i] + right[i];
        float outLeft = 0, outRight = 0;
        for (uint32_t n = 0; n < lineCount; ++n) {
            Line& line = lines_[n];
            const bool even = (n & 1) == 0;
            line.samples[line.write] = out[n] - sum + (even ? left[i] : right[i]);
            if (++line.write == maximumLength_)
                line.write = 0;
            // Alternating signs keep the two outputs from sharing the network's common mode.
            const float tap = (n & 2) ? -out[n] : out[n];
            if (even)
                outLeft += tap;
            else
                outRight += tap;
        }
        wetLeft[i] = outLeft * outputScale;
        wetRight[i] = outRight * outputScale;
    }
    if (!std::isfinite(entering))
        reset();
}

LossFilter twoDecayLossFilter(double lengthFrames, double sampleRate, double decayAtZero,
                              double decayAtNyquist) {
    // Gain per pass that loses 60 dB over the decay time.
    const auto passGain = [&](double decay) {
        return std::max(std::exp(-3.0 * std::log(10.0) * lengthFrames / (decay * sampleRate)), 1e-9);
    };
    return lossFilter(passGain(decayAtZero), passGain(decayAtNyquist));
}

LossFilter lossFilter(double gainAtZero, double gainAtNyquist) {
    // H(z) = b0 / (1 − a1 z⁻¹): H(1) = b0 / (1 − a1) and H(−1) = b0 / (1 + a1); its magnitude lies
    // between the two. A pole that rounds to 1 in single precision would make the line an
    // integrator: it stays 2^-20 inside.
    constexpr double largestPole = 1.0 - 1.0 / (1 << 20);
    const double g0 = gainAtZero, gn = gainAtNyquist;
    const auto a1 = float(std::clamp((g0 - gn) / (g0 + gn), -largestPole, largestPole));
    // b0 from the pole as it runs, for the end the pole leans to.
    const auto b0 = float(a1 >= 0 ? g0 * (1.0 - a1) : gn * (1.0 + a1));
    return {b0, a1};
}

} // namespace AudioGraph::DSP
