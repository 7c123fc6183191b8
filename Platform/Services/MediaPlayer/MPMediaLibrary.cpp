#include "Services/MediaPlayer/MPMediaLibrary.h"

#include "AVFoundation/AVMetadataItem.h"
#include "Foundation/DispatchQueue.h"
#include "Services/MediaPlayer/TitleCollation.h"
#include "UIKit/Pickers/FileDialogs.h"
#include "UIKit/Sharing/UniformTypes.h"

#include <algorithm>
#include <filesystem>

namespace UIKit {
namespace {

namespace fs = std::filesystem;

bool isHidden(const fs::path& path) {
    const auto name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

bool isSong(const fs::directory_entry& entry) {
    std::error_code error;
    // An empty file holds no song, whatever its name says.
    if (!entry.is_regular_file(error) || entry.file_size(error) == 0 || error)
        return false;
    const auto type = typeIdentifierForFileNameExtension(entry.path());
    return type && typeConformsTo(*type, "public.audio");
}

MPMediaItem itemFor(const fs::path& file) {
    const auto url = Foundation::URL::fileURL(file.string());
    const auto tags = AVFoundation::commonMetadataOfFile(url);
    MPMediaItem item;
    auto title = AVFoundation::stringValueForCommonKey(tags, AVFoundation::AVMetadataCommonKeyTitle);
    item.title = title.empty() ? file.stem().string() : title;
    if (auto artist = AVFoundation::stringValueForCommonKey(tags, AVFoundation::AVMetadataCommonKeyArtist);
        !artist.empty())
        item.artist = artist;
    item.assetURL = url;
    return item;
}

// Titles, then artists, as a file manager orders names.
bool listedBefore(const TitleCollation& collation, const MPMediaItem& a, const MPMediaItem& b) {
    if (const int order = collation.compare(a.title.value_or(""), b.title.value_or("")))
        return order < 0;
    return collation.compare(a.artist.value_or(""), b.artist.value_or("")) < 0;
}

} // namespace

void MPMediaLibrary::requestAuthorization(std::function<void(MPMediaLibraryAuthorizationStatus)> handler) {
    Foundation::DispatchQueue::global().async(
        [handler = std::move(handler)] { handler(MPMediaLibraryAuthorizationStatus::authorized); });
}

std::vector<MPMediaItem> MPMediaLibrary::songs() {
    std::vector<fs::path> files;
    std::error_code listing;
    fs::recursive_directory_iterator entries(userMusicFolder(), fs::directory_options::skip_permission_denied,
                                             listing);
    std::size_t looked = 0;
    for (; !listing && entries != fs::recursive_directory_iterator() && files.size() < maximumSongs &&
           looked < maximumEntries;
         entries.increment(listing), ++looked) {
        std::error_code ignored;
        const bool folder = entries->is_directory(ignored);
        if (folder && (isHidden(entries->path()) || entries.depth() >= maximumFolderDepth))
            entries.disable_recursion_pending();
        if (!folder && !isHidden(entries->path()) && isSong(*entries))
            files.push_back(entries->path());
    }
    std::vector<MPMediaItem> songs;
    songs.reserve(files.size());
    for (const auto& file : files)
        songs.push_back(itemFor(file));
    const TitleCollation collation;
    std::stable_sort(songs.begin(), songs.end(), [&collation](const MPMediaItem& a, const MPMediaItem& b) {
        return listedBefore(collation, a, b);
    });
    return songs;
}

} // namespace UIKit
