/*
 * Turns a store identifier into a web address: the form comes from the main bundle's property list
 * or, failing that, from the built-in default, and the result is parsed only after the identifier
 * is inserted.
 */
#include "OVBasePackage/Menu/OVStoreLinks.h"

#include "Foundation/Bundle.h"

namespace OVBasePackage::OVStoreLinks {
namespace {

std::string form(const char* key, const char* fallback) {
    const auto pages = Foundation::Bundle::main().objectForInfoDictionaryKey("OVStoreWebPages");
    if (pages && pages->is_object()) {
        const auto page = pages->find(key);
        if (page != pages->end() && page->is_string())
            return page->get<std::string>();
    }
    return fallback;
}

std::optional<Foundation::URL> link(const char* key, const char* fallback, const std::string& appId) {
    std::string text = form(key, fallback);
    // Only the first "%@" is replaced. A form without one is used as it stands and gives the same
    // link for every identifier.
    if (const auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, Foundation::percentEncode(appId));
    return Foundation::URL::fromString(text);
}

} // namespace

std::optional<Foundation::URL> appPage(const std::string& appId) {
    return link("appPage", defaultAppPage, appId);
}

std::optional<Foundation::URL> reviewPage(const std::string& appId) {
    return link("reviewPage", defaultReviewPage, appId);
}

} // namespace OVBasePackage::OVStoreLinks
