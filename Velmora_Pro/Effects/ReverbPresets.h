#pragma once

#include "AudioGraph/AVAudioUnitReverbPreset.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace VelmoraPro {

// Which reverb unit of the mastering chain a preset drives.
enum class ReverbType { none, costello, simple, reverb2, custom, flatfrequency, convolution };

// Which parameter of its unit an adjustable preset value sets.
enum class ReverbSettingType { dryWet, feedback, cutOffFrequency, decay0Hz, decayNyquist, reverbDuration };

// One adjustable value of a reverb preset; shared by reference so an editor can change it in place.
class ReverbConfig {
public:
    ReverbConfig(std::string name, double minValue, double maxValue, double value, ReverbSettingType type)
        : name(std::move(name)), minValue(minValue), maxValue(maxValue), value(value), type(type) {}

    std::string name;
    double minValue;
    double maxValue;
    double value;
    ReverbSettingType type;
};

struct ReverbSetting {
    std::string name; // localised display name
    std::string identifier;
    std::optional<AudioGraph::AVAudioUnitReverbPreset> factoryPreset;
    ReverbType reverbType = ReverbType::none;
    std::vector<std::shared_ptr<ReverbConfig>> reverbSettings;
};

// The reverb presets in display order, built anew (with fresh configs) on every call.
std::vector<ReverbSetting> reverbPresets();

} // namespace VelmoraPro
