#pragma once

#include "OVBasePackage/Published/OVPublishedButtonConfig.h"

#include "Foundation/URL.h"
#include "Share/SiblingHandOff.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Pickers/UIDocumentPickerViewController.h"
#include "UIKit/Sharing/UIActivityItemProvider.h"

#include <array>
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

// The kinds of after-export screen.
enum class OVPublishedType { audio, video };

// What every after-export screen shares: a title, up to six action buttons chosen by the presenter
// and a close button, and the actions behind the buttons (hand-offs to sibling applications, the
// share sheet, saving to Files or to the user's Videos folder, the transcription screen).
//
// The presenter fills the inputs before the screen is shown. The subclass builds the view and its
// outlets; `viewDidLoad` binds and styles them.
class OVPublishedBaseViewController : public UIKit::UIViewController, public UIKit::UIDocumentPickerDelegate {
public:
    static constexpr int buttonCount = 6;
    static constexpr const char* transcribeSegue = "toTranscribe";
    // How long "Your File is Saved!" and the other confirmations stay to be read (a click takes
    // them away sooner).
    static constexpr double completionDelay = 3.0;

    // Inputs.
    std::optional<std::string> customPageTitle;
    UIKit::UIColor buttonColor = UIKit::UIColor::blackColor();
    UIKit::UIColor buttonTextColor = UIKit::UIColor::whiteColor();
    std::function<void()> closeHandler = [] {};
    // The exported file as an absolute URL string.
    std::string outputUrlString;
    // The name sibling applications store the file under.
    std::string exportName;
    // The text that goes with the file into the share sheet.
    std::shared_ptr<const UIKit::UIActivityItemProvider> sharingTextProvider;
    std::vector<OVPublishedButtonConfig> buttonConfiguration;
    std::optional<Foundation::URL> transcriptionUrl;
    std::string transcriptionAppId;
    std::string transcriptionBackendKey;

    // Outlets, top to bottom.
    std::array<std::shared_ptr<UIKit::UIButton>, buttonCount> buttons;
    std::shared_ptr<UIKit::UIButton> closeButton;
    std::shared_ptr<UIKit::UILabel> titleLabel;

    // Set once the video was saved into the Videos folder.
    bool isSaved = false;

    void viewDidLoad() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;

    // Button k (1 … 6) runs entry k of `buttonConfiguration`; nothing when the list is shorter.
    void buttonTapped(int k);
    virtual void closeTapped();
    // Escape closes the screen as its close button does.
    bool accessibilityPerformEscape() override {
        closeTapped();
        return true;
    }

    void shareFile();
    virtual void saveToDisk();
    virtual void saveInPhotos();
    void showTranscription();
    void requestReview();
    // The common video hand-off: behind the "Exporting" overlay, on a background queue.
    void sendVideo(Share::VideoHandOff& handOff, OVPublishedButtonConfig row);

    void didPickDocuments(UIKit::UIDocumentPickerViewController&,
                          const std::vector<Foundation::URL>& urls) override;
    void documentPickerWasCancelled(UIKit::UIDocumentPickerViewController&) override {}

protected:
    // `key` from the package's string table.
    static std::string localized(const std::string& key);

private:
    void buttonAction(OVPublishedButtonConfig config);
    void sendSound(OVPublishedButtonConfig row, const Foundation::URL& url);
    // Shows `text` (over `subText`) as the completion overlay, then asks for a review.
    void confirmThenRequestReview(const std::string& text, const std::string& subText = "");
    void presentCloseAlert(const std::string& title, const std::string& message, bool cancelStyle);
};

} // namespace OVBasePackage
