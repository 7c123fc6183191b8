/*
 * Turns the bands of a profile into filter sections and runs a mono buffer through them in place.
 * The profile's gainFactor and hasReverb are not read here.
 */
#include "OVMicPackage/MicEqualizer.h"

#include "Biquads/BiquadDesign.h"
#include "Biquads/Cascade.h"

#include <algorithm>
#include <cstdint>
#include <limits>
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
        // An absent band adds no section, but a band of 0 dB does: TVSGA gets three sections
        // although two of its bands have no gain.
        if (*band) {
            const MicProperties& p = **band;
            sections_.emplace_back().install(
                Biquads::designBiquad(kind, sampleRate, p.frequency, p.gain, p.q));
        }
    }
}

void MicEqualizer::process(float* samples, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        // The frame count is 32 bits wide, so longer buffers go in pieces: 5,000,000,000 samples
        // run as 4,294,967,295 and then 705,032,705.
        const auto frames =
            static_cast<uint32_t>(std::min<std::size_t>(count - done, std::numeric_limits<uint32_t>::max()));
        Biquads::runCascade(
            sections_.size(), [this](std::size_t s) -> auto& { return sections_[s]; },
            Biquads::MonoSamples<Biquads::HandOn::inFull>{samples + done}, frames);
        done += frames;
    }
}

} // namespace OVMicPackage
