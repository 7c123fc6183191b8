#include "UIKit/UIImagePickerController.h"

#include "UIKit/UIDocumentPickerViewController.h"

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

FileDialogRequest MPMediaPickerController::request() const {
    FileDialogRequest request;
    request.title = "Choose Music";
    request.folder = userMusicFolder();
    request.patterns = filePatternsForTypes({"public.audio"});
    request.allowsMultiple = allowsPickingMultipleItems;
    return request;
}

void MPMediaPickerController::deliver(const FileDialogAnswer& chosen) {
    if (!delegate)
        return;
    if (chosen.empty()) {
        delegate->mediaPickerDidCancel(*this);
        return;
    }
    std::vector<Foundation::URL> items;
    for (const auto& path : chosen)
        items.push_back(Foundation::URL::fileURL(path.string()));
    if (!allowsPickingMultipleItems)
        items.resize(1);
    delegate->didPickMediaItems(*this, items);
}

} // namespace UIKit
