#pragma once

#include "OVBasePackage/Presets/OVPreset.h"

#include "Foundation/URL.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace OVBasePackage {

// A user preset: named equaliser bands kept in one ".preset" file (pretty-printed JSON with the
// members "name" and "presets") in the folder "presets" of the Documents folder. Records are
// shared, not copied: hold them through OVPresetStruct::Ref. Nothing is written into or listed from
// a presets folder that is refused.
class OVPresetStruct {
public:
    using Ref = std::shared_ptr<OVPresetStruct>;

    std::vector<OVPreset> filterSet;
    std::string name;
    std::optional<Foundation::URL> fileUrl; // absent until the first save

    OVPresetStruct() = default;
    virtual ~OVPresetStruct() = default;

    // Writes the record to its file, choosing "<UUID>.preset" on the first save. The new content
    // goes to a temporary file that is renamed over the old one, so a failed save leaves the
    // previous file as it was. Answers whether the file now holds this record; when not, `failure`
    // (when given) says why in a sentence a person can read.
    virtual bool saveToDisc(std::string* failure = nullptr);
    // Removes the record's file if it has one and it is a file (never a folder); `fileUrl` stays,
    // so a later save writes the same file again. Answers whether no file of the record remains
    // (true for a record that was never saved; false when the file could not be removed or a
    // folder stands in its place, and then `failure`, when given, says why).
    virtual bool deleteFromDisc(std::string* failure = nullptr);

    // The folder "presets" of the Documents folder, created when missing; nothing when it is refused
    // (a link, someone else's, ...), and then `refusal`, when given, says which folder and why.
    static std::optional<Foundation::URL> presetsFolder(std::string* refusal = nullptr);
};

// Reads one preset file. The record always has `fileUrl` set to `url`; whatever cannot be read
// leaves its field empty.
OVPresetStruct::Ref loadPreset(const Foundation::URL& url);

// Every preset in the presets folder, in the folder's order. Anything that is not a regular
// ".preset" file is left out; a file that is not a preset document is left out with a log line.
std::vector<OVPresetStruct::Ref> loadAllPresets();

} // namespace OVBasePackage
