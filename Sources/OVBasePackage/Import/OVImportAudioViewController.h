#pragma once

#include "Foundation/URL.h"
#include "OVBasePackage/Import/OVImportApp.h"
#include "Services/MediaPlayer/MPMediaPickerController.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Lists/UITableView.h"
#include "UIKit/Pickers/UIDocumentPickerViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIButton;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// The import screen: a card over the calling screen listing where one audio file can come from
// (a file of the file system, a song of the music library, one row per sibling application named
// in `appsToShow`, and how to open files from any other program). A chosen file is copied, or
// converted to M4A when `shouldConvertAllToM4A` says so (a song always is), into the import folder,
// and handed to `completionHandler` with its display name; the cancel button, a tap beside the
// card and the escape key call `cancelHandler`. The screen never dismisses itself: its presenter does, in
// those handlers. A copy or conversion that fails shows "Import Failed" and hands nothing over. Everything
// runs on the main thread; a conversion's end is brought back to it.
class OVImportAudioViewController : public UIKit::UIViewController,
                                    public UIKit::UITableViewDataSource,
                                    public UIKit::UITableViewDelegate,
                                    public UIKit::UIDocumentPickerDelegate,
                                    public UIKit::MPMediaPickerControllerDelegate {
public:
    using Completion = std::function<void(std::optional<Foundation::URL>, std::optional<std::string>)>;

    bool shouldConvertAllToM4A = true;
    // The sibling rows, in order; the rows are built when the view loads, so only the list of the
    // first presentation counts.
    std::vector<OVImportApp> appsToShow;
    Completion completionHandler = [](std::optional<Foundation::URL>, std::optional<std::string>) {};
    // Set by presentImportAudio: what cancelling does.
    std::function<void()> cancelHandler = [] {};

    std::shared_ptr<UIKit::UIButton> cancelButton;
    std::shared_ptr<UIKit::UITableView> tblView;

    // One row: its title, its icon and what a tap on it does.
    struct OVImportOption {
        std::string name;
        std::function<void()> action;
        UIKit::UIImage image;
    };
    const std::vector<OVImportOption>& options() const { return options_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void cancelTapped();
    void cancelGesture();
    bool accessibilityPerformEscape() override {
        cancelTapped();
        return true;
    }

    int numberOfRows(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRow(UIKit::UITableView&,
                                                       UIKit::NSIndexPath indexPath) override;
    void didSelectRow(UIKit::UITableView&, UIKit::NSIndexPath indexPath) override;

    void didPickDocuments(UIKit::UIDocumentPickerViewController&,
                          const std::vector<Foundation::URL>& urls) override;
    void documentPickerWasCancelled(UIKit::UIDocumentPickerViewController&) override;
    void didPickMediaItems(UIKit::MPMediaPickerController& picker,
                           const UIKit::MPMediaItemCollection& collection) override;
    void mediaPickerDidCancel(UIKit::MPMediaPickerController& picker) override;

    // What the file row does: the file dialog.
    void openFilePicker();
    // What the music library row does: the song picker, once access is granted.
    void openMusicLibrary();
    // Copies or converts the file into the import folder and hands it over under `songName`.
    void importAudio(const Foundation::URL& url, const std::string& songName, bool forceConversion);

    static constexpr UIKit::CGFloat rowHeight = 56;
    // The name of a song without a title.
    static constexpr const char* untitledSongName = "MusicFolderExport";

private:
    void buildOptions();
    void presentSongPicker();
    void openSibling(OVImportApp app);
    void showOtherAppsInformation();
    void convert(const Foundation::URL& url);
    void copy(const Foundation::URL& url);
    // Every assignment hands the file and the song's name to the completion.
    void setSelectedAudioFile(std::optional<Foundation::URL> url);
    void presentCloseAlert(const std::string& title, const std::string& message);
    void showImportFailed(const std::string& message);
    std::weak_ptr<OVImportAudioViewController> weakSelf();

    std::vector<OVImportOption> options_;
    std::string songName_;
    std::optional<Foundation::URL> selectedAudioFile_;
    std::shared_ptr<UIKit::UIView> backdrop_;
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<UIKit::UILabel> headerLabel_;
};

} // namespace OVBasePackage
