#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Foundation {

// Every folder the application writes or lists. Each is opened from its row in one table
// (AppFolders.cpp): the folder it is in, its name there and whether it is private. Opening reads the
// environment afresh (tests redirect HOME and the XDG variables; a relative XDG value is ignored, as
// the XDG rules say) and goes through openOwnedFolder: made when missing, and refused when it or a
// folder of ours above it is a link, not a folder or someone else's.
//
//   settings             $XDG_CONFIG_HOME/velmora-pro/            (else ~/.config/velmora-pro/)
//   applicationHome      $XDG_CACHE_HOME/velmora-pro/             (else ~/.cache/velmora-pro/)
//   library              <applicationHome>/Library/
//   caches               <library>/Caches/
//   importCache          <caches>/ImportCache/
//   workFolder           <caches>/workfolder/
//   workFolderIncoming   <workFolder>/.incoming/
//   importFolder         <caches>/Import/
//   videoShareReceived   <caches>/VideoShareSDK/
//   temporary            <applicationHome>/tmp/                   (else a fresh private folder in
//                                                                  $TMPDIR or /tmp)
//   audioShareReceived   <temporary>/Received/
//   handedOver           <temporary>/HandedOver/
//   documents            $XDG_DOCUMENTS_DIR/Velmora Pro/          (else `xdg-user-dir DOCUMENTS`, else
//                                                                  ~/Documents, each with "Velmora Pro")
//   presets              <documents>/presets/
//   instance             $XDG_RUNTIME_DIR/velmora-pro.instance/   (else in $XDG_CACHE_HOME, as
//   pasteboard           $XDG_RUNTIME_DIR/velmora-pro.pasteboard/  when the runtime folder is not
//                                                                  the user's own, userRuntimeDirectory)
//
// Every folder of ours but documents and presets is private (0700). The application home plays the
// part of the phone's application container, so a path formed as NSHomeDirectory() +
// "/Library/Caches/..." lands in the same Library as libraryFolder(). Everything in the application
// home is re-creatable; the user's work lives in documents. Renders and other large files go to the
// temporary folder, on the disk with the caches; the runtime folder, a small memory-backed file
// system on most desktops, holds only the instance socket and the pasteboard.
enum class AppFolder {
    settings,
    applicationHome,
    library,
    caches,
    importCache,
    workFolder,
    workFolderIncoming,
    importFolder,
    videoShareReceived,
    temporary,
    audioShareReceived,
    handedOver,
    documents,
    presets,
    instance,
    pasteboard,
};

// Every folder of ours, in the table's order.
const std::vector<AppFolder>& everyAppFolder();

// Where `folder` is when it and every folder above it can be had; nothing is made or checked.
std::filesystem::path appFolderPlace(AppFolder folder);

// Opens `folder` and every folder of ours above it. Nothing when one is refused; `refusal`, when
// given, then says which folder and why.
std::optional<std::filesystem::path> openAppFolder(AppFolder folder, std::string* refusal = nullptr);

// The folder, or unusableFolder() (where every file operation fails) when it cannot be had;
// isUsable() tells the two apart.
std::filesystem::path appFolder(AppFolder folder);

// The folders most callers ask for by name: appFolder() of settings, applicationHome, library,
// caches and documents.
std::filesystem::path applicationSettingsFolder();
std::filesystem::path applicationHomeFolder();
std::filesystem::path libraryFolder();
std::filesystem::path cachesFolder();
std::filesystem::path documentsFolder();
// The private temporary folder, never the shared system temporary folder itself: the application
// home's, else a fresh one in the system's. It is emptied at every launch.
std::filesystem::path temporaryFolder();

// False for unusableFolder(): the folder of ours asked for cannot be had.
bool isUsable(const std::filesystem::path& folder);

// Unsets every XDG base-directory variable whose value is not an absolute path, so that the
// libraries the process uses ignore it too, as the XDG rules ask. Called at start, before any thread.
void ignoreRelativeXdgVariables();

// $XDG_RUNTIME_DIR when it is set to an absolute path of a folder owned by this user with mode
// 0700, as the base-directory rules ask; otherwise nothing (and one log line for each folder named),
// so the folders kept there go to the cache folder instead.
std::optional<std::filesystem::path> userRuntimeDirectory();

// The temporary folder as a path string ending in "/", so that a file name can be appended directly.
std::string NSTemporaryDirectory();
// The application home as a path string (no trailing "/").
std::string NSHomeDirectory();

} // namespace Foundation
