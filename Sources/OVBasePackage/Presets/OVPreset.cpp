/*
 * Turns one equaliser band to and from its JSON object and limits a band to what an editor strip
 * can show. Reading and limiting are separate steps: the constructor accepts any number, and
 * heldToEditorRanges afterwards brings it into range using the mastering model's tables.
 */
#include "OVBasePackage/Presets/OVPreset.h"

#include "MasteringModel/Parameters/MasteringParameters.h"

#include <algorithm>
#include <cmath>

namespace OVBasePackage {

namespace {

// A string such as "440" is not converted; it counts as a wrong type and gives 0.
double numberMember(const Foundation::JSON& object, const char* key) {
    const auto member = object.find(key);
    return member != object.end() && member->is_number() ? member->get<double>() : 0.0;
}

double heldTo(double value, double lowest, double highest, double fallback) {
    // NaN has to be caught first, because std::clamp compares with < and would hand it back
    // unchanged. Infinities need no such case: they end at the nearer limit.
    return std::isnan(value) ? fallback : std::clamp(value, lowest, highest);
}

} // namespace

OVPreset::OVPreset(const Foundation::JSON& json) {
    if (!json.is_object())
        return;
    frequency = numberMember(json, "frequency");
    minFrequency = numberMember(json, "minFrequency");
    maxFrequency = numberMember(json, "maxFrequency");
    q = numberMember(json, "q");
    gain = numberMember(json, "gain");
    const auto member = json.find("enabled");
    enabled = member != json.end() && member->is_boolean() ? member->get<bool>() : true;
}

Foundation::JSON OVPreset::json() const {
    return Foundation::JSON{{"frequency", frequency},
                            {"minFrequency", minFrequency},
                            {"maxFrequency", maxFrequency},
                            {"q", q},
                            {"gain", gain},
                            {"enabled", enabled}};
}

OVPreset heldToEditorRanges(OVPreset band, std::size_t strip) {
    using namespace MasteringModel;
    // Keeps the table lookups below in bounds: with six strips, index 9 becomes 5.
    strip = std::min(strip, kCustomBands.size() - 1);
    const auto& fresh = kCustomBands[strip];
    const auto& q = kMasteringParameters[customQAddress(strip)];
    const auto& gain = kMasteringParameters[customGainAddress(strip)];
    band.frequency = heldTo(band.frequency, fresh.lowestFrequency, fresh.highestFrequency, fresh.frequency);
    band.q = heldTo(band.q, q.minimum, q.maximum, fresh.q);
    band.gain = heldTo(band.gain, gain.minimum, gain.maximum, fresh.gain);
    return band;
}

} // namespace OVBasePackage
