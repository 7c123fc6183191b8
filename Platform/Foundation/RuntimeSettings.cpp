#include "Foundation/RuntimeSettings.h"

#include "Foundation/AppFolders.h"
#include "Foundation/DecimalNumber.h"
#include "Foundation/Error.h"
#include "Foundation/JSON.h"
#include "Foundation/Log.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace Foundation {

namespace {

// Settings-file key and environment variable of each runtime setting.
constexpr std::array<std::pair<const char*, const char*>, 4> settings{{
    {"OVBACKEND_KEY", "VELMORA_BACKEND_KEY"},
    {"OVBACKEND_URL", "VELMORA_BACKEND_URL"},
    {"OVPROFILE_ID", "VELMORA_PROFILE_ID"},
    {"OVTRANSCRIPTION_TIME_LIMIT", "VELMORA_TRANSCRIPTION_TIME_LIMIT"},
}};

const char* environmentName(const std::string& key) {
    for (const auto& [fileKey, variable] : settings) {
        if (key == fileKey) {
            return variable;
        }
    }
    return nullptr;
}

// The setting from the settings file; the file's contents never reach the log.
std::string fromSettingsFile(const std::string& key) {
    const std::filesystem::path file = RuntimeSettings::settingsFile();
    std::error_code code;
    if (!std::filesystem::exists(file, code)) {
        return {};
    }
    const auto json = JSONSerialization::readFile(file.string());
    if (!json || !json->is_object()) {
        NSLog("RuntimeSettings > Settings file is not a JSON object: " + file.string());
        return {};
    }
    const auto found = json->find(key);
    if (found == json->end()) {
        return {};
    }
    // A number written without quotes counts as the text that writes it.
    return found->is_string()   ? found->get<std::string>()
           : found->is_number() ? found->dump()
                                : std::string();
}

} // namespace

std::string RuntimeSettings::backendKey() {
    return *value("OVBACKEND_KEY");
}

std::string RuntimeSettings::backendURL() {
    return *value("OVBACKEND_URL");
}

std::string RuntimeSettings::profileId() {
    return *value("OVPROFILE_ID");
}

double RuntimeSettings::transcriptionTimeLimit() {
    const std::string text = *value("OVTRANSCRIPTION_TIME_LIMIT");
    const auto minutes = decimalNumber<double>(text);
    if (minutes && *minutes > 0 && std::isfinite(60 * *minutes)) {
        return 60 * *minutes;
    }
    if (!text.empty()) {
        NSLog(
            "RuntimeSettings > OVTRANSCRIPTION_TIME_LIMIT is not a positive number of minutes such as 0.5 or "
            "90; the limit is " +
            decimalText(defaultTranscriptionMinutes) + " minutes");
    }
    return 60 * defaultTranscriptionMinutes;
}

bool RuntimeSettings::isRuntimeSetting(const std::string& key) {
    return environmentName(key) != nullptr;
}

std::optional<std::string> RuntimeSettings::value(const std::string& key) {
    const char* variable = environmentName(key);
    if (!variable) {
        return std::nullopt;
    }
    if (const char* fromEnvironment = std::getenv(variable); fromEnvironment && *fromEnvironment) {
        return std::string(fromEnvironment);
    }
    return fromSettingsFile(key);
}

std::string RuntimeSettings::whereToSet(const std::string& key) {
    const char* variable = environmentName(key);
    return "\"" + key + "\" in " + settingsFile().string() +
           (variable ? std::string(" or the environment variable ") + variable : "");
}

std::filesystem::path RuntimeSettings::settingsFile() {
    return applicationSettingsFolder() / "settings.json";
}

} // namespace Foundation
