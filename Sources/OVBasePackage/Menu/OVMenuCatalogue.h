#pragma once

#include <string>
#include <vector>

namespace OVBasePackage {

// One of the maker's applications the side menu recommends.
struct OVMenuCatalogueEntry {
    std::string name;
    // The pitch: a key of the package's string table and its English text.
    std::string pitch;
    // A picture of the package's resource bundle.
    std::string iconName;
    // The store identifier, as decimal text; unique in the catalogue.
    std::string appId;
};

// The fifteen applications, in the order the menu lists them.
const std::vector<OVMenuCatalogueEntry>& ovMenuCatalogue();

// The store identifier of the catalogue's application `name`; empty when it is not listed.
std::string ovCatalogueAppId(const std::string& name);

} // namespace OVBasePackage
