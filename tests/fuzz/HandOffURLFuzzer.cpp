// The opened-URL road: a command-line or handed-over argument read as a URL, and a sibling
// application's "addFromPaste" URL read for the file name it gives. Whatever the text, a URL that
// comes out names a local absolute path when it is a file URL, holds no NUL byte, writes itself out
// as text that parses back to the same URL, and a hand-off name is one plain file name.

#include "Foundation/URL.h"
#include "Share/PasteHandOffURL.h"
#include "UIKit/Application/UIApplication.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

using namespace Share;

namespace {

void check(bool holds) {
    if (!holds)
        std::abort();
}

bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.size() <= maximumHandOffNameLength && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return c == '/' || byte < 0x20 || byte == 0x7f;
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto url = UIKit::UIApplication::urlFromArgument(text);
    if (!url)
        return 0;

    const auto path = url->path();
    check(path.find('\0') == std::string::npos);
    if (url->isFileURL())
        check(!path.empty() && path.front() == '/');
    const auto written = url->absoluteString();
    const auto again = Foundation::URL::fromString(written);
    check(again && again->absoluteString() == written);
    url->lastPathComponent();
    url->pathExtension();
    url->queryValue("name");

    for (const auto& callbackScheme :
         {std::optional<std::string>{}, std::optional<std::string>{"velmora-pro.audioshare"}}) {
        const auto request = readPasteHandOff(*url, callbackScheme);
        if (request.outcome == PasteHandOffRequest::Outcome::named)
            check(isPlainFileName(request.text));
        else if (request.outcome == PasteHandOffRequest::Outcome::refused)
            check(!request.text.empty());
    }
    return 0;
}
