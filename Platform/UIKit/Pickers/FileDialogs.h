#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace UIKit {

// What a picker asks the desktop's file dialog for.
struct FileDialogRequest {
    enum class Mode { openFiles, openFolder, chooseSaveFolder };
    Mode mode = Mode::openFiles;
    std::string title;
    // Where the dialog starts; unset (or relative), the user's Music folder for opening and the
    // Documents folder for saving, or the home folder when that is missing.
    std::filesystem::path folder;
    std::vector<std::string> patterns; // "*.wav" …; empty: any file
    bool allowsMultiple = false;
};

// The dialog's choices of what it lists for `patterns`: the supported files first, then all
// files, so that a file named otherwise can still be chosen; none when any file is asked for.
std::vector<std::string> fileDialogNameFilters(const std::vector<std::string>& patterns);

// The chosen paths; empty when the user cancelled.
using FileDialogAnswer = std::vector<std::filesystem::path>;

namespace FileDialogs {
// Shows the dialog (window-modal, not blocking the event loop) and answers on the main queue. The
// dialog (and a test's responder) is asked with the request's folder filled in.
void run(const FileDialogRequest& request, std::function<void(FileDialogAnswer)> completion);
// Tests answer in place of the dialog: while set, `run` shows nothing and asks this instead.
void setResponder(std::function<FileDialogAnswer(const FileDialogRequest&)> responder);
} // namespace FileDialogs

// The user's folders ($XDG_PICTURES_DIR …, else xdg-user-dir, else ~/Pictures …).
std::filesystem::path userPicturesFolder();
std::filesystem::path userVideosFolder();
std::filesystem::path userMusicFolder();
std::filesystem::path userDocumentsFolder();

} // namespace UIKit
