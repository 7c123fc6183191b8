#pragma once

#include "Foundation/Data.h"
#include "Foundation/URL.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include <cstddef>
#include <string>
#include <vector>

namespace Share {

// One sibling application that takes hand-offs: the pasteboard type it reads, the URLs that open
// it, and what the user is told when it is not installed.
struct SiblingApp {
    // The hand-off class's name; also the key of the application's web page in the settings.
    std::string name;
    // "public.audio", "public.movie" or "public.video".
    std::string typeIdentifier;
    // Tried in order; "%@" stands for the escaped file name.
    std::vector<std::string> urlFormats;
    std::string promptTitle;
    std::string promptMessage;
    // Where the application can be had, unless the settings name another page.
    std::string defaultWebPage;
    // Written before opening the URL of the same position; empty entries write nothing.
    std::vector<std::string> openingLogLines;
    // Video kind only: the install prompt is presented in the block that tried the URLs, rather
    // than in one more block on the main queue.
    bool promptsInSameBlock = false;
};

// The wire form every hand-off shares.
namespace SiblingHandOffWire {

// The largest pasteboard item: 5 MiB.
inline constexpr std::size_t itemSize = 5 * 1024 * 1024;

// The name percent-encoded for a URL query: letters, digits and - . _ ~ ! $ & ' ( ) * + , ; = : @ / ?
// stay as they are.
std::string escapeString(const std::string& name);

// The bytes cut into length / itemSize + 1 items of `type`, in order; so an exact multiple of the
// item size (and an empty file) ends with an empty item.
std::vector<UIKit::UIPasteboard::Item> pasteboardItems(const Foundation::Data& bytes,
                                                       const std::string& type);

// The application's URLs for the file `name`, in the order to try them; a format that does not
// make a URL is left out.
std::vector<Foundation::URL> handOffURLs(const SiblingApp& app, const std::string& name);

// The application's web page: the setting "OVSiblingWebPages" of the information property list
// (an object keyed by the hand-off class's name), else its default page.
Foundation::URL webPage(const SiblingApp& app);
// The same for any application named `key` in that setting.
Foundation::URL webPage(const std::string& key, const std::string& defaultPage);

} // namespace SiblingHandOffWire

} // namespace Share
