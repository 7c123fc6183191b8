#pragma once

#include "Velmora_Pro/Settings/ConfigPersistanceKeys.h"

#include <string>

namespace VelmoraPro {

// The application's stored effect settings, over the standard user defaults.
class Configuration {
public:
    Configuration() = delete;

    // The number stored under the key, else its default.
    static double getLast(ConfigPersistanceKeys key);
    static double getDefault(ConfigPersistanceKeys key);
    static void setLast(double value, ConfigPersistanceKeys key);

    // The text stored under the key when there is one and it is not empty, else its default.
    static std::string getLastString(ConfigPersistanceKeys key);
    static std::string getDefaultString(ConfigPersistanceKeys key);
    static void setLastString(const std::string& value, ConfigPersistanceKeys key);

    // The transcription service's bearer key; empty when none is configured.
    static std::string backendKey();
    // The main bundle's information-property-list text for `key`; empty when it is absent or not text.
    static std::string infoDictionaryString(const std::string& key);

    // Whether the main screen's tutorial was shown; false unless a Boolean true is stored.
    static bool didShowTutorial();
    static void setDidShowTutorial(bool shown);
};

} // namespace VelmoraPro
