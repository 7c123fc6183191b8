/*
 * Looks the name up in the main bundle's information property list. An empty name, a setting that
 * is missing or not an object, and an entry that is not text each give the empty string.
 */
#include "OVBasePackage/Config/OVStoreIdentifiers.h"

#include "Foundation/Bundle.h"

namespace OVBasePackage {

std::string ovStoreIdentifier(const std::string& appName) {
    const auto identifiers = Foundation::Bundle::main().objectForInfoDictionaryKey("OVStoreIdentifiers");
    if (appName.empty() || !identifiers || !identifiers->is_object())
        return {};
    const auto identifier = identifiers->find(appName);
    if (identifier == identifiers->end() || !identifier->is_string())
        return {};
    return identifier->get<std::string>();
}

} // namespace OVBasePackage
