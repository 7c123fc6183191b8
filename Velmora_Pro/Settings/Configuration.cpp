#include "Velmora_Pro/Settings/Configuration.h"

#include "Foundation/Bundle.h"
#include "Foundation/UserDefaults.h"

#include <array>

using Foundation::UserDefaults;

namespace VelmoraPro {

namespace {

constexpr std::array<double, 12> defaults = {0.2, 15000, 0.5, 0.5, 0.5, 0.5, 500, 10, 10, 0.5, 0.5, 0};

const std::array<std::string, 12>& keyNames() {
    static const std::array<std::string, 12> names = {
        "ConfigPersistanceKeysDelayFeedback",
        "ConfigPersistanceKeysDelayLowPass",
        "ConfigPersistanceKeysDelayTime",
        "ConfigPersistanceKeysDelayDryWetMix",
        "ConfigPersistanceKeysCustomReverbMinDelay",
        "ConfigPersistanceKeysCustomReverbMaxDelay",
        "ConfigPersistanceKeysCustomReverbRandomizations",
        "ConfigPersistanceKeysCustomReverbDelayAt0Hz",
        "ConfigPersistanceKeysCustomReverbDelayAtNyquist",
        "ConfigPersistanceKeysCustomReverbDryWetMix",
        "ConfigPersistanceKeysPresetReverbDryWetMix",
        "ConfigPersistanceKeysPresetFilterIdentifier",
    };
    return names;
}

const char* const tutorialKey = "didShowTutorial";

} // namespace

std::optional<ConfigPersistanceKeys> configPersistanceKeyFromRaw(int raw) {
    if (raw < 0 || raw > 11) {
        return std::nullopt;
    }
    return static_cast<ConfigPersistanceKeys>(raw);
}

const std::string& storedKey(ConfigPersistanceKeys key) {
    return keyNames()[static_cast<size_t>(key)];
}

double Configuration::getLast(ConfigPersistanceKeys key) {
    const auto stored = UserDefaults::standard().objectForKey(storedKey(key));
    if (stored) {
        if (const auto* number = std::get_if<double>(&*stored)) {
            return *number;
        }
        if (const auto* integer = std::get_if<std::int64_t>(&*stored)) {
            return static_cast<double>(*integer);
        }
    }
    return getDefault(key);
}

double Configuration::getDefault(ConfigPersistanceKeys key) {
    return defaults[static_cast<size_t>(key)];
}

void Configuration::setLast(double value, ConfigPersistanceKeys key) {
    UserDefaults::standard().setDouble(storedKey(key), value);
}

std::string Configuration::getLastString(ConfigPersistanceKeys key) {
    const auto stored = UserDefaults::standard().stringForKey(storedKey(key));
    if (stored && !stored->empty()) {
        return *stored;
    }
    return getDefaultString(key);
}

std::string Configuration::getDefaultString(ConfigPersistanceKeys key) {
    return key == ConfigPersistanceKeys::presetFilterIdentifier ? "smallroom" : "";
}

void Configuration::setLastString(const std::string& value, ConfigPersistanceKeys key) {
    UserDefaults::standard().setString(storedKey(key), value);
}

std::string Configuration::backendKey() {
    return infoDictionaryString("OVBACKEND_KEY");
}

std::string Configuration::infoDictionaryString(const std::string& key) {
    const auto value = Foundation::Bundle::main().objectForInfoDictionaryKey(key);
    if (value && value->is_string()) {
        return value->get<std::string>();
    }
    return {};
}

bool Configuration::didShowTutorial() {
    return UserDefaults::standard().boolForKey(tutorialKey).value_or(false);
}

void Configuration::setDidShowTutorial(bool shown) {
    UserDefaults::standard().setBool(tutorialKey, shown);
    UserDefaults::standard().synchronize();
}

} // namespace VelmoraPro
