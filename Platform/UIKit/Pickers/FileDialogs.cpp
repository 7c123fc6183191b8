/*
 * Fills in a request's start folder, then passes it to the installed responder or to the native
 * dialog. The user's folders are looked up afresh on each call, from the environment, then
 * xdg-user-dir, then a fixed name under home.
 */
#include "UIKit/Pickers/FileDialogs.h"

#include "Desktop/ExternalProgram.h"
#include "Foundation/DispatchQueue.h"
#include "UIKit/Qt/NativeFileDialog.h"

#include <cstdlib>

namespace UIKit {

namespace {

// An empty function means the real dialog is used; the local static is built on first use, so it
// is ready whenever setResponder is called.
std::function<FileDialogAnswer(const FileDialogRequest&)>& responder() {
    static std::function<FileDialogAnswer(const FileDialogRequest&)> r;
    return r;
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/";
}

// A value that is not an absolute path is ignored and the next source tried. The fallback is
// returned without checking that it exists.
std::filesystem::path userFolder(const char* variable, const char* kind, const char* fallback) {
    if (const char* set = std::getenv(variable); set && *set == '/')
        return set;
    // Qualified because the variable being declared already hides the function of the same name.
    const std::filesystem::path homeFolder = UIKit::homeFolder();
    if (auto answer = Desktop::ExternalProgram::run({"xdg-user-dir", kind}); answer && answer->status == 0) {
        std::string path = answer->output;
        // The program ends its answer with a newline, which would otherwise become part of the
        // path.
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r'))
            path.pop_back();
        // xdg-user-dir answers the home folder itself when nothing is configured.
        if (!path.empty() && path[0] == '/' &&
            std::filesystem::path(path).lexically_normal() != homeFolder.lexically_normal())
            return path;
    }
    return homeFolder / fallback;
}

// The request with the folder it starts in: the caller's when absolute, else the user's own for
// what is asked (the home folder when that is missing), never the process's working folder.
FileDialogRequest withStartFolder(FileDialogRequest request) {
    if (request.folder.is_absolute())
        return request;
    request.folder =
        request.mode == FileDialogRequest::Mode::chooseSaveFolder ? userDocumentsFolder() : userMusicFolder();
    // With an error code the check does not throw; a folder that cannot be examined counts as
    // missing.
    std::error_code error;
    if (!std::filesystem::is_directory(request.folder, error))
        request.folder = homeFolder();
    return request;
}

} // namespace

std::vector<std::string> fileDialogNameFilters(const std::vector<std::string>& patterns) {
    if (patterns.empty())
        return {};
    std::string supported = "Supported files (";
    // Comparing addresses spots the first pattern, which gets no space: "*.wav" and "*.mp3" give
    // "Supported files (*.wav *.mp3)".
    for (const auto& pattern : patterns)
        supported += (&pattern == &patterns.front() ? "" : " ") + pattern;
    return {supported + ")", "All files (*)"};
}

void FileDialogs::setResponder(std::function<FileDialogAnswer(const FileDialogRequest&)> r) {
    responder() = std::move(r);
}

void FileDialogs::run(const FileDialogRequest& asked, std::function<void(FileDialogAnswer)> completion) {
    const FileDialogRequest request = withStartFolder(asked);
    if (auto& answer = responder()) {
        auto paths = answer(request);
        // The responder is asked at once, but its answer is queued so that completion does not run
        // inside this call.
        Foundation::DispatchQueue::main().async([completion, paths] { completion(paths); });
        return;
    }
    show(request, std::move(completion));
}

std::filesystem::path userPicturesFolder() {
    return userFolder("XDG_PICTURES_DIR", "PICTURES", "Pictures");
}
std::filesystem::path userVideosFolder() {
    return userFolder("XDG_VIDEOS_DIR", "VIDEOS", "Videos");
}
std::filesystem::path userMusicFolder() {
    return userFolder("XDG_MUSIC_DIR", "MUSIC", "Music");
}
std::filesystem::path userDocumentsFolder() {
    return userFolder("XDG_DOCUMENTS_DIR", "DOCUMENTS", "Documents");
}

} // namespace UIKit
