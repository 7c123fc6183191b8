#pragma once

#include <string>
#include <vector>

namespace OVBasePackage {

// Sibling applications the import screen can ask for a file.
enum class OVImportApp { tavik, tavikmultitrack, velmora };

// What the import screen's row of a sibling application shows and does.
struct OVImportSibling {
    std::string title;     // the row's title (a localisation key)
    std::string imageName; // the row's picture in the package's resources
    // Tried in order, the first one some program opens is opened: the application's import schemes,
    // then its web page.
    std::vector<std::string> urls;
    // Shown when no URL of the row can be opened.
    std::string alertTitle;
    std::string alertMessage;
};

// The row of `app`. Its web page is the setting "OVSiblingWebPages" → "Tavik", or the key of the
// application's hand-off class ("TVMTShare", "VelmoraShare"), else our own page of the application.
OVImportSibling importSibling(OVImportApp app);

} // namespace OVBasePackage
