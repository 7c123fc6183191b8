#pragma once

#include "Foundation/URL.h"
#include "UIKit/Pickers/FileDialogPicker.h"

#include <string>
#include <vector>

namespace UIKit {

class UIImagePickerController;

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    // `mediaURL` is the chosen picture or movie file.
    virtual void didFinishPickingMedia(UIImagePickerController&, const Foundation::URL& mediaURL) = 0;
    virtual void imagePickerControllerDidCancel(UIImagePickerController&) {}
};

// Picks a picture from the user's Pictures folder or a movie from the Videos folder, by
// `mediaTypes` ("public.image", "public.movie").
class UIImagePickerController : public FileDialogPicker {
public:
    UIImagePickerControllerDelegate* delegate = nullptr;
    std::vector<std::string> mediaTypes{"public.image"};

protected:
    FileDialogRequest request() const override;
    void deliver(const FileDialogAnswer& chosen) override;
};

} // namespace UIKit
