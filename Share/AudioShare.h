#pragma once

#include "Foundation/URL.h"

#include <functional>
#include <optional>
#include <string>

namespace Share {

// Receives audio that sibling applications (and the AudioShare app) hand over through the general
// pasteboard: they put the file's bytes on it as "public.audio" items and open a URL such as
// "velmora://addFromPaste?Song.wav" in this application. One shared instance, without state.
class AudioShare {
public:
    static AudioShare& sharedInstance();

    // Claims the URL when it is such a hand-off: joins the pasteboard's audio items into one file
    // of the URL's name in the temporary folder and calls `block` once with the file's path before
    // returning true. False, without calling `block`, for any other URL, for a name that is not one
    // plain file name, when the pasteboard holds no audio, or when the file cannot be written.
    bool checkPendingImport(const Foundation::URL& url, const std::function<void(const std::string&)>& block);

    // Joins the pasteboard's audio items into the temporary folder's file `name` (giving it an
    // extension from its content when it has none); the complete file's path, or nothing.
    std::optional<std::string> writeSoundImport(const std::string& name);

    // This application's own hand-off scheme: the first URL scheme of the information property
    // list that ends in ".audioshare".
    std::optional<std::string> findCallbackScheme() const;

    static bool fileIsMIDI(const std::string& path);
    // The extension that the file's content calls for ("wav", "mp3", "mid" …), or nothing.
    static std::optional<std::string> findFileType(const std::string& path);

    AudioShare(const AudioShare&) = delete;
    AudioShare& operator=(const AudioShare&) = delete;

private:
    AudioShare() = default;
};

} // namespace Share
