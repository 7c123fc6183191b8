#pragma once

#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Pickers/FileDialogs.h"

namespace UIKit {

// A picker that, once presented, asks the desktop's file dialog, dismisses itself and hands the
// answer on. Subclasses say what to ask and what an answer means.
class FileDialogPicker : public UIViewController {
public:
    FileDialogPicker();
    void viewDidAppear(bool animated) override;
    // What the dialog's answer does (empty: cancelled); tests may call it directly.
    void finish(const FileDialogAnswer& chosen);

protected:
    virtual FileDialogRequest request() const = 0;
    // Runs after the picker is dismissed.
    virtual void deliver(const FileDialogAnswer& chosen) = 0;

private:
    bool asked_ = false;
};

} // namespace UIKit
