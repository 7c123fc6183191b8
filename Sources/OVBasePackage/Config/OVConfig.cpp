#include "OVBasePackage/Config/OVConfig.h"

#include "Foundation/UserDefaults.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"

#include <atomic>

namespace OVBasePackage {

namespace {

const char* const lastRatingDateKey = "LastRatingDate";
const char* const fragmentsFixedKey = "FragmentsFixed";
const char* const appRunCounterKey = "appRunCounter";
const char* const didShowIntroKey = "DidShowIntro";

std::shared_ptr<const OVConfig> baseConfiguration() {
    static const auto base = std::make_shared<const OVConfig>();
    return base;
}

std::atomic<std::shared_ptr<const OVConfig>>& installed() {
    static std::atomic<std::shared_ptr<const OVConfig>> configuration{baseConfiguration()};
    return configuration;
}

Foundation::UserDefaults& defaults() {
    return Foundation::UserDefaults::standard();
}

void storeInteger(const char* key, std::int64_t value) {
    defaults().setInteger(key, value);
    defaults().synchronize();
}

} // namespace

void OVConfig::install(std::shared_ptr<const OVConfig> configuration) {
    installed().store(configuration ? std::move(configuration) : baseConfiguration());
}

std::string OVConfig::freeAppIdString() {
    return ovStoreIdentifier(installed().load()->freeEditionName());
}
std::string OVConfig::proAppIdString() {
    return ovStoreIdentifier(installed().load()->proEditionName());
}
std::string OVConfig::appIdString() {
    return ovStoreIdentifier(installed().load()->runningEditionName());
}

std::optional<Foundation::Date> OVConfig::lastRatingDate() {
    return defaults().dateForKey(lastRatingDateKey);
}

void OVConfig::setLastRatingDate(std::optional<Foundation::Date> date) {
    if (date) {
        defaults().setDate(lastRatingDateKey, *date);
    } else {
        defaults().removeObject(lastRatingDateKey);
    }
    defaults().synchronize();
}

std::int64_t OVConfig::fragmentsFixed() {
    return defaults().integerForKey(fragmentsFixedKey).value_or(0);
}

void OVConfig::incrementFragmentsFixed() {
    storeInteger(fragmentsFixedKey, fragmentsFixed() + 1);
}

std::int64_t OVConfig::appRunCounter() {
    return defaults().integerForKey(appRunCounterKey).value_or(0);
}

void OVConfig::incrementAppRunCounter() {
    storeInteger(appRunCounterKey, appRunCounter() + 1);
}

bool OVConfig::didShowIntro() {
    return defaults().boolForKey(didShowIntroKey).value_or(false);
}

void OVConfig::setDidShowIntro(bool shown) {
    defaults().setBool(didShowIntroKey, shown);
    defaults().synchronize();
}

} // namespace OVBasePackage
