#include "AVFoundation/Files/TagText.h"

namespace AVFoundation {
namespace {

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}
bool isUTF8Continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

std::optional<std::string> tagText(std::string_view raw) {
    // Only as much as can be kept is looked at, however long the tag.
    std::string text(raw.substr(0, maximumTagBytes + 1));
    for (auto& c : text)
        if (isControl(static_cast<unsigned char>(c)))
            c = ' ';
    if (text.size() > maximumTagBytes) {
        std::size_t cut = maximumTagBytes;
        while (cut > 0 && isUTF8Continuation(static_cast<unsigned char>(text[cut])))
            --cut;
        text.resize(cut);
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::nullopt;
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void appendTag(std::vector<AVMetadataItem>& items, const char* commonKey, std::string_view raw) {
    if (auto text = tagText(raw))
        items.push_back({commonKey, std::move(*text)});
}

} // namespace AVFoundation
