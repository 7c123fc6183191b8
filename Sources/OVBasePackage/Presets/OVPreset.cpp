#include "OVBasePackage/Presets/OVPreset.h"

namespace OVBasePackage {

namespace {

double numberMember(const Foundation::JSON& object, const char* key) {
    const auto member = object.find(key);
    return member != object.end() && member->is_number() ? member->get<double>() : 0.0;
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

} // namespace OVBasePackage
