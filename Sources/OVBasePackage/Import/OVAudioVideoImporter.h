#pragma once

#include "Foundation/URL.h"
#include "UIKit/Pickers/PHPickerViewController.h"
#include "UIKit/Pickers/UIDocumentPickerViewController.h"
#include "UIKit/Views/Geometry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIViewController;
}

namespace OVBasePackage {

// What the importer may import.
enum class OVAudioVideoImporterMediaType { onlyAudio, onlyVideo, audioAndVideo };

// The type identifiers the pickers offer for `mediaType`: audio; video and movie; or all three.
std::vector<std::string> allowedContentTypes(OVAudioVideoImporterMediaType mediaType);

// One imported file: its copy in the import cache and the name to show for it.
struct OVAudioVideoImporterResult {
    Foundation::URL url;
    std::string name;
};

// Picks audio or video from files, from the direct entries of folders, or from the photo library,
// and copies every accepted file into the import cache (files of the same name each keep their own
// copy), answering once through `completionHandler` on the main thread: nothing when a file or
// folder picker was cancelled, else the copies made (maybe none). Closing the photo picker without
// a video answers nothing at all. Keep the importer (made with make_shared) while a picker shows.
class OVAudioVideoImporter : public UIKit::UIDocumentPickerDelegate,
                             public UIKit::PHPickerViewControllerDelegate,
                             public std::enable_shared_from_this<OVAudioVideoImporter> {
public:
    using Completion = std::function<void(std::optional<std::vector<OVAudioVideoImporterResult>>)>;

    OVAudioVideoImporterMediaType mediaType = OVAudioVideoImporterMediaType::audioAndVideo;
    bool allowFolderImport = false;
    // Items per pick: 1 picks one; any other value several (0: any number in the photo picker).
    int selectionLimit = 1;
    Completion completionHandler = [](std::optional<std::vector<OVAudioVideoImporterResult>>) {};

    // Shows where the media can come from, as an action sheet anchored at `below` in the
    // controller's view, or the file picker at once when only audio files can be picked.
    void presentImportOptions(std::shared_ptr<UIKit::UIViewController> from, UIKit::CGRect below);
    void presentPhotoPicker();
    void presentFolderPicker();
    void presentFilePicker();
    static std::string fromFilesTitle();

    void didFinishPicking(UIKit::PHPickerViewController& picker,
                          const std::vector<UIKit::PHPickerResult>& results) override;
    void documentPickerWasCancelled(UIKit::UIDocumentPickerViewController&) override;
    void didPickDocuments(UIKit::UIDocumentPickerViewController&,
                          const std::vector<Foundation::URL>& urls) override;

    // Entries of one folder looked at, at most.
    static constexpr std::size_t maximumFolderEntries = 10000;

private:
    void importPickedURLs(const std::vector<Foundation::URL>& urls);
    void present(std::shared_ptr<UIKit::UIViewController> picker);

    std::shared_ptr<UIKit::UIViewController> presentingViewController_;
};

} // namespace OVBasePackage
