#include "Velmora_Pro/Settings/Config.h"

namespace VelmoraPro {

namespace {

// The store identifiers of the free and the pro edition.
constexpr std::int64_t freeEditionStoreId = 1459237105;
constexpr std::int64_t proEditionStoreId = 1459237548;

} // namespace

std::int64_t Config::freeAppId() {
    return freeEditionStoreId;
}
std::int64_t Config::proAppId() {
    return proEditionStoreId;
}

const std::string& Config::appName() {
    static const std::string name = "Velmora Pro";
    return name;
}

} // namespace VelmoraPro
