/*
 * Holds one process-wide bundle, made on first use with an empty path if no folder has been named
 * yet.
 */
#include "Velmora_Pro_Extension/UI/ExtensionBundle.h"

#include <memory>

namespace VelmoraExtension {

namespace {
std::unique_ptr<Foundation::Bundle>& bundle() {
    static std::unique_ptr<Foundation::Bundle> instance;
    return instance;
}
} // namespace

const Foundation::Bundle& extensionBundle() {
    if (!bundle())
        bundle() = std::make_unique<Foundation::Bundle>(std::filesystem::path());
    return *bundle();
}

void useExtensionBundle(const std::filesystem::path& folder) {
    // An empty path marks the placeholder, the one bundle a named folder may replace.
    if (!bundle() || bundle()->resourcePath().empty())
        bundle() = std::make_unique<Foundation::Bundle>(folder);
}

} // namespace VelmoraExtension
