#pragma once

#include <string>

namespace VelmoraPro {

// What the desktop's media controls show about the loaded file.
struct OVNowPlayingInfo {
    std::string title;
    std::string album;       // shown on the artist line
    std::string artworkPath; // a picture file
    long queueCount = 0;
    long queueIndex = 0;
    bool isPlaying = false;
    double playbackTime = 0; // seconds
    double duration = 0;     // seconds
};

} // namespace VelmoraPro
