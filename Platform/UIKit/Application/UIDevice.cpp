/*
 * Describes the computer and its system in short printable text. Each answer is tried from the
 * best source down: firmware files before the architecture from uname, os-release files before the
 * kernel's release. Reading is kept apart from parsing, so the parsers work on plain strings and
 * the file readers on any path given. An empty string means "not known" throughout and is what
 * sends a caller on to the next source.
 */
#include "UIKit/Application/UIDevice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sys/utsname.h>

namespace UIKit {

namespace {

// Reads at most `limit` bytes. A file that is missing or cannot be read gives a count of zero and
// so an empty string, not an error.
std::string readPrefix(const std::filesystem::path& file, std::size_t limit) {
    std::ifstream in(file, std::ios::binary);
    std::string text(limit, '\0');
    in.read(text.data(), std::streamsize(limit));
    text.resize(std::size_t(std::max<std::streamsize>(0, in.gcount())));
    return text;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Without this, text made only of blanks would pass npos to substr, which throws.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

constexpr std::size_t dmiLimit = 256, osReleaseLimit = 64 * 1024;

std::string machine() {
    utsname names{};
    return uname(&names) == 0 ? std::string(names.machine) : std::string("unknown");
}

} // namespace

std::string UIDevice::dmiValue(const std::string& bytes) {
    // With no newline, find gives npos and the limit is taken instead.
    const std::string line = bytes.substr(0, std::min(bytes.find('\n'), dmiLimit));
    std::string printable;
    // Bytes above 0x7e fail this test whether char is signed or not: they are negative in one case
    // and too large in the other.
    for (const char c : line)
        if (c >= 0x20 && c < 0x7f)
            printable += c;
    printable = trimmed(printable);
    std::string lower = printable;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Compared whole and in lower case: "Default String" is dropped, while "Default String 2" is
    // kept.
    static const std::array<const char*, 7> placeholders = {"to be filled by o.e.m.",
                                                            "system product name",
                                                            "system manufacturer",
                                                            "default string",
                                                            "not specified",
                                                            "none",
                                                            "o.e.m."};
    for (const char* placeholder : placeholders)
        if (lower == placeholder)
            return {};
    return printable;
}

UIDevice& UIDevice::current() {
    static UIDevice device;
    return device;
}

std::string UIDevice::modelFromDMI(const std::filesystem::path& dmi) {
    const std::string vendor = dmiValue(readPrefix(dmi / "sys_vendor", dmiLimit));
    const std::string product = dmiValue(readPrefix(dmi / "product_name", dmiLimit));
    // Avoids naming the maker twice: "Acme" with "Acme X1" gives "Acme X1", and "Acme" with "X1"
    // gives the same. An empty vendor leaves the product alone, which may be empty too.
    if (vendor.empty() || product.rfind(vendor, 0) == 0)
        return product;
    return product.empty() ? vendor : vendor + " " + product;
}

std::string UIDevice::versionFromOSRelease(const std::filesystem::path& osRelease) {
    return prettyName(readPrefix(osRelease, osReleaseLimit));
}

std::string UIDevice::prettyName(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        // The last line may lack a newline; its end is then the end of the text, and the next
        // start lies past it, which ends the loop.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        // 12 is the length of "PRETTY_NAME=". Trimming comes before unquoting, so blanks inside
        // the quotes stay.
        std::string value = trimmed(line.substr(12));
        // The size test keeps a lone quote from being taken as both opening and closing.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A terminal's escape sequences or other control bytes have no place in a mail.
        value.erase(std::remove_if(value.begin(), value.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }),
                    value.end());
        // The first matching line decides, even when its value is empty.
        return value;
    }
    return {};
}

std::string UIDevice::model() const {
    const std::string dmi = modelFromDMI("/sys/class/dmi/id");
    return dmi.empty() ? "Linux computer (" + machine() + ")" : dmi;
}

std::string UIDevice::systemVersion() const {
    // A file that is absent or has no usable name yields an empty string, and the next one is
    // tried.
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"})
        if (auto version = versionFromOSRelease(file); !version.empty())
            return version;
    utsname names{};
    return uname(&names) == 0 ? std::string("Linux ") + names.release : std::string("Linux");
}

} // namespace UIKit
