/*
 * Imports audio that another application left on the general pasteboard. A hand-off URL supplies
 * the file name, the pasteboard the bytes. These are written to a temporary file, opened as audio
 * to prove them, and only then renamed into place. Reasons for failure travel back through whyNot,
 * and a separate check tells whether a path lies directly in the received-files folder.
 */
#include "Share/AudioShare.h"

#include "AVFoundation/AVAudioFile.h"
#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "Foundation/TemporarySibling.h"
#include "Share/PasteHandOffURL.h"
#include "UIKit/Sharing/UIPasteboard.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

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
    // Callers append a file name directly, so the trailing slash is part of the result.
    return folder->string() + "/";
}

// `name` with the extension its content calls for in place of its own; as it is when the content
// calls for none the table knows.
std::string nameForContent(const std::string& name, const std::optional<std::string>& extension) {
    if (!extension)
        return name;
    // With "m4a", "Song.take.wav" becomes "Song.take.m4a" and "Song" becomes "Song.m4a". A leading
    // dot does not start an extension, so ".wav" becomes ".wav.m4a".
    const auto dot = name.rfind('.');
    const auto stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    return stem + "." + *extension;
}

} // namespace

AudioShare& AudioShare::sharedInstance() {
    static AudioShare instance;
    return instance;
}

// These values are matched by position, so their order must follow that of the base class's
// settings.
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
    // The text depends on the outcome: the reason when the hand-off was refused, otherwise the
    // file name to save under.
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
    std::string why;
    const auto path = writeSoundImport(request.text, &why);
    if (!path) {
        Foundation::NSLog("Declined the hand-off: " + why);
        return decline(why);
    }
    // The callback is optional; without one the file is still saved and the URL still claimed.
    if (block)
        block(*path);
    return true;
}

std::optional<std::string> AudioShare::writeSoundImport(const std::string& name, std::string* whyNot) {
    const auto fail = [whyNot](std::string why) -> std::optional<std::string> {
        if (whyNot)
            *whyNot = std::move(why);
        return std::nullopt;
    };
    const auto folder = madeReceivedFolder();
    if (!folder)
        return fail("the handed-over audio cannot be saved");
    // The data goes first under a hidden name of its own, where it is looked at before it is kept:
    // what no audio reader takes leaves nothing behind.
    auto incoming = Foundation::temporarySibling(*folder + name, "-XXXXXX").string();
    // mkostemp replaces the X's in the string itself, so from here on it holds the real file name.
    // The file is created exclusively, and the flag keeps the descriptor out of programs started
    // by exec.
    const int fd = ::mkostemp(incoming.data(), O_CLOEXEC);
    if (fd < 0)
        return fail("the handed-over audio cannot be saved");
    const auto items = UIKit::UIPasteboard::general().writeDataForPasteboardType(audioType, fd);
    // Closing comes before any result is tested, so no path leaks the descriptor. Its own result
    // matters because a delayed write error may show up only here.
    const bool closed = ::close(fd) == 0;
    // Once the temporary file exists, failures must leave through this helper rather than fail(),
    // or the file would stay behind.
    const auto drop = [&](std::string why) {
        ::unlink(incoming.c_str());
        return fail(std::move(why));
    };
    if (!items || !closed)
        return drop("the handed-over audio cannot be saved");
    // Zero items is a successful write of nothing, so it gets a different reason from a failed
    // write.
    if (*items == 0)
        return drop("no audio is waiting on the pasteboard for this hand-off");
    AVFoundation::AVError error;
    if (!AVFoundation::AVAudioFile::forReading(Foundation::URL::fileURL(incoming), &error))
        return drop("the handed-over data is not a recording the application can read (" + error.message +
                    ")");

    // Named by what it is, whatever extension the sender gave.
    const auto path = *folder + nameForContent(name, findFileType(incoming));
    // The length is checked after the extension is swapped, since that can lengthen the name:
    // "a.wav" to "a.aiff" adds a byte. Taking off the folder's length leaves the name alone, in
    // bytes.
    if (path.size() - folder->size() > maximumHandOffNameLength)
        return drop("the file name is longer than " + std::to_string(maximumHandOffNameLength) + " bytes");
    // The rename replaces a file of the same name in one step, and anyone holding the old one open
    // keeps its bytes. It works only within one file system, hence a temporary file beside the
    // target. The message is put together before the helper's unlink can change errno.
    if (::rename(incoming.c_str(), path.c_str()) != 0)
        return drop("the handed-over audio cannot be saved (" + std::string(std::strerror(errno)) + ")");
    return path;
}

std::string AudioShare::receivedFilesFolder() {
    return Foundation::appFolder(Foundation::AppFolder::audioShareReceived).string() + "/";
}

bool AudioShare::isReceivedFile(const std::string& path) {
    std::error_code code;
    // Resolving both paths removes symbolic links and dot-dot parts, so different spellings of one
    // place compare equal. A path that does not exist sets the error code, and the folder is then
    // not resolved, because a success there would clear that error.
    const auto file = std::filesystem::canonical(path, code);
    const auto folder =
        code ? std::filesystem::path()
             : std::filesystem::canonical(
                   Foundation::appFolderPlace(Foundation::AppFolder::audioShareReceived), code);
    // The parent must equal the folder itself, so files in subfolders do not count, nor do
    // directories.
    return !code && std::filesystem::is_regular_file(file, code) && file.parent_path() == folder;
}

} // namespace Share
