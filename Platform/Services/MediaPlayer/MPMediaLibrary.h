#pragma once

#include "Services/MediaPlayer/MPMediaItem.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace UIKit {

enum class MPMediaLibraryAuthorizationStatus { notDetermined, denied, restricted, authorized };

// The user's music library: the audio files of the Music folder (`xdg-user-dir MUSIC`, else
// ~/Music), which the application may always read.
class MPMediaLibrary {
public:
    MPMediaLibrary() = delete;

    static MPMediaLibraryAuthorizationStatus authorizationStatus() {
        return MPMediaLibraryAuthorizationStatus::authorized;
    }
    // Answers at once, on a background queue as the platform does.
    static void requestAuthorization(std::function<void(MPMediaLibraryAuthorizationStatus)> handler);

    // The library's songs: the Music folder's files whose extension names audio, in it and its
    // folders up to maximumFolderDepth below (empty and hidden files, hidden folders and links to
    // folders left out), at most maximumSongs of them, with their title and artist tags; sorted by
    // title, then artist, as a file manager sorts names ("Song 2" before "Song 10"). Reads every
    // song's tags: call it off the main thread.
    static std::vector<MPMediaItem> songs();

    static constexpr int maximumFolderDepth = 8;
    static constexpr std::size_t maximumSongs = 5000;
    // Entries looked at, songs or not, before the listing stops.
    static constexpr std::size_t maximumEntries = 50000;
};

} // namespace UIKit
