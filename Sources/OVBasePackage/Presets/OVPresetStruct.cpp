/*
 * Stores preset records as JSON files and reads them back. Saving resolves the folder, settles the
 * file's URL, then writes the whole document in one atomic step. Reading goes through
 * presetDocument, which decides whether a file is a preset at all, and then fill, which copies
 * what is usable into a record. Failures are logged and reported by return value, with the reason
 * passed out through an optional string.
 */
#include "OVBasePackage/Presets/OVPresetStruct.h"

#include "Foundation/AppFolders.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "Foundation/UUID.h"

using Foundation::FileManager;
using Foundation::FileType;
using Foundation::JSON;
using Foundation::URL;

namespace OVBasePackage {

namespace {

constexpr const char* presetExtension = "preset";

// An item whose attributes cannot be had counts as not regular, as does a folder named like a
// preset.
bool isRegularFile(const URL& url) {
    const auto attributes = FileManager::defaultManager().attributesOfItem(url.path());
    return attributes && attributes->type == FileType::regular;
}

// The preset document in the file, or nothing when the file cannot be read, is not JSON, or is
// JSON of another kind (not an object with a string "name" or an array "presets").
std::optional<JSON> presetDocument(const URL& url) {
    auto document = Foundation::JSONSerialization::readFile(url.path());
    if (!document || !document->is_object())
        return std::nullopt;
    const auto name = document->find("name");
    const auto bands = document->find("presets");
    // One of the two members is enough, so a file with a name but no bands still loads, and so
    // does one with bands but no name.
    const bool hasName = name != document->end() && name->is_string();
    const bool hasBands = bands != document->end() && bands->is_array();
    if (!hasName && !hasBands)
        return std::nullopt;
    return document;
}

// Name and bands are taken independently: a bad "presets" member still leaves the name set. The
// size of filterSet before each push is the band's strip index, so the first band is held to strip
// 0, the second to strip 1, and any past the last strip to the last strip's ranges.
void fill(OVPresetStruct& record, const JSON& document) {
    const auto name = document.find("name");
    if (name != document.end() && name->is_string())
        record.name = name->get<std::string>();
    const auto bands = document.find("presets");
    if (bands == document.end() || !bands->is_array())
        return;
    // All bands are checked before one is added, so a single entry that is no object, as in
    // [{...}, 3], leaves the set empty. Skipping just that entry would move later bands onto the
    // wrong strips.
    for (const auto& band : *bands)
        if (!band.is_object())
            return;
    // What the editor cannot show is held to its ranges as it is read, so the list, the editor and
    // a later save all see the same band.
    for (const auto& band : *bands)
        record.filterSet.push_back(heldToEditorRanges(OVPreset(band), record.filterSet.size()));
}

// Logs `why` after `prefix`, hands it to `failure` when asked for, and answers false.
bool failed(const std::string& prefix, const std::string& why, std::string* failure) {
    Foundation::NSLog(prefix + why);
    if (failure)
        *failure = why;
    return false;
}

} // namespace

std::optional<URL> OVPresetStruct::presetsFolder(std::string* refusal) {
    const auto folder = Foundation::openAppFolder(Foundation::AppFolder::presets, refusal);
    if (!folder)
        return std::nullopt;
    return URL::fileURL(folder->string(), true);
}

// The folder is resolved even when the record already has a URL, so a refused folder stops a
// repeated save too.
bool OVPresetStruct::saveToDisc(std::string* failure) {
    const std::string logPrefix = "OVPresetStruct.saveToDisc > Could not save the preset: ";
    std::string refusal;
    const auto folder = presetsFolder(&refusal);
    if (!folder)
        return failed(logPrefix, refusal, failure);
    // The URL is chosen once and kept even if the write below fails, so a retry goes to the same
    // file. Renaming a preset changes only the "name" member, never the file name.
    if (!fileUrl)
        fileUrl = folder->appendingPathComponent(Foundation::UUID().uuidString())
                      .appendingPathExtension(presetExtension);

    JSON bands = JSON::array();
    for (const auto& band : filterSet)
        bands.push_back(band.json());
    const JSON document{{"name", name}, {"presets", bands}};

    Foundation::Error error;
    const std::string text = Foundation::JSONSerialization::string(
        document, Foundation::JSONSerialization::WritingOptions::prettyPrinted);
    if (FileManager::defaultManager().writeAtomically(fileUrl->path(), text, &error))
        return true;
    return failed(logPrefix, error.localizedDescription, failure);
}

bool OVPresetStruct::deleteFromDisc(std::string* failure) {
    // Having no file already meets the goal, so a record that was never saved, or whose file is
    // gone, answers true.
    if (!fileUrl)
        return true;
    const auto attributes = FileManager::defaultManager().attributesOfItem(fileUrl->path());
    if (!attributes)
        return true;
    // The type is checked before removal, so a folder at this path is reported and not removed
    // with its contents.
    if (attributes->type != FileType::regular)
        return failed("OVPresetStruct.deleteFromDisc > ",
                      "Something other than a preset file stands in its place: " + fileUrl->path(), failure);
    Foundation::Error error;
    if (FileManager::defaultManager().removeItem(*fileUrl, &error))
        return true;
    return failed("OVPresetStruct.deleteFromDisc > Could not remove the preset: ", error.localizedDescription,
                  failure);
}

// Unlike loadAllPresets, this returns a record even for an unreadable file, with an empty name and
// no bands, so the result is never null.
OVPresetStruct::Ref loadPreset(const URL& url) {
    auto record = std::make_shared<OVPresetStruct>();
    record->fileUrl = url;
    if (const auto document = presetDocument(url))
        fill(*record, *document);
    return record;
}

std::vector<OVPresetStruct::Ref> loadAllPresets() {
    std::vector<OVPresetStruct::Ref> presets;
    const auto folder = OVPresetStruct::presetsFolder();
    // A refused folder and one that cannot be listed both give an empty result, the same as having
    // no presets.
    const auto entries = folder ? FileManager::defaultManager().contentsOfDirectory(*folder) : std::nullopt;
    if (!entries)
        return presets;
    for (const auto& entry : *entries) {
        // Items of other kinds are passed over silently; only a regular file with the preset
        // extension and unusable content earns a log line.
        if (entry.pathExtension() != presetExtension || !isRegularFile(entry))
            continue;
        const auto document = presetDocument(entry);
        if (!document) {
            Foundation::NSLog("loadAllPresets > Skipping a file that is not a preset: " + entry.path());
            continue;
        }
        auto record = std::make_shared<OVPresetStruct>();
        record->fileUrl = entry;
        fill(*record, *document);
        presets.push_back(record);
    }
    // Each name is quoted, so even an empty first name makes the string non-empty and the next one
    // gets its comma: "", "Bass".
    std::string names;
    for (const auto& preset : presets)
        names += (names.empty() ? "" : ", ") + ("\"" + preset->name + "\"");
    Foundation::NSLog("loadAllPresets > " + std::to_string(presets.size()) + " presets: [" + names + "]");
    return presets;
}

} // namespace OVBasePackage
