/*
 * Turns a file and its name into what a hand-off puts on the wire: pasteboard items, opening URLs
 * and a fallback web page. The functions keep no state between calls; only the web page lookup
 * reads the main bundle's settings.
 */
#include "Share/SiblingApp.h"

#include "Foundation/Bundle.h"

#include <algorithm>

namespace Share {

namespace SiblingHandOffWire {

std::string escapeString(const std::string& name) {
    return Foundation::percentEncode(name, Foundation::URLCharacters::queryAllowed);
}

std::vector<UIKit::UIPasteboard::Item> pasteboardItems(const Foundation::Data& bytes,
                                                       const std::string& type) {
    // For 12 MiB this gives 12 / 5 + 1 = 3 items of 5, 5 and 2 MiB; for 10 MiB it gives 5, 5 and
    // 0.
    const std::size_t count = bytes.size() / itemSize + 1;
    std::vector<UIKit::UIPasteboard::Item> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t begin = i * itemSize;
        // The last item stops at the end of the data instead of a full itemSize further on.
        const std::size_t end = std::min(begin + itemSize, bytes.size());
        items.push_back({{type, Foundation::Data(bytes.begin() + std::ptrdiff_t(begin),
                                                 bytes.begin() + std::ptrdiff_t(end))}});
    }
    return items;
}

std::vector<Foundation::URL> handOffURLs(const SiblingApp& app, const std::string& name) {
    const std::string escaped = escapeString(name);
    std::vector<Foundation::URL> urls;
    // Each format is copied, so filling in the name leaves the one in app unchanged.
    for (std::string text : app.urlFormats) {
        if (const auto at = text.find("%@"); at != std::string::npos)
            text.replace(at, 2, escaped);
        if (auto url = Foundation::URL::fromString(text))
            urls.push_back(*url);
    }
    return urls;
}

Foundation::URL webPage(const SiblingApp& app) {
    return webPage(app.name, app.defaultWebPage);
}

Foundation::URL webPage(const std::string& key, const std::string& defaultPage) {
    const auto pages = Foundation::Bundle::main().objectForInfoDictionaryKey("OVSiblingWebPages");
    if (pages && pages->is_object()) {
        const auto page = pages->find(key);
        if (page != pages->end() && page->is_string()) {
            if (auto url = Foundation::URL::fromString(page->get<std::string>()))
                return *url;
        }
    }
    // Reached when the setting is absent, has another shape, lacks the key or holds text that
    // makes no URL. defaultPage must itself be a valid URL, as there is nothing further to fall
    // back on.
    return *Foundation::URL::fromString(defaultPage);
}

} // namespace SiblingHandOffWire

} // namespace Share
