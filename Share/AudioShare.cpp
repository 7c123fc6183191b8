#include "Share/AudioShare.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/AudioFileFormat.h"
#include "Share/PasteHandOffURL.h"
#include "Share/PasteboardExchange.h"
#include "Share/SiblingApp.h"
#include "UIKit/UIPasteboard.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace Share {

using namespace AudioToolbox;

namespace {

constexpr const char* audioType = "public.audio";
constexpr const char* installText = "\n\nInstall AudioShare for easy storage and management of all your "
                                    "soundfiles, and more copy/paste functionality. You can get it from its "
                                    "web page.";

const PasteboardExchange& exchange() {
    static const PasteboardExchange audio(ExchangeKind{
        audioType,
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
        "Hello developer. This app does not expose the needed appname.audioshare:// callback URL!"});
    return audio;
}

const std::map<AudioFileTypeID, std::string>& extensionsByFileType() {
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

std::optional<std::string> AudioShare::findCallbackScheme() const {
    return exchange().findCallbackScheme();
}

bool AudioShare::fileIsMIDI(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4> head{};
    return file.read(head.data(), head.size()) && std::memcmp(head.data(), "MThd", 4) == 0;
}

std::optional<std::string> AudioShare::findFileType(const std::string& path) {
    if (fileIsMIDI(path))
        return "mid";
    const auto format = audioFileFormat(path);
    if (!format)
        return std::nullopt;
    const auto found = extensionsByFileType().find(*format);
    if (found == extensionsByFileType().end())
        return std::nullopt;
    return found->second;
}

bool AudioShare::addSoundFromURL(const Foundation::URL& url, const std::string& name) {
    return exchange().addSoundFromURL(url, name);
}

bool AudioShare::addSoundFromPath(const std::string& path, const std::string& name) {
    return exchange().addSoundFromPath(path, name);
}

bool AudioShare::addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name) {
    return exchange().addSoundFromData(bytes, name);
}

bool AudioShare::initiateSoundImport() {
    return exchange().initiateSoundImport();
}

std::string AudioShare::escapeString(const std::string& text) const {
    return SiblingHandOffWire::escapeString(text);
}

void AudioShare::showAlertController(const std::shared_ptr<UIKit::UIAlertController>& alert) {
    PasteboardExchange::showAlertController(alert);
}

void AudioShare::openURL(const Foundation::URL& url) {
    PasteboardExchange::openURL(url);
}

} // namespace Share
