#pragma once

#include "Biquads/DirectForm.h"
#include "OVMicPackage/Mic.h"

#include <cstddef>
#include <vector>

namespace OVMicPackage {

// A profile's bands as a chain of cookbook sections for one channel of audio: the low shelf, the
// four peaking bands and the high shelf, each present band in that order (the shelves take the
// band's Q as their shelf Q). A profile without bands passes its input through.
class MicEqualizer {
public:
    MicEqualizer(const Mic& mic, double sampleRate);

    std::size_t sectionCount() const { return sections_.size(); }
    void process(float* samples, std::size_t count);

private:
    struct Section {
        Biquads::BiquadTaps<double> taps;
        Biquads::BiquadHistory<double> history;
    };
    std::vector<Section> sections_;
};

} // namespace OVMicPackage
