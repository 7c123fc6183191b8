#pragma once

#include <filesystem>
#include <string>

namespace Foundation {

// Where the application's folders live on Linux. Each call reads the environment afresh (tests
// redirect HOME and the XDG variables) and creates the folder when it is missing.
//
//   settings           $XDG_CONFIG_HOME/velmora-pro/            (else ~/.config/velmora-pro/)
//   application home   $XDG_CACHE_HOME/velmora-pro/             (else ~/.cache/velmora-pro/)
//   Library            <application home>/Library/
//   Library/Caches     <application home>/Library/Caches/       ("Caches/ImportCache", "Caches/workfolder",
//                                                                and "Caches/OutputCache" of the Library)
//   Documents          $XDG_DOCUMENTS_DIR/Velmora Pro/          (else `xdg-user-dir DOCUMENTS`, else
//                                                                ~/Documents, each with "Velmora Pro")
//   temporary          $XDG_RUNTIME_DIR/velmora-pro/            (mode 0700; else <application home>/tmp/)
//
// The application home plays the part of the phone's application container, so a path formed as
// NSHomeDirectory() + "/Library/Caches/..." lands in the same Library as libraryFolder().
// Everything in the application home is re-creatable; the user's work lives in Documents.
std::filesystem::path applicationSettingsFolder();
std::filesystem::path applicationHomeFolder();
std::filesystem::path libraryFolder();
std::filesystem::path cachesFolder();
std::filesystem::path documentsFolder();
// The private temporary folder: created with mode 0700, owned by this user, never a symbolic link
// and never the shared system temporary folder itself. It is emptied at every launch.
std::filesystem::path temporaryFolder();

// The temporary folder as a path string ending in "/", so that a file name can be appended directly.
std::string NSTemporaryDirectory();
// The application home as a path string (no trailing "/").
std::string NSHomeDirectory();

} // namespace Foundation
