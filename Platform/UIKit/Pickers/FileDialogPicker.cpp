/*
 * Asks the file dialog once, on first appearance, and delivers the answer after any dismissal has
 * finished.
 */
#include "UIKit/Pickers/FileDialogPicker.h"

namespace UIKit {

FileDialogPicker::FileDialogPicker() {
    modalPresentationStyle = UIModalPresentationStyle::overFullScreen;
    modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
}

void FileDialogPicker::viewDidAppear(bool) {
    if (asked_)
        return;
    asked_ = true;
    // The pending dialog does not keep the picker alive; if it is gone by then, the answer is
    // dropped.
    std::weak_ptr<UIViewController> weak = shared_from_this();
    FileDialogs::run(request(), [weak](FileDialogAnswer chosen) {
        if (auto self = std::static_pointer_cast<FileDialogPicker>(weak.lock()))
            self->finish(chosen);
    });
}

void FileDialogPicker::finish(const FileDialogAnswer& chosen) {
    // Held strongly so the picker outlives its dismissal until deliver has run.
    auto self = std::static_pointer_cast<FileDialogPicker>(shared_from_this());
    if (presentingViewController())
        dismiss(true, [self, chosen] { self->deliver(chosen); });
    else
        deliver(chosen);
}

} // namespace UIKit
