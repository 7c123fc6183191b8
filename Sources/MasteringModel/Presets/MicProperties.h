#pragma once

#include <optional>

namespace MasteringModel {

// One equaliser band of a mastering preset.
struct MicProperties {
    double frequency = 0;              // centre, corner or cut-off frequency in Hz
    double gain = 0;                   // dB
    std::optional<double> preset1Gain; // explicit gain in dB at intensity 1
    std::optional<double> preset2Gain;
    std::optional<double> preset3Gain;
    double q = 0;
    double originalG = 0; // the gain the band was defined with
    bool enabled = true;
    double minFrequencyRange = 0; // the editor's frequency limits in Hz
    double maxFrequencyRange = 0;
};

} // namespace MasteringModel
