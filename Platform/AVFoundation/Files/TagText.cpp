#include "AVFoundation/Files/TagText.h"

#include "Foundation/TextBytes.h"

namespace AVFoundation {
std::optional<std::string> tagText(std::string_view raw) {
    // Only as much as can be kept is looked at, however long the tag.
    std::string text(raw.substr(0, maximumTagBytes + 1));
    for (auto& c : text)
        if (Foundation::isControlCharacter(static_cast<unsigned char>(c)))
            c = ' ';
    Foundation::cutAtCharacterBoundary(text, maximumTagBytes);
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
