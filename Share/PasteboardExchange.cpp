/*
 * Trades media with an outside application through the general pasteboard and URL schemes, and
 * holds helpers for files. The send methods narrow down from URL to path to bytes; the last step
 * fills the pasteboard, then opens the other application or shows the install prompt. The import
 * request puts this application's own callback scheme into the URL it opens, so that the other
 * side knows where to answer. Most texts and all types and URL formats for sending and requesting
 * come from kind_, which is only read here. Type detection and the joining of pieces need no
 * exchange object.
 */
#include "Share/PasteboardExchange.h"

#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/AudioFileFormat.h"
#include "Share/SiblingApp.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>

#include <fcntl.h>
#include <unistd.h>

using namespace UIKit;

namespace Share {
namespace {

// The exchange's buttons are looked up in the application's own string table.
std::string localized(const std::string& key) {
    return Foundation::Bundle::main().localizedString(key);
}

// Replaces only the first "%@"; a format without one is used as it stands. The format is taken by
// value because it is edited in place. The result is empty when the finished text makes no URL.
std::optional<Foundation::URL> formatted(std::string format, const std::string& value) {
    if (const auto at = format.find("%@"); at != std::string::npos)
        format.replace(at, 2, value);
    return Foundation::URL::fromString(format);
}

// Returns a reference to one table, built on the first call. findFileType compares an iterator
// from one call with end() from another, which is valid only because both calls give the same map.
const std::map<AudioToolbox::AudioFileTypeID, std::string>& extensionsByFileType() {
    using namespace AudioToolbox;
    static const std::map<AudioFileTypeID, std::string> table{{kAudioFileSoundDesigner2Type, "sd2"},
                                                              {kAudioFileWAVEType, "wav"},
                                                              {kAudioFileAC3Type, "ac3"},
                                                              {kAudioFileAAC_ADTSType, "adts"},
                                                              {kAudioFileAMRType, "amr"},
                                                              {kAudioFileCAFType, "caf"},
                                                              {kAudioFileM4AType, "m4a"},
                                                              {kAudioFileMPEG4Type, "mp4"},
                                                              {kAudioFileMPEGLayer1Type, "mp1"},
                                                              {kAudioFileMPEGLayer2Type, "mp2"},
                                                              {kAudioFileMP3Type, "mp3"},
                                                              {kAudioFileNextType, "nxt"},
                                                              {kAudioFile3GP2Type, "3gp2"},
                                                              {kAudioFile3GPType, "3gp"},
                                                              {kAudioFileAIFCType, "aifc"},
                                                              {kAudioFileAIFFType, "aiff"}};
    return table;
}

} // namespace

bool PasteboardExchange::addSoundFromURL(const Foundation::URL& url, const std::string& name) const {
    return addSoundFromPath(url.path(), name);
}

bool PasteboardExchange::addSoundFromPath(const std::string& path, const std::string& name) const {
    bool isDirectory = false;
    // A directory counts as missing, since it has no bytes of its own to send.
    if (!Foundation::FileManager::defaultManager().fileExists(path, isDirectory) || isDirectory) {
        showAlertController(alert("Sorry", "The file does not exist!"));
        return false;
    }
    // A file that exists but cannot be read arrives as an empty optional, and addSoundFromData
    // then shows the alert for it.
    return addSoundFromData(Foundation::FileManager::defaultManager().contentsAtPath(path), name);
}

bool PasteboardExchange::addSoundFromData(const std::optional<Foundation::Data>& bytes,
                                          const std::string& name) const {
    // A pasteboard that could not be written leaves the other app nothing to take.
    if (!bytes ||
        !UIPasteboard::general().setItems(SiblingHandOffWire::pasteboardItems(*bytes, kind_.itemType))) {
        showAlertController(alert("Sorry", kind_.noBytesMessage));
        return false;
    }
    // The pasteboard is already filled at this point. That order matters: the other application
    // may look for the items as soon as it is opened, and the user can still paste them when it is
    // not installed.
    const auto url = formatted(kind_.sendURLFormat, SiblingHandOffWire::escapeString(name));
    if (url && UIApplication::shared().canOpenURL(*url)) {
        openURL(*url);
        return true;
    }
    // Reached when no application handles the URL and also when the format and name made no URL at
    // all.
    showInstallAlert(kind_.sendInstallMessage);
    return false;
}

bool PasteboardExchange::initiateSoundImport() const {
    // Without a callback scheme the request would carry no return address, so nothing is asked of
    // the other application.
    const auto scheme = findCallbackScheme();
    if (!scheme) {
        showAlertController(alert("Missing callback URL", kind_.missingSchemeMessage));
        return false;
    }
    const auto request = formatted(kind_.requestURLFormat, *scheme);
    if (request && UIApplication::shared().canOpenURL(*request)) {
        openURL(*request);
        return true;
    }
    // The other application cannot be asked, so the pasteboard is searched for something the user
    // copied by hand. One item of any requested type is enough, and it also decides which message
    // precedes the install text.
    const auto& pasteboard = UIPasteboard::general();
    const bool pasted =
        std::any_of(kind_.requestItemTypes.begin(), kind_.requestItemTypes.end(),
                    [&](const std::string& type) { return pasteboard.containsPasteboardType(type); });
    showInstallAlert((pasted ? kind_.pastedMessage : kind_.notPastedMessage) + kind_.requestInstallText);
    if (!pasted)
        return false;
    if (const auto own = Foundation::URL::fromString(*scheme + kind_.pastedURLSuffix))
        openURL(*own);
    return true;
}

std::string PasteboardExchange::escapeString(const std::string& text) const {
    return SiblingHandOffWire::escapeString(text);
}

std::optional<std::string> PasteboardExchange::findCallbackScheme() const {
    const auto types = Foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    if (!types || !types->is_array())
        return std::nullopt;
    const std::string& suffix = kind_.callbackSchemeSuffix;
    for (const auto& type : *types) {
        // The tests run from left to right, so the key is looked up only in an object that has it.
        // An entry of another shape is skipped and the search goes on.
        if (!type.is_object() || !type.contains("CFBundleURLSchemes") ||
            !type["CFBundleURLSchemes"].is_array())
            continue;
        for (const auto& scheme : type["CFBundleURLSchemes"]) {
            if (!scheme.is_string())
                continue;
            const auto text = scheme.get<std::string>();
            // The size test must come first, because the subtraction is unsigned and would wrap
            // for a shorter scheme. For "x.audioshare" and ".audioshare" the comparison starts at
            // 12 - 11 = 1 and matches.
            if (text.size() >= suffix.size() &&
                text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
                return text;
        }
    }
    return std::nullopt;
}

bool PasteboardExchange::fileIsMIDI(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4> head{};
    // A standard MIDI file begins with the four bytes "MThd". A file that cannot be opened or
    // holds fewer than four bytes fails the read and counts as not MIDI.
    return file.read(head.data(), head.size()) && std::memcmp(head.data(), "MThd", 4) == 0;
}

std::optional<std::string> PasteboardExchange::findFileType(const std::string& path) {
    // MIDI is recognised by its own header before the audio formats are asked, as the extension
    // table has no entry for it.
    if (fileIsMIDI(path))
        return "mid";
    const auto format = audioFileFormat(path);
    if (!format)
        return std::nullopt;
    // A format that is recognised but not in the table gives no extension, just like an
    // unrecognised one.
    const auto found = extensionsByFileType().find(*format);
    if (found == extensionsByFileType().end())
        return std::nullopt;
    return found->second;
}

Foundation::URL PasteboardExchange::downloadPage() {
    return SiblingHandOffWire::webPage("AudioShare", "https://velmora.app/apps/audioshare");
}

void PasteboardExchange::showAlertController(const std::shared_ptr<UIAlertController>& alert) {
    const auto& delegate = UIApplication::shared().delegate;
    auto top =
        delegate && delegate->window ? UIViewController::rootViewController(*delegate->window) : nullptr;
    if (!top) {
        Foundation::NSLog("No screen to show the alert \"" + alert->title + "\" on");
        return;
    }
    // UIKit does not present on a controller that is already presenting another, so the walk goes
    // on to the last one in the chain.
    while (auto presented = top->presentedViewController())
        top = presented;
    top->present(alert, true);
}

void PasteboardExchange::openURL(const Foundation::URL& url) {
    UIApplication::shared().open(url);
}

void PasteboardExchange::showInstallAlert(const std::string& message) const {
    auto install = UIAlertController::make(kind_.installTitle, message, UIAlertControllerStyle::alert);
    install->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel));
    // The handler captures nothing and calls only static methods, so it does not depend on this
    // object still existing when the button is tapped. The page is looked up at the tap.
    install->addAction(UIAlertAction::make(localized("OK"), UIAlertActionStyle::defaultStyle,
                                           [](UIAlertAction&) { openURL(downloadPage()); }));
    showAlertController(install);
}

// Only builds the alert; the caller has to pass it to showAlertController. Its single button has
// no handler.
std::shared_ptr<UIAlertController> PasteboardExchange::alert(const std::string& title,
                                                             const std::string& message) const {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make(localized("OK"), UIAlertActionStyle::defaultStyle));
    return alert;
}

bool writeJoinedPieces(const std::string& path, const std::vector<Foundation::Data>& pieces) {
    // O_EXCL makes the call fail if anything, even a link, already has this name. The early return
    // on failure also skips the unlink below, so an existing file is neither overwritten nor
    // removed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    for (const auto& piece : pieces) {
        std::size_t written = 0;
        // write may take only part of the bytes. If it accepts 3 MiB of a 5 MiB piece, the next
        // round starts at that offset with the remaining 2 MiB. An empty piece needs no round, and
        // after a failure the later pieces are passed over.
        while (ok && written < piece.size()) {
            const auto n = ::write(fd, piece.data() + written, piece.size() - written);
            // A signal interrupted the call before any byte was written, so the same range is
            // tried again.
            if (n < 0 && errno == EINTR)
                continue;
            // Zero is treated as a failure too, since retrying without progress could loop
            // forever.
            if (n <= 0)
                ok = false;
            else
                written += static_cast<std::size_t>(n);
        }
    }
    // close can report a write error that came up late, so its result counts as well. It runs
    // after a failed write too, which keeps the descriptor from leaking.
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
}

} // namespace Share
