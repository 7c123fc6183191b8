#pragma once

#include <string>

namespace OVBasePackage {

// The store identifier of the maker's application `appName` ("Velmora", "Glintora" ...): the
// setting "OVStoreIdentifiers" of the information property list, an object of decimal texts keyed
// by the applications' names. Empty when the settings give no text for that name.
std::string ovStoreIdentifier(const std::string& appName);

} // namespace OVBasePackage
