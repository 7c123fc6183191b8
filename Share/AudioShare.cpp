#include "Share/AudioShare.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Bundle.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Share/AudioFileFormat.h"
#include "Share/PasteHandOffURL.h"
#include "UIKit/UIPasteboard.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace Share {

using namespace AudioToolbox;

namespace {

constexpr const char* audioType = "public.audio";

// Writes the pieces one after another into a new file at `path`; false (and nothing left behind)
// when any write fails.
bool writePieces(const std::string& path, const std::vector<Foundation::Data>& pieces) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    for (const auto& piece : pieces) {
        std::size_t written = 0;
        while (ok && written < piece.size()) {
            const auto n = ::write(fd, piece.data() + written, piece.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                ok = false;
            else
                written += static_cast<std::size_t>(n);
        }
    }
    if (::close(fd) != 0)
        ok = false;
    if (!ok)
        ::unlink(path.c_str());
    return ok;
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

} // namespace

AudioShare& AudioShare::sharedInstance() {
    static AudioShare instance;
    return instance;
}

bool AudioShare::checkPendingImport(const Foundation::URL& url,
                                    const std::function<void(const std::string&)>& block) {
    Foundation::NSLog("Pending import URL: " + url.absoluteString() + " (" + url.host() + ")");
    const auto request = readPasteHandOff(url, findCallbackScheme());
    if (request.outcome == PasteHandOffRequest::Outcome::notAHandOff)
        return false;
    if (request.outcome == PasteHandOffRequest::Outcome::refused) {
        Foundation::NSLog("Declined the hand-off: " + request.text);
        return false;
    }
    const auto path = writeSoundImport(request.text);
    if (!path)
        return false;
    if (block)
        block(*path);
    return true;
}

std::optional<std::string> AudioShare::writeSoundImport(const std::string& name) {
    const auto pieces = UIKit::UIPasteboard::general().dataForPasteboardType(audioType);
    if (pieces.empty())
        return std::nullopt;

    auto& files = Foundation::FileManager::defaultManager();
    std::string path = Foundation::NSTemporaryDirectory() + name;
    files.removeItem(Foundation::URL::fileURL(path));
    if (!writePieces(path, pieces))
        return std::nullopt;

    if (Foundation::URL::fileURL(path).pathExtension().empty()) {
        Foundation::NSLog("No file type given. Finding it");
        const auto extension = findFileType(path);
        Foundation::NSLog("Extension found: " + extension.value_or("(null)"));
        if (extension) {
            const auto named = path + "." + *extension;
            files.removeItem(Foundation::URL::fileURL(named));
            if (files.moveItem(Foundation::URL::fileURL(path), Foundation::URL::fileURL(named)))
                path = named;
        }
    }
    return path;
}

std::optional<std::string> AudioShare::findCallbackScheme() const {
    const auto types = Foundation::Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    if (!types || !types->is_array())
        return std::nullopt;
    const std::string suffix = ".audioshare";
    for (const auto& type : *types) {
        if (!type.is_object() || !type.contains("CFBundleURLSchemes") ||
            !type["CFBundleURLSchemes"].is_array())
            continue;
        for (const auto& scheme : type["CFBundleURLSchemes"]) {
            if (!scheme.is_string())
                continue;
            const auto text = scheme.get<std::string>();
            if (text.size() >= suffix.size() &&
                text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0)
                return text;
        }
    }
    return std::nullopt;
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

} // namespace Share
