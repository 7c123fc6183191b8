/*
 * Picks the gain of one band for one intensity, treating a value other than 1 or 3 as 2.
 */
#include "MasteringModel/Presets/Intensity.h"

namespace MasteringModel {

double bandGainAtIntensity(const MicProperties& band, BandSlot slot, int intensity) {
    const std::optional<double>& explicitGain = intensity == 1   ? band.preset1Gain
                                                : intensity == 3 ? band.preset3Gain
                                                                 : band.preset2Gain;
    // Tests for presence, not for a non-zero value, so an explicit gain of 0 dB is used as it is.
    if (explicitGain) {
        return *explicitGain;
    }
    if (!isPeaking(slot)) {
        return band.gain;
    }
    return band.gain * (intensity == 1 ? 0.5 : intensity == 3 ? 2.0 : 1.0);
}

} // namespace MasteringModel
