#pragma once

#include <map>
#include <string>

namespace VelmoraPro {

// The machine identifier of the computer and a readable model name for it.
class UIDeviceHardware {
public:
    UIDeviceHardware() = delete;

    // The machine identifier the kernel reports (for example x86_64).
    static std::string platform();
    // Known machine identifiers and their readable names.
    static std::map<std::string, std::string> platformDefinitions();
    // The readable name, or the identifier itself when it is not known.
    static std::string platformStringForType(const std::string& identifier);
    static std::string platformString();
    // The name without its parenthesised detail ("iPad 2 (WiFi)" gives "iPad 2").
    static std::string platformStringSimple();
    static std::string simpleName(const std::string& name);
};

} // namespace VelmoraPro
