#pragma once

#include "Foundation/Date.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace OVBasePackage {

// Process-wide facts and counters, kept in the standard user defaults. Every member is used through
// the class; each write is followed by a synchronise.
//
// The store identifiers are settings keyed by the applications' names (ovStoreIdentifier); the
// running executable names its editions: it derives its Config from OVConfig, overrides the name
// hooks and installs an instance with OVConfig::install(). Until then the identifiers are empty.
class OVConfig {
public:
    OVConfig() = default;
    virtual ~OVConfig() = default;

    static void install(std::shared_ptr<const OVConfig> configuration);

    // The store identifiers of the free and the pro edition and of the running one, as decimal text.
    static std::string freeAppIdString();
    static std::string proAppIdString();
    static std::string appIdString();

    // This is a desktop: neither a tablet nor a phone.
    static bool isIPad() { return false; }
    static bool isIPhone() { return false; }
    static bool isMacOS() { return false; }

    // "LastRatingDate": absent unless a date is stored; setting absent removes the key.
    static std::optional<Foundation::Date> lastRatingDate();
    static void setLastRatingDate(std::optional<Foundation::Date> date);

    // "FragmentsFixed": the number of finished exports; 0 unless an integer is stored.
    static std::int64_t fragmentsFixed();
    static void incrementFragmentsFixed();

    // "appRunCounter": 0 unless an integer is stored.
    static std::int64_t appRunCounter();
    static void incrementAppRunCounter();

    // "DidShowIntro": false unless a Boolean is stored.
    static bool didShowIntro();
    static void setDidShowIntro(bool shown);

protected:
    // The hooks an executable's Config overrides: the names its editions have in the settings.
    virtual std::string freeEditionName() const { return {}; }
    virtual std::string proEditionName() const { return {}; }
    // The running application's own edition; the free one unless overridden.
    virtual std::string runningEditionName() const { return freeEditionName(); }
};

} // namespace OVBasePackage
