#pragma once

#include "Foundation/URL.h"

#include <optional>
#include <string>
#include <vector>

namespace UIKit {

// One song of the music library: a file of the user's Music folder.
struct MPMediaItem {
    // The title tag, else the file's name without its extension (as a library lists an untagged file).
    std::optional<std::string> title;
    std::optional<std::string> artist;
    // Where the song's audio is; nothing for a song that cannot be read as a file.
    std::optional<Foundation::URL> assetURL;
};

// The songs a user picked, in the order they were picked.
struct MPMediaItemCollection {
    std::vector<MPMediaItem> items;
};

} // namespace UIKit
