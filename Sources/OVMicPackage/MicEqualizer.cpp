#include "OVMicPackage/MicEqualizer.h"

#include "Biquads/BiquadDesign.h"

#include <utility>

namespace OVMicPackage {

using Biquads::BiquadKind;

MicEqualizer::MicEqualizer(const Mic& mic, double sampleRate) {
    const std::pair<BiquadKind, const std::optional<MicProperties>*> bands[] = {
        {BiquadKind::lowShelf, &mic.lowShelfProperties}, {BiquadKind::peaking, &mic.peakingProperties1},
        {BiquadKind::peaking, &mic.peakingProperties2},  {BiquadKind::peaking, &mic.peakingProperties3},
        {BiquadKind::peaking, &mic.peakingProperties4},  {BiquadKind::highShelf, &mic.highShelfProperties},
    };
    for (const auto& [kind, band] : bands) {
        if (*band) {
            const MicProperties& p = **band;
            const auto c = Biquads::designBiquad(kind, sampleRate, p.frequency, p.gain, p.q);
            sections_.push_back({{c.b0, c.b1, c.b2, c.a1, c.a2}, {}});
        }
    }
}

void MicEqualizer::process(float* samples, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        double x = samples[n];
        for (Section& s : sections_) {
            x = Biquads::stepDirectForm<Biquads::FeedbackOrder::previousOutputFirst>(s.taps, s.history, x);
        }
        samples[n] = static_cast<float>(x);
    }
}

} // namespace OVMicPackage
