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

// Receives audio that sibling applications (and the AudioShare app) hand over through the general
// pasteboard: they put the file's bytes on it as "public.audio" items and open a URL such as
// "velmora://addFromPaste?Song.wav" in this application. It also sends audio to the AudioShare
// app the same way and asks that app for audio. One shared instance, without state; main thread.
class AudioShare {
public:
    static AudioShare& sharedInstance();

    // Claims the URL when it is such a hand-off: joins the pasteboard's audio items into one file
    // of the URL's (decoded) name in the received-files folder and calls `block` once with the
    // file's path before returning true. False, without calling `block`, for any other URL, for a
    // name that is not one plain file name, when the pasteboard holds no audio, or when the file
    // cannot be written; for a hand-off that could not be taken, `whyNot` (when given) then says
    // why in one phrase, and stays as it was for a URL that is no hand-off.
    bool checkPendingImport(const Foundation::URL& url, const std::function<void(const std::string&)>& block,
                            std::string* whyNot = nullptr);

    // Joins the pasteboard's audio items into the received-files folder's file `name` (giving it an
    // extension from its content when it has none); the complete file's path, or nothing.
    std::optional<std::string> writeSoundImport(const std::string& name);

    // Where received files go: a folder of their own in the private temporary folder, so that a
    // received file never takes the place of the application's renders or staging files there.
    static std::string receivedFilesFolder();

    // This application's own hand-off scheme: the first URL scheme of the information property
    // list that ends in ".audioshare".
    std::optional<std::string> findCallbackScheme() const;

    static bool fileIsMIDI(const std::string& path);
    // The extension that the file's content calls for ("wav", "mp3", "mid" …), or nothing.
    static std::optional<std::string> findFileType(const std::string& path);

    // Sends the file to the AudioShare app under `name`; true when the app was asked to open it.
    // Without the app, the user learns that the audio can be pasted and may open its web page.
    bool addSoundFromURL(const Foundation::URL& url, const std::string& name);
    bool addSoundFromPath(const std::string& path, const std::string& name);
    bool addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name);
    // Asks the AudioShare app to send audio back through the callback scheme.
    bool initiateSoundImport();
    std::string escapeString(const std::string& text) const;

    // Presents the alert on the top-most screen presented from the application window's root.
    static void showAlertController(const std::shared_ptr<UIKit::UIAlertController>& alert);
    static void openURL(const Foundation::URL& url);

    AudioShare(const AudioShare&) = delete;
    AudioShare& operator=(const AudioShare&) = delete;

private:
    AudioShare() = default;
};

} // namespace Share
