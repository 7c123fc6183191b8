#pragma once

#include "OVBasePackage/Config/OVConfig.h"

#include <string>

namespace VelmoraPro {

// The application's configuration: the names of its two editions, under which the settings hold
// their store identifiers, and its display name. Installed at start-up with
// OVConfig::install(std::make_shared<Config>()).
class Config : public OVBasePackage::OVConfig {
public:
    Config() = default;

    // "Velmora Pro", computed on first use.
    static const std::string& appName();

protected:
    // The free edition is the side menu's "Velmora".
    std::string freeEditionName() const override { return "Velmora"; }
    std::string proEditionName() const override { return appName(); }
    // This executable is the pro edition.
    std::string runningEditionName() const override { return proEditionName(); }
};

} // namespace VelmoraPro
