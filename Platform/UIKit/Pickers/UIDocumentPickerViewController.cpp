#include "UIKit/Pickers/UIDocumentPickerViewController.h"

#include "Foundation/FreeFileName.h"
#include "Foundation/Log.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace UIKit {

namespace {

const std::map<std::string, std::vector<std::string>>& patterns() {
    static const std::map<std::string, std::vector<std::string>> table{
        {"public.audio",
         {"*.wav", "*.aif", "*.aiff", "*.aifc", "*.caf", "*.mp3", "*.m4a", "*.aac", "*.flac", "*.ogg",
          "*.opus"}},
        {"public.movie", {"*.mp4", "*.m4v", "*.mov"}},
        {"public.image", {"*.png", "*.jpg", "*.jpeg"}},
        {"public.text", {"*.txt"}}};
    return table;
}

// Copies `source` into `folder` under its own name or, when a file there holds it, the first free
// numbered variant of it: a file of the user's is never replaced.
std::optional<Foundation::URL> copyInto(const Foundation::URL& source, const std::filesystem::path& folder) {
    Foundation::Error error;
    if (auto copy = Foundation::copyUnderFreeName(source, Foundation::URL::fileURL(folder.string(), true),
                                                  source.lastPathComponent(), &error))
        return copy;
    Foundation::NSLog("Could not copy " + source.path() + " to " + folder.string() + ": " +
                      error.localizedDescription);
    return std::nullopt;
}

} // namespace

std::vector<std::string> filePatternsForTypes(const std::vector<std::string>& typeIdentifiers) {
    std::vector<std::string> out;
    for (const auto& type : typeIdentifiers) {
        auto found = patterns().find(type);
        if (found == patterns().end())
            return {}; // a broad type: any file
        out.insert(out.end(), found->second.begin(), found->second.end());
    }
    return out;
}

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<std::string> contentTypes)
    : contentTypes_(std::move(contentTypes)) {}

UIDocumentPickerViewController::UIDocumentPickerViewController(std::vector<Foundation::URL> urls, bool)
    : exportURLs_(std::move(urls)) {}

FileDialogRequest UIDocumentPickerViewController::request() const {
    FileDialogRequest request;
    const bool folders =
        std::find(contentTypes_.begin(), contentTypes_.end(), "public.folder") != contentTypes_.end();
    request.mode = isExporting() ? FileDialogRequest::Mode::chooseSaveFolder
                   : folders     ? FileDialogRequest::Mode::openFolder
                                 : FileDialogRequest::Mode::openFiles;
    request.title = isExporting() ? "Export" : "Open";
    request.allowsMultiple = allowsMultipleSelection;
    if (!isExporting() && !folders)
        request.patterns = filePatternsForTypes(contentTypes_);
    if (directoryURL)
        request.folder = directoryURL->path();
    return request;
}

void UIDocumentPickerViewController::deliver(const FileDialogAnswer& chosen) {
    std::vector<Foundation::URL> urls;
    if (isExporting() && !chosen.empty()) {
        for (const auto& url : exportURLs_)
            if (auto copy = copyInto(url, chosen.front()))
                urls.push_back(*copy);
    } else {
        for (const auto& path : chosen)
            urls.push_back(Foundation::URL::fileURL(path.string(), std::filesystem::is_directory(path)));
        if (!allowsMultipleSelection && urls.size() > 1)
            urls.resize(1);
    }
    if (!delegate)
        return;
    // A folder chosen whose copy failed is an answer without documents, not a cancel.
    if (chosen.empty() || (urls.empty() && !isExporting()))
        delegate->documentPickerWasCancelled(*this);
    else
        delegate->didPickDocuments(*this, urls);
}

} // namespace UIKit
