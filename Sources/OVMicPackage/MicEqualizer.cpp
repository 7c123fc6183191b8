#include "OVMicPackage/MicEqualizer.h"

#include <utility>

namespace OVMicPackage {

using AudioGraph::DSP::BiquadKind;

MicEqualizer::MicEqualizer(const Mic& mic, double sampleRate) {
    const std::pair<BiquadKind, const std::optional<MicProperties>*> bands[] = {
        {BiquadKind::lowShelf, &mic.lowShelfProperties}, {BiquadKind::peaking, &mic.peakingProperties1},
        {BiquadKind::peaking, &mic.peakingProperties2},  {BiquadKind::peaking, &mic.peakingProperties3},
        {BiquadKind::peaking, &mic.peakingProperties4},  {BiquadKind::highShelf, &mic.highShelfProperties},
    };
    for (const auto& [kind, band] : bands) {
        if (*band) {
            const MicProperties& p = **band;
            sections_.push_back({AudioGraph::DSP::designBiquad(kind, sampleRate, p.frequency, p.gain, p.q)});
        }
    }
}

void MicEqualizer::process(float* samples, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        double x = samples[n];
        for (Section& s : sections_) {
            const auto& c = s.coefficients;
            const double y = c.b0 * x + c.b1 * s.x1 + c.b2 * s.x2 - c.a1 * s.y1 - c.a2 * s.y2;
            s.x2 = s.x1;
            s.x1 = x;
            s.y2 = s.y1;
            s.y1 = y;
            x = y;
        }
        samples[n] = static_cast<float>(x);
    }
}

} // namespace OVMicPackage
