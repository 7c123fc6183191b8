#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Foundation {

// Settings that are secrets or differ per installation, read at run time and never compiled in
// or logged. Each has a key in the settings file "settings.json" of applicationSettingsFolder()
// and an environment variable, which wins when it is set and not empty:
//
//   "OVBACKEND_KEY"   VELMORA_BACKEND_KEY   the transcription backend's bearer key
//   "OVBACKEND_URL"   VELMORA_BACKEND_URL   the transcription backend's address
//   "OVPROFILE_ID"    VELMORA_PROFILE_ID    the user's profile at the transcription backend
//   "OVTRANSCRIPTION_TIME_LIMIT"   VELMORA_TRANSCRIPTION_TIME_LIMIT
//                                          the longest a transcription job may take, in minutes
//
// A missing setting reads as the empty text; a number in the settings file as the text that writes it.
class RuntimeSettings {
public:
    static std::string backendKey();
    static std::string backendURL();
    static std::string profileId();
    // In seconds: the setting when it is a positive number of minutes, written with a "." in every
    // locale, else defaultTranscriptionMinutes (and a log line when the setting is not empty).
    static double transcriptionTimeLimit();
    // Long enough for an hour-long recording to be uploaded and transcribed.
    static constexpr double defaultTranscriptionMinutes = 120;

    // True for the keys above.
    static bool isRuntimeSetting(const std::string& key);
    // The value of one of the keys above (empty when missing); nothing for any other key.
    static std::optional<std::string> value(const std::string& key);
    // Where one of the keys above is set, for a message that asks the user to set it.
    static std::string whereToSet(const std::string& key);

    static std::filesystem::path settingsFile();
};

} // namespace Foundation
