#include "UIKit/Pickers/UIImagePickerController.h"

#include "UIKit/Pickers/UIDocumentPickerViewController.h"

#include <algorithm>

namespace UIKit {

FileDialogRequest UIImagePickerController::request() const {
    const bool movies = std::find(mediaTypes.begin(), mediaTypes.end(), "public.movie") != mediaTypes.end();
    FileDialogRequest request;
    request.title = movies ? "Choose a Video" : "Choose a Picture";
    request.folder = movies ? userVideosFolder() : userPicturesFolder();
    request.patterns = filePatternsForTypes(mediaTypes);
    return request;
}

void UIImagePickerController::deliver(const FileDialogAnswer& chosen) {
    if (!delegate)
        return;
    if (chosen.empty())
        delegate->imagePickerControllerDidCancel(*this);
    else
        delegate->didFinishPickingMedia(*this, Foundation::URL::fileURL(chosen.front().string()));
}

} // namespace UIKit
