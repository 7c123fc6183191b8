#pragma once

#include "Foundation/Error.h"
#include "Foundation/URL.h"

#include <optional>

// Saving into the user's media folders, the desktop's photo library: a picture goes into the
// Pictures folder, anything else (a video) into the Videos folder, both from xdg-user-dir.
namespace OVBasePackage::OVMediaFolderSaving {

// Copies the file in under its own name reduced to one safe component, numbered ("Clip (2).m4v" …)
// when that name is taken, so no file of the user's is replaced. The copy's URL, or nothing with
// `error` filled in.
std::optional<Foundation::URL> saveCopy(const Foundation::URL& file, Foundation::Error* error = nullptr);

} // namespace OVBasePackage::OVMediaFolderSaving
