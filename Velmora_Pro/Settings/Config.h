#pragma once

#include "OVBasePackage/Config/OVConfig.h"

#include <cstdint>
#include <string>

namespace VelmoraPro {

// The application's configuration: its two store identifiers and its display name. Installed at
// start-up with OVConfig::install(std::make_shared<Config>()).
class Config : public OVBasePackage::OVConfig {
public:
    Config() = default;

    static std::int64_t freeAppId();
    static std::int64_t proAppId();
    // "Velmora Pro", computed on first use.
    static const std::string& appName();

protected:
    std::int64_t freeAppIdentifier() const override { return freeAppId(); }
    std::int64_t proAppIdentifier() const override { return proAppId(); }
    // This executable is the pro edition.
    std::int64_t appIdentifier() const override { return proAppId(); }
};

} // namespace VelmoraPro
