/*
 * Works out the product's two names on first use and keeps them for the life of the process. Each
 * name from the property list is used only if it passes the checks for a folder name; otherwise
 * the identifier falls back to the executable's file name, and the display name to the identifier.
 */
#include "Foundation/ProductIdentity.h"

#include "Foundation/Bundle.h"

#include <algorithm>
#include <filesystem>

namespace Foundation {

namespace {

std::string programName() {
    std::error_code code;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", code);
    return code || executable.filename().empty() ? std::string("program") : executable.filename().string();
}

// The property list's string under `key`, if it is a usable name: not empty, at most 64 bytes,
// and with no '/' or control character, so that it can become a folder name as it is.
std::string usableName(const JSON& info, const char* key) {
    const auto found = info.find(key);
    if (found == info.end() || !found->is_string()) {
        return {};
    }
    const std::string text = found->get<std::string>();
    // The cast matters where char is signed: UTF-8 bytes above 0x7F would be negative and count as
    // control characters.
    const bool usable = !text.empty() && text.size() <= 64 && text != "." && text != ".." &&
                        std::none_of(text.begin(), text.end(),
                                     [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20; });
    return usable ? text : std::string();
}

ProductIdentity readIdentity() {
    const JSON info = Bundle::main().infoDictionary();
    ProductIdentity identity{usableName(info, "CFBundleName"), usableName(info, "CFBundleIdentifier")};
    // Settled before the name, which may fall back to it.
    if (identity.identifier.empty()) {
        identity.identifier = programName();
    }
    if (identity.name.empty()) {
        identity.name = identity.identifier;
    }
    return identity;
}

} // namespace

std::string ProductIdentity::busElement() const {
    std::string element = identifier;
    // Works byte by byte, so a two-byte UTF-8 letter becomes two underscores.
    for (char& c : element) {
        const bool allowed =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) {
            c = '_';
        }
    }
    // An element may not be empty or start with a digit: "9-app" becomes "_9_app".
    if (element.empty() || (element[0] >= '0' && element[0] <= '9')) {
        element.insert(0, "_");
    }
    return element;
}

const ProductIdentity& ProductIdentity::current() {
    static const ProductIdentity identity = readIdentity();
    return identity;
}

} // namespace Foundation
