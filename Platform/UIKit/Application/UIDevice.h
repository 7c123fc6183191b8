#pragma once

#include <filesystem>
#include <string>

namespace UIKit {

// The computer the application runs on: its model as the firmware names it and the system's
// version, as a support request wants them.
class UIDevice {
public:
    static UIDevice& current();

    // "<maker> <product>" from the system's DMI data, else the machine's architecture
    // ("Linux computer (x86_64)").
    std::string model() const;
    // The distribution's name and version from os-release, else the kernel's release.
    std::string systemVersion() const;

    // The model the DMI folder `dmi` (normally /sys/class/dmi/id) names: its sys_vendor and
    // product_name, each read up to 256 bytes, printable ASCII only, without the firmware's
    // placeholders ("To be filled by O.E.M." and the like); empty when neither is usable.
    static std::string modelFromDMI(const std::filesystem::path& dmi);
    // PRETTY_NAME of an os-release file (read up to 64 KiB), unquoted; empty when absent.
    static std::string versionFromOSRelease(const std::filesystem::path& osRelease);

    // What the two readers above take from the bytes they read: one DMI value (its first line,
    // printable ASCII, trimmed; empty for a placeholder) and the PRETTY_NAME of os-release text.
    static std::string dmiValue(const std::string& bytes);
    static std::string prettyName(const std::string& osRelease);
};

} // namespace UIKit
