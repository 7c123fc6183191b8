/*
 * Translates a photo picker configuration into a file dialog request, and the chosen paths into
 * item providers for the delegate.
 */
#include "UIKit/Pickers/PHPickerViewController.h"

#include "UIKit/Pickers/UIDocumentPickerViewController.h"

namespace UIKit {

PHPickerViewController::PHPickerViewController(PHPickerConfiguration configuration)
    : configuration_(configuration) {}

FileDialogRequest PHPickerViewController::request() const {
    const bool videos = configuration_.filter == PHPickerFilter::videos;
    FileDialogRequest request;
    request.title = videos ? "Choose a Video" : "Choose a Picture";
    request.folder = videos ? userVideosFolder() : userPicturesFolder();
    // Without a filter no patterns are set, so any file is offered, under the picture title and
    // folder.
    if (configuration_.filter)
        request.patterns = filePatternsForTypes({videos ? "public.movie" : "public.image"});
    request.allowsMultiple = configuration_.selectionLimit != 1;
    return request;
}

void PHPickerViewController::deliver(const FileDialogAnswer& chosen) {
    std::vector<PHPickerResult> results;
    for (const auto& path : chosen) {
        // The dialog knows only one or many, so the limit is applied here: five files with a limit
        // of 3 yield the first three. Zero means no limit.
        if (configuration_.selectionLimit > 0 && results.size() >= std::size_t(configuration_.selectionLimit))
            break;
        results.push_back({std::make_shared<NSItemProvider>(Foundation::URL::fileURL(path.string()))});
    }
    // Also called after a cancel, with empty results.
    if (delegate)
        delegate->didFinishPicking(*this, results);
}

} // namespace UIKit
