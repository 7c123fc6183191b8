/*
 * Takes in a movie that another application left on the pasteboard and announced through a URL.
 * The request is read from the URL first, then the pasteboard pieces are joined into one file in a
 * freshly emptied folder, and last the caller's block gets the file's URL. Nothing is kept in the
 * object between calls; the state lies in the pasteboard and the folder, so a new import removes
 * the file of the one before.
 */
#include "Share/VideoShare.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/PasteHandOffURL.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include <filesystem>

namespace Share {
namespace {

constexpr const char* movieType = "public.movie";
// Opens with a blank line because it is made to follow another sentence.
constexpr const char* installText = "\n\nInstall VideoShare for easy storage and management of all your "
                                    "videofiles, and more copy/paste functionality. You can get it from its "
                                    "web page.";

} // namespace

VideoShare& VideoShare::sharedInstance() {
    static VideoShare instance;
    return instance;
}

VideoShare::VideoShare()
    : PasteboardExchange(
          {movieType,
           {"public.video", movieType},
           "videosharecmd://addFromPaste?%@",
           "videoshare.import://%@",
           "://PastedVideo",
           ".videoshare",
           "VideoShare",
           "Video was copied to pasteboard and can now be pasted in other apps.\n\nInstall VideoShare for "
           "easy storage and management of all your soundfiles, and more copy/paste functionality. You can "
           "get it from its web page.",
           "Something went wrong. Could not export Video!",
           "Video was pasted from pasteboard.",
           "No Video in pasteboard.",
           installText,
           "Hello developer. This app does not expose the needed appname.videoshare:// callback URL!"}) {}

bool VideoShare::checkPendingImport(const Foundation::URL& url,
                                    const std::function<void(const Foundation::URL&)>& block) {
    const auto request = readPasteHandOff(url, findCallbackScheme());
    // A refused request is logged with its reason, while a URL that is no hand-off passes
    // silently. Both end in false at the next test, which lets through only a request that carries
    // a name.
    if (request.outcome == PasteHandOffRequest::Outcome::refused)
        Foundation::NSLog("Declined the hand-off: " + request.text);
    if (request.outcome != PasteHandOffRequest::Outcome::named)
        return false;
    const auto path = writeSoundImport(request.text);
    if (!path)
        return false;
    // Calling an empty std::function throws, so a missing block is skipped; the file is written
    // all the same and the URL counts as claimed.
    if (block)
        block(Foundation::URL::fileURL(*path));
    return true;
}

std::optional<std::string> VideoShare::writeSoundImport(const std::string& name) {
    Foundation::NSLog("Write Sound Import: " + name);
    const auto pieces = UIKit::UIPasteboard::general().dataForPasteboardType(movieType);
    // Tested before the folder is emptied, so an import without data leaves the previous file in
    // place.
    if (pieces.empty())
        return std::nullopt;

    // What an earlier hand-off left goes; the folder is made again the one checked way.
    if (const auto earlier = Foundation::openAppFolder(Foundation::AppFolder::videoShareReceived)) {
        // The error_code overload reports failure instead of throwing. The result is not looked
        // at: leftovers do not stop the import.
        std::error_code ignored;
        std::filesystem::remove_all(*earlier, ignored);
    }
    const auto folder = Foundation::openAppFolder(Foundation::AppFolder::videoShareReceived);
    if (!folder)
        return std::nullopt;
    std::string path = folder->string() + "/" + name;
    Foundation::NSLog("Path: " + path);
    if (!writeJoinedPieces(path, pieces)) {
        Foundation::NSLog("Failed to create handle");
        return std::nullopt;
    }
    Foundation::NSLog("Import filename: " + name);

    // A name without an extension gets one, so "clip" ends up as "clip.mov" while "clip.m4v" is
    // left alone.
    if (Foundation::URL::fileURL(path).pathExtension().empty()) {
        const std::string extension = "mov";
        Foundation::NSLog("Import extension found: " + extension);
        const auto named = path + "." + extension;
        auto& files = Foundation::FileManager::defaultManager();
        // FileManager does not move onto an existing file, so a leftover of the target name has to
        // go first.
        if (files.fileExists(named))
            files.removeItem(Foundation::URL::fileURL(named));
        // The path changes only once the move has succeeded. After a failed move it still points
        // at the file under its first name, and that is returned.
        if (files.moveItem(Foundation::URL::fileURL(path), Foundation::URL::fileURL(named)))
            path = named;
        else
            Foundation::NSLog("Import Failed to move to path with extension");
    }
    return path;
}

std::string VideoShare::receivedFilesFolder() {
    // The trailing slash is part of the result, so a file name can be appended directly.
    return Foundation::appFolder(Foundation::AppFolder::videoShareReceived).string() + "/";
}

} // namespace Share
