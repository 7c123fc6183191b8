#pragma once

#include "Foundation/JSON.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// The support mail of the side menu: who gets it, its subject and its HTML body with the facts a
// support request needs (version, computer, system, free space).
namespace OVBasePackage::OVSupportMail {

inline constexpr const char* address = "support@velmora.app";

std::string subject(const std::string& appName);

// "<CFBundleVersion> (<CFBundleShortVersionString>)" of an information property list; "-" for
// either when it is missing or not text.
std::string versionText(const Foundation::JSON& info);

// The space left to this user on the volume holding `folder`; nothing when it cannot be asked.
std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder);
// Whole mebibytes as "%ld Mb" below 1025 MiB, else whole gibibytes as "%ld Gb"; "Unknown" without
// a value.
std::string freeSpaceText(std::optional<std::int64_t> bytes);

// The body's facts, in this order, as HTML lines after four empty ones.
std::string informationText(const std::string& version, const std::string& device, const std::string& system,
                            const std::string& freeSpace);
// The information text, then "<br />", `additional` and "<br />" when `additional` is not empty.
std::string body(const std::string& informationText, const std::string& additional);

} // namespace OVBasePackage::OVSupportMail
