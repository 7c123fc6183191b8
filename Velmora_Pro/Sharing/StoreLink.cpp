#include "Velmora_Pro/Sharing/StoreLink.h"

#include "OVBasePackage/Config/OVConfig.h"

using namespace OVBasePackage;

namespace VelmoraPro::StoreLink {

std::string storeLink() {
    return appPageAddress + OVConfig::freeAppIdString();
}

} // namespace VelmoraPro::StoreLink
