#include "Velmora_Pro/Effects/ReverbPresets.h"

#include "Foundation/Bundle.h"

using AudioGraph::AVAudioUnitReverbPreset;

namespace VelmoraPro {

namespace {

ReverbSetting factory(const char* name, const char* identifier, AVAudioUnitReverbPreset preset) {
    return ReverbSetting{Foundation::NSLocalizedString(name), identifier, preset, ReverbType::simple, {}};
}

ReverbSetting withConfigs(const char* name, const char* identifier, ReverbType type,
                          std::vector<std::shared_ptr<ReverbConfig>> configs) {
    return ReverbSetting{Foundation::NSLocalizedString(name), identifier, std::nullopt, type,
                         std::move(configs)};
}

std::shared_ptr<ReverbConfig> config(const char* name, ReverbSettingType type, double minValue,
                                     double maxValue, double value) {
    return std::make_shared<ReverbConfig>(name, minValue, maxValue, value, type);
}

std::vector<std::shared_ptr<ReverbConfig>> feedbackNetwork(double feedbackMin, double feedbackMax,
                                                           double feedback, double cutOff) {
    return {config("Feedback", ReverbSettingType::feedback, feedbackMin, feedbackMax, feedback),
            config("Cut-Off Frequency", ReverbSettingType::cutOffFrequency, 12, 20000, cutOff)};
}

} // namespace

std::vector<ReverbSetting> reverbPresets() {
    using P = AVAudioUnitReverbPreset;
    return {
        factory("Small Room", "smallroom", P::smallRoom),
        withConfigs("Small Room 2", "smallRoom2", ReverbType::costello, feedbackNetwork(0, 1, 0.4, 16000)),
        factory("Medium Room", "mediumroom", P::mediumRoom),
        withConfigs("Medium Room 2", "mediumRoom2", ReverbType::costello, feedbackNetwork(0, 1, 0.65, 14000)),
        factory("Large Room", "largeroom", P::largeRoom),
        factory("Large Room 2", "largeRoom2", P::largeRoom2),
        factory("Medium Chamber", "mediumChamber", P::mediumChamber),
        factory("Large Chamber", "largeChamber", P::largeChamber),
        factory("Medium Hall", "mediumhall", P::mediumHall),
        factory("Medium Hall 2", "mediumHall2", P::mediumHall2),
        factory("Medium Hall 3", "mediumHall3", P::mediumHall3),
        factory("Large Hall", "largehall", P::largeHall),
        factory("Large Hall 2", "largeHall2", P::largeHall2),
        factory("Cathedral", "cathedral", P::cathedral),
        factory("Plate", "plate", P::plate),
        withConfigs("Outer Space", "outerspace", ReverbType::reverb2,
                    {config("Decay Time at 0Hz", ReverbSettingType::decay0Hz, 0.001, 20, 20),
                     config("Decay Time at Nyquist", ReverbSettingType::decayNyquist, 0.001, 20, 4.4)}),
        withConfigs("Underwater", "underwater", ReverbType::costello, feedbackNetwork(0.4, 1.2, 0.8, 1603)),
    };
}

} // namespace VelmoraPro
