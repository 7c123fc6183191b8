/*
 * Builds the texts of a support mail from the values passed in; only availableBytes asks the
 * system for something. The strings made by versionText and freeSpaceText fit the parameters of
 * informationText, whose result body then extends.
 */
#include "OVBasePackage/Menu/OVSupportMail.h"

#include "Foundation/Log.h"

namespace OVBasePackage::OVSupportMail {

std::string subject(const std::string& appName) {
    return appName + " Support Question";
}

std::string versionText(const Foundation::JSON& info) {
    const auto text = [&info](const char* key) -> std::string {
        if (!info.is_object())
            return "-";
        const auto value = info.find(key);
        return value != info.end() && value->is_string() ? value->get<std::string>() : "-";
    };
    return text("CFBundleVersion") + " (" + text("CFBundleShortVersionString") + ")";
}

std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder) {
    std::error_code error;
    const auto space = std::filesystem::space(folder, error);
    // A figure the system could not determine holds the largest uintmax_t, which would become -1
    // in the signed result.
    if (error || space.available == static_cast<std::uintmax_t>(-1))
        return std::nullopt;
    return static_cast<std::int64_t>(space.available);
}

std::string freeSpaceText(std::optional<std::int64_t> bytes) {
    if (!bytes)
        return "Unknown";
    // The division drops the fraction: 1074790399 bytes give 1024 and "1024 Mb", while one byte
    // more is exactly 1025 MiB and gives 1025 / 1024, shown as "1 Gb".
    const long mebibytes = long(*bytes / 1048576);
    if (*bytes < 1074790400)
        return Foundation::stringWithFormat("%ld Mb", mebibytes);
    return Foundation::stringWithFormat("%ld Gb", mebibytes / 1024);
}

std::string informationText(const std::string& version, const std::string& device, const std::string& system,
                            const std::string& freeSpace) {
    return "<br /><br /><br /><br />App Version : " + version + "<br />Device: " + device +
           "<br />OS: " + system + "<br />Free Space: " + freeSpace + "<br />";
}

std::string body(const std::string& informationText, const std::string& additional) {
    if (additional.empty())
        return informationText;
    return informationText + "<br />" + additional + "<br />";
}

} // namespace OVBasePackage::OVSupportMail
