#pragma once

#include "Biquads/Section.h"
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
    // Filters `count` samples in place; a sample that is not a finite number spoils no more than
    // the call it came in.
    void process(float* samples, std::size_t count);

private:
    // The bands' sections, which hand each other their outputs in full precision.
    std::vector<Biquads::Section<double, Biquads::FeedbackOrder::previousOutputFirst>> sections_;
};

} // namespace OVMicPackage
