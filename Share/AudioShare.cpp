#include "Share/AudioShare.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/PasteHandOffURL.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include <filesystem>

namespace Share {

namespace {

constexpr const char* audioType = "public.audio";
constexpr const char* installText = "\n\nInstall AudioShare for easy storage and management of all your "
                                    "soundfiles, and more copy/paste functionality. You can get it from its "
                                    "web page.";

// The received-files folder, made when missing; nothing when it cannot be had.
std::optional<std::string> madeReceivedFolder() {
    const auto folder = Foundation::openAppFolder(Foundation::AppFolder::audioShareReceived);
    if (!folder) {
        Foundation::NSLog("The folder for received files cannot be made");
        return std::nullopt;
    }
    return folder->string() + "/";
}

} // namespace

AudioShare& AudioShare::sharedInstance() {
    static AudioShare instance;
    return instance;
}

AudioShare::AudioShare()
    : PasteboardExchange(
          {audioType,
           {audioType},
           "audiosharecmd://addFromPaste?%@",
           "audioshare.import://%@",
           "://PastedAudio",
           ".audioshare",
           "AudioShare",
           std::string("Audio was copied to pasteboard and can now be pasted in other apps.") + installText,
           "Something went wrong. Could not export audio!",
           "Audio was pasted from pasteboard.",
           "No audio in pasteboard.",
           installText,
           "Hello developer. This app does not expose the needed appname.audioshare:// callback URL!"}) {}

bool AudioShare::checkPendingImport(const Foundation::URL& url,
                                    const std::function<void(const std::string&)>& block,
                                    std::string* whyNot) {
    Foundation::NSLog("Pending import URL: " + url.absoluteString() + " (" + url.host() + ")");
    const auto request = readPasteHandOff(url, findCallbackScheme());
    if (request.outcome == PasteHandOffRequest::Outcome::notAHandOff)
        return false;
    const auto decline = [whyNot](std::string why) {
        if (whyNot)
            *whyNot = std::move(why);
        return false;
    };
    if (request.outcome == PasteHandOffRequest::Outcome::refused) {
        Foundation::NSLog("Declined the hand-off: " + request.text);
        return decline(request.text);
    }
    // A hand-off opened again later, or one whose audio another copy replaced, finds nothing.
    if (!UIKit::UIPasteboard::general().containsPasteboardType(audioType))
        return decline("no audio is waiting on the pasteboard for this hand-off");
    const auto path = writeSoundImport(request.text);
    if (!path)
        return decline("the handed-over audio cannot be saved");
    if (block)
        block(*path);
    return true;
}

std::optional<std::string> AudioShare::writeSoundImport(const std::string& name) {
    const auto pieces = UIKit::UIPasteboard::general().dataForPasteboardType(audioType);
    if (pieces.empty())
        return std::nullopt;
    const auto folder = madeReceivedFolder();
    if (!folder)
        return std::nullopt;

    auto& files = Foundation::FileManager::defaultManager();
    std::string path = *folder + name;
    if (files.fileExists(path))
        files.removeItem(Foundation::URL::fileURL(path));
    if (!writeJoinedPieces(path, pieces))
        return std::nullopt;

    if (Foundation::URL::fileURL(path).pathExtension().empty()) {
        Foundation::NSLog("No file type given. Finding it");
        const auto extension = findFileType(path);
        Foundation::NSLog("Extension found: " + extension.value_or("(null)"));
        if (extension) {
            const auto named = path + "." + *extension;
            if (files.fileExists(named))
                files.removeItem(Foundation::URL::fileURL(named));
            if (files.moveItem(Foundation::URL::fileURL(path), Foundation::URL::fileURL(named)))
                path = named;
        }
    }
    return path;
}

std::string AudioShare::receivedFilesFolder() {
    return Foundation::appFolder(Foundation::AppFolder::audioShareReceived).string() + "/";
}

} // namespace Share
