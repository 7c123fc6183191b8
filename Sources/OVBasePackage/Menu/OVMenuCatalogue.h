#pragma once

#include <string>
#include <vector>

namespace OVBasePackage {

// One of the maker's applications the side menu recommends; its store identifier is a setting
// under its name (ovStoreIdentifier).
struct OVMenuCatalogueEntry {
    std::string name;
    // The pitch: a key of the package's string table and its English text.
    std::string pitch;
    // A picture of the package's resource bundle.
    std::string iconName;
};

// The fifteen applications, in the order the menu lists them.
const std::vector<OVMenuCatalogueEntry>& ovMenuCatalogue();

} // namespace OVBasePackage
