#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <optional>
#include <string>

// The import screen's own folder, "Library/Caches/Import" of the application home (not the import
// cache of OVFileUtilities), and the ways files get into it. Files arrive complete or not at all:
// each is written under a hidden temporary name beside its place and renamed into it, so an import
// that fails leaves an earlier file of that name as it was. Main thread.
namespace OVBasePackage::OVImportFolder {

// The folder, made with the folders above it when missing (a failure is logged, and the location
// still returned: the write that follows reports it).
Foundation::URL location();

// The name a converted import is written under: the song's name reduced to one safe file-name
// component ("import" when nothing is left of it) with ".m4a". The song's name itself stays what the
// screen shows.
std::string convertedFileName(const std::string& songName);

// Copies `source` into the folder under its own file name, replacing an older file there. A source
// that already is that file is left as it is and answered. Nothing, with `error` filled in, when the
// copy could not be made.
std::optional<Foundation::URL> copyIn(const Foundation::URL& source, Foundation::Error* error = nullptr);

// A hidden name beside `destination` to write it under first.
Foundation::URL temporaryLocation(const Foundation::URL& destination);
// Puts the finished file `temporary` in the place of `destination`, replacing what is there in one
// step; false, with the temporary file removed and `error` filled in, when it cannot be done.
bool moveIntoPlace(const Foundation::URL& temporary, const Foundation::URL& destination,
                   Foundation::Error* error = nullptr);

} // namespace OVBasePackage::OVImportFolder
