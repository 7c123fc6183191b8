#pragma once

#include "Share/PasteboardExchange.h"

#include <functional>
#include <optional>
#include <string>

namespace Share {

// Receives audio that sibling applications (and the AudioShare app) hand over through the general
// pasteboard: they put the file's bytes on it as "public.audio" items and open a URL such as
// "velmora://addFromPaste?Song.wav" in this application. It also sends audio to the AudioShare
// app the same way and asks that app for audio. One shared instance, without state; main thread.
class AudioShare : public PasteboardExchange {
public:
    static AudioShare& sharedInstance();

    // Claims the URL when it is such a hand-off: joins the pasteboard's audio items into one file
    // of the URL's (decoded) name in the received-files folder and calls `block` once with the
    // file's path before returning true. False, without calling `block`, for any other URL, for a
    // name that is not one plain file name, when the pasteboard holds no audio or data that is no
    // recording, or when the file cannot be written; for a hand-off that could not be taken,
    // `whyNot` (when given) then says why in one phrase, and stays as it was for a URL that is no
    // hand-off.
    bool checkPendingImport(const Foundation::URL& url, const std::function<void(const std::string&)>& block,
                            std::string* whyNot = nullptr);

    // Joins the pasteboard's audio items, streamed through a buffer of a fixed size, into the
    // received-files folder's file `name`, its extension the one its content calls for (the
    // sender's when the content calls for none known); the complete file's path, or nothing when
    // the data is no recording an audio reader takes or cannot be written (`whyNot` says why).
    std::optional<std::string> writeSoundImport(const std::string& name, std::string* whyNot = nullptr);

    // Where received files go: a folder of their own in the private temporary folder, so that a
    // received file never takes the place of the application's renders or staging files there.
    static std::string receivedFilesFolder();
    // Whether `path` is a file received there. Nothing writes into such a file once it is there (a
    // new hand-off of the same name is a new file), so another name for it shares its bytes safely.
    static bool isReceivedFile(const std::string& path);

private:
    AudioShare();
};

} // namespace Share
