#pragma once

#include "Share/PasteboardExchange.h"

#include <functional>
#include <optional>
#include <string>

namespace Share {

// The video side of the pasteboard exchange: movies handed over as "public.movie" items through
// the same URLs as audio, received into a folder of their own ("Caches/VideoShareSDK" of the
// Library, emptied for every import, so it only ever holds the latest file), and sent to and asked
// of the VideoShare app. One shared instance, without state; main thread.
class VideoShare : public PasteboardExchange {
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

private:
    VideoShare();
};

} // namespace Share
