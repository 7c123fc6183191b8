#pragma once

#include "Foundation/URL.h"
#include "UIKit/Pickers/FileDialogPicker.h"

#include <string>
#include <vector>

namespace UIKit {

class UIDocumentPickerViewController;

class UIDocumentPickerDelegate {
public:
    virtual ~UIDocumentPickerDelegate() = default;
    virtual void didPickDocuments(UIDocumentPickerViewController&, const std::vector<Foundation::URL>&) {}
    virtual void documentPickerWasCancelled(UIDocumentPickerViewController&) {}
};

// Picks documents through the desktop's file dialog: for opening (of given type identifiers,
// several at once, or folders), or for exporting copies of files into a folder the user chooses.
// An exported copy never replaces a file in the chosen folder: it takes the first free numbered
// name ("Name (2).ext" …) instead, and the delegate learns where each copy went; a copy that fails
// is left out (a folder chosen with no copy made reaches the delegate as an empty list).
class UIDocumentPickerViewController : public FileDialogPicker {
public:
    // Opening: `contentTypes` such as "public.audio", "public.movie" or "public.folder".
    explicit UIDocumentPickerViewController(std::vector<std::string> contentTypes);
    // Exporting copies of `urls`.
    UIDocumentPickerViewController(std::vector<Foundation::URL> urls, bool asCopy);

    UIDocumentPickerDelegate* delegate = nullptr;
    bool allowsMultipleSelection = false;
    std::optional<Foundation::URL> directoryURL;
    bool isExporting() const { return !exportURLs_.empty(); }

protected:
    FileDialogRequest request() const override;
    void deliver(const FileDialogAnswer& chosen) override;

private:
    std::vector<std::string> contentTypes_;
    std::vector<Foundation::URL> exportURLs_;
};

// File name patterns for type identifiers ("public.audio" → "*.wav" …); empty means any file.
std::vector<std::string> filePatternsForTypes(const std::vector<std::string>& typeIdentifiers);

} // namespace UIKit
