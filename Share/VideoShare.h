#pragma once

#include "Foundation/Data.h"
#include "Foundation/URL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class UIAlertController;
}

namespace Share {

// The video side of the pasteboard exchange: movies handed over as "public.movie" items through
// the same URLs as audio, received into a folder of their own ("Caches/VideoShareSDK" of the
// Library, emptied for every import, so it only ever holds the latest file), and sent to and asked
// of the VideoShare app. One shared instance, without state; main thread.
class VideoShare {
public:
    static VideoShare& sharedInstance();

    // Claims the URL when it is a hand-off (see AudioShare): joins the pasteboard's movie items into
    // one file of the URL's decoded name and calls `block` once with its file URL before returning
    // true; false, without calling `block`, otherwise.
    bool checkPendingImport(const Foundation::URL& url,
                            const std::function<void(const Foundation::URL&)>& block);
    // The joined file's path ("mov" added when the name has no extension), or nothing.
    std::optional<std::string> writeSoundImport(const std::string& name);
    // The folder received movies go to.
    static std::string receivedFilesFolder();

    // The first URL scheme of the information property list that ends in ".videoshare".
    std::optional<std::string> findCallbackScheme() const;
    static bool fileIsMIDI(const std::string& path);
    static std::optional<std::string> findFileType(const std::string& path);

    bool addSoundFromURL(const Foundation::URL& url, const std::string& name);
    bool addSoundFromPath(const std::string& path, const std::string& name);
    bool addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name);
    bool initiateSoundImport();
    std::string escapeString(const std::string& text) const;

    static void showAlertController(const std::shared_ptr<UIKit::UIAlertController>& alert);
    static void openURL(const Foundation::URL& url);

    VideoShare(const VideoShare&) = delete;
    VideoShare& operator=(const VideoShare&) = delete;

private:
    VideoShare() = default;
};

} // namespace Share
