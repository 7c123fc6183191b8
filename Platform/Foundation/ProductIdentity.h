#pragma once

#include <string>

namespace Foundation {

// The product's names, read once from the main bundle's information property list (Info.json):
// CFBundleName ("Velmora Pro") and CFBundleIdentifier ("velmora-pro"). Every name the platform
// stand-ins give the product to the desktop derives from these two. A property list without them
// (a program run outside the build tree or an installation) names the product after the program.
struct ProductIdentity {
    // The name people read: window titles, the sound server's client name, the documents folder.
    std::string name;
    // The name programs read: settings, cache and temporary folders, the single-instance socket,
    // the pasteboard's folder, the desktop entry, the toolkit's program name.
    std::string identifier;

    // The identifier as one element of a D-Bus name: "velmora_pro".
    std::string busElement() const;

    static const ProductIdentity& current();
};

} // namespace Foundation
