#pragma once

#include "AVFoundation/AVMetadataItem.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AVFoundation {

// A tag's text as a file holds it, made fit to show: control characters become spaces, blanks at
// either end go, and a value longer than maximumTagBytes is cut at a character boundary. Nothing
// when no text is left.
std::optional<std::string> tagText(std::string_view raw);

// Appends the item when its value is text that tagText keeps.
void appendTag(std::vector<AVMetadataItem>& items, const char* commonKey, std::string_view raw);

} // namespace AVFoundation
