/*
 * Classifies files by uniform type identifier and tells whether one identifier falls under
 * another. A file's name, and where needed the MIME database, lead to an identifier, and a table
 * of parents is then climbed from that identifier towards the root. The two public lookups by file
 * differ: one starts with the table of extensions and ends in an answer whatever the file is, the
 * other asks the MIME database about the name alone and may answer nothing. The tables are
 * constant and shared by all callers.
 */
#include "UIKit/Sharing/UniformTypes.h"

#include "UIKit/Qt/QtBridge.h"

#include <QMimeDatabase>

#include <algorithm>
#include <map>

namespace UIKit {

namespace {

// Each identifier with the one it conforms to.
const std::map<std::string, std::string>& parents() {
    // Each type has a single parent, so conformance is a plain chain and not a graph. The chains
    // must stay free of cycles, since the walk in typeConformsTo ends only at a match or at a type
    // without an entry here, such as public.item. A folder hangs directly under public.item and so
    // does not conform to public.data or public.content.
    static const std::map<std::string, std::string> table{{"com.microsoft.waveform-audio", "public.audio"},
                                                          {"public.aiff-audio", "public.audio"},
                                                          {"public.aifc-audio", "public.audio"},
                                                          {"com.apple.coreaudio-format", "public.audio"},
                                                          {"public.mp3", "public.audio"},
                                                          {"public.mpeg-4-audio", "public.audio"},
                                                          {"org.xiph.flac", "public.audio"},
                                                          {"public.ogg-audio", "public.audio"},
                                                          {"public.audio", "public.audiovisual-content"},
                                                          {"public.mpeg-4", "public.movie"},
                                                          {"com.apple.quicktime-movie", "public.movie"},
                                                          {"com.apple.m4v-video", "public.movie"},
                                                          {"public.movie", "public.audiovisual-content"},
                                                          {"public.audiovisual-content", "public.content"},
                                                          {"public.jpeg", "public.image"},
                                                          {"public.png", "public.image"},
                                                          {"public.image", "public.content"},
                                                          {"public.plain-text", "public.text"},
                                                          {"public.text", "public.content"},
                                                          {"public.content", "public.data"},
                                                          {"public.folder", "public.item"},
                                                          {"public.data", "public.item"}};
    return table;
}

// Keys are lower case and without the dot, the form typeIdentifierForFile brings an extension into
// before it looks here. A key written otherwise would not be found.
const std::map<std::string, std::string>& byExtension() {
    static const std::map<std::string, std::string> table{{"wav", "com.microsoft.waveform-audio"},
                                                          {"aif", "public.aiff-audio"},
                                                          {"aiff", "public.aiff-audio"},
                                                          {"aifc", "public.aifc-audio"},
                                                          {"caf", "com.apple.coreaudio-format"},
                                                          {"mp3", "public.mp3"},
                                                          {"m4a", "public.mpeg-4-audio"},
                                                          {"flac", "org.xiph.flac"},
                                                          {"ogg", "public.ogg-audio"},
                                                          {"mp4", "public.mpeg-4"},
                                                          {"mov", "com.apple.quicktime-movie"},
                                                          {"m4v", "com.apple.m4v-video"},
                                                          {"jpg", "public.jpeg"},
                                                          {"jpeg", "public.jpeg"},
                                                          {"png", "public.png"},
                                                          {"txt", "public.plain-text"}};
    return table;
}

// The identifiers of the MIME types the application's media are known by.
const std::map<std::string, std::string>& byMIMEType() {
    // Several names may lead to one identifier, as both Ogg names do. A type missing here still
    // gets the general identifier of its family from typeIdentifierForMIMEType.
    static const std::map<std::string, std::string> table{{"audio/x-wav", "com.microsoft.waveform-audio"},
                                                          {"audio/x-aiff", "public.aiff-audio"},
                                                          {"audio/x-aifc", "public.aifc-audio"},
                                                          {"audio/x-caf", "com.apple.coreaudio-format"},
                                                          {"audio/mpeg", "public.mp3"},
                                                          {"audio/mp4", "public.mpeg-4-audio"},
                                                          {"audio/flac", "org.xiph.flac"},
                                                          {"audio/x-vorbis+ogg", "public.ogg-audio"},
                                                          {"audio/ogg", "public.ogg-audio"},
                                                          {"video/mp4", "public.mpeg-4"},
                                                          {"video/quicktime", "com.apple.quicktime-movie"},
                                                          {"video/x-m4v", "com.apple.m4v-video"},
                                                          {"image/jpeg", "public.jpeg"},
                                                          {"image/png", "public.png"},
                                                          {"text/plain", "public.plain-text"}};
    return table;
}

// Goes from the specific to the general: audio/flac is in the table and gives org.xiph.flac,
// audio/webm is not and gives public.audio, and application/pdf matches no family and gives
// public.data. The table must be asked first, or the prefixes would swallow its entries.
std::string typeIdentifierForMIMEType(const QString& mime) {
    if (auto found = byMIMEType().find(mime.toStdString()); found != byMIMEType().end())
        return found->second;
    if (mime.startsWith("audio/"))
        return "public.audio";
    if (mime.startsWith("video/"))
        return "public.movie";
    if (mime.startsWith("image/"))
        return "public.image";
    if (mime.startsWith("text/"))
        return "public.text";
    return "public.data";
}

} // namespace

// Nothing is answered for a name without an extension, for an existing directory or for an
// extension the MIME database does not know. A known extension outside the media families still
// answers, with public.data.
std::optional<std::string> typeIdentifierForFileNameExtension(const std::filesystem::path& file) {
    std::error_code error;
    // The overload with an error code does not throw: a path that does not exist counts as no
    // directory, so a file yet to be written can be asked about.
    if (file.extension().empty() || std::filesystem::is_directory(file, error))
        return std::nullopt;
    // Only the file name is passed and only its extension matched, so the file's content plays no
    // part.
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(QtBridge::string(file.filename().string()),
                                                           QMimeDatabase::MatchExtension);
    // The default type, application/octet-stream, is the database's way of saying it found no
    // match.
    if (!mime.isValid() || mime.isDefault())
        return std::nullopt;
    return typeIdentifierForMIMEType(mime.name());
}

// Climbs from the type to its parents until it meets the one asked for: public.mp3 reaches
// public.content by way of public.audio and public.audiovisual-content. A type conforms to itself,
// even one the table does not hold, because the comparison comes before the lookup.
bool typeConformsTo(const std::string& type, const std::string& parent) {
    for (std::string step = type;;) {
        if (step == parent)
            return true;
        auto next = parents().find(step);
        if (next == parents().end())
            return false;
        step = next->second;
    }
}

// The extension decides before the MIME database does, so a file named Take.WAV becomes "wav" and
// gets its identifier without being opened.
std::string typeIdentifierForFile(const std::filesystem::path& file) {
    std::error_code error;
    // Tested before the extension, so that a folder with a dot in its name is still a folder.
    if (std::filesystem::is_directory(file, error))
        return "public.folder";
    std::string extension = file.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // The character is taken as unsigned because std::tolower is undefined for negative values,
    // which bytes outside ASCII may have as plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (auto found = byExtension().find(extension); found != byExtension().end())
        return found->second;
    // Reached with an unlisted or empty extension. The whole path is given here, so the database
    // can look into the content as well as the name; what it cannot tell ends as public.data.
    return typeIdentifierForMIMEType(QMimeDatabase().mimeTypeForFile(QtBridge::string(file.string())).name());
}

bool fileConformsToType(const std::filesystem::path& file, const std::string& typeIdentifier) {
    return typeConformsTo(typeIdentifierForFile(file), typeIdentifier);
}

} // namespace UIKit
