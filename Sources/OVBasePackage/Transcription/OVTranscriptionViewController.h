#pragma once

#include "Foundation/URL.h"
#include "OVBasePackage/Transcription/Language.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Controls/UIPickerView.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Pickers/UIDocumentPickerViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {
class UIButton;
class UILabel;
class UIScrollView;
} // namespace UIKit

namespace OVBasePackage {

class OVProgressOverlayView;
class OVTranscriptionGenerator;

// Turns an exported audio or video file into text through the backend's transcription service, then
// lets the user save, share or copy the text. Three areas share one place: the start area (language
// and the transcribe button), the progress overlay and the result area (the text and its actions).
// The language picker, with its toolbar and a backdrop that blocks the screen, opens over them all.
//
// Closing the screen, or the progress card's Cancel (or Escape) while a job runs, cancels the job
// for good: its request on the way is dropped and no request is sent after that.
class OVTranscriptionViewController : public UIKit::UIViewController,
                                      public UIKit::UIPickerViewDataSource,
                                      public UIKit::UIPickerViewDelegate,
                                      public UIKit::UIDocumentPickerDelegate {
public:
    // The progress ring runs from here to `progressEnd` while the service works.
    static constexpr double progressStart = 0.1;
    static constexpr double progressEnd = 0.99;
    static constexpr const char* savedFileName = "transcription.txt";

    // Inputs, set by the presenter before the screen is shown.
    std::optional<Foundation::URL> transcriptionURL;
    std::string appId;
    std::string ovBackendKey;
    std::string profileId;
    UIKit::UIColor buttonColor = UIKit::UIColor::blackColor();
    UIKit::UIColor buttonTextColor = UIKit::UIColor::whiteColor();

    std::vector<Language> languages;
    std::optional<Language> selectedLanguage;

    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UILabel> languagePromptLabel;
    std::shared_ptr<UIKit::UIButton> languageButton;
    std::shared_ptr<UIKit::UIButton> transcribeButton;
    std::shared_ptr<UIKit::UIButton> closeButton;
    std::shared_ptr<UIKit::UIView> introStartContainer;
    std::shared_ptr<OVProgressOverlayView> progressView;
    std::shared_ptr<UIKit::UIView> resultContainer;
    std::shared_ptr<UIKit::UIScrollView> transcriptionScroll;
    std::shared_ptr<UIKit::UILabel> transcriptionText;
    std::shared_ptr<UIKit::UIButton> saveButton;
    std::shared_ptr<UIKit::UIButton> shareButton;
    std::shared_ptr<UIKit::UIButton> copyButton;
    std::shared_ptr<UIKit::UIView> languageBlocker;
    std::shared_ptr<UIKit::UIView> languageToolbar;
    std::shared_ptr<UIKit::UIButton> doneButton;
    std::shared_ptr<UIKit::UIPickerView> languagePicker;

    OVTranscriptionViewController();
    ~OVTranscriptionViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void languageTapped();
    void closeLanguageTapped();
    void transcribeTapped();
    void saveTapped();
    void shareTapped();
    void copyTapped();
    // Stops the running job and brings the start area back.
    void cancelTapped();
    void closeTapped();
    // Escape closes the language picker when it is open, else the screen.
    bool accessibilityPerformEscape() override;

    // The language picker: one wheel of `languages`.
    int numberOfComponents(UIKit::UIPickerView&) override { return 1; }
    int numberOfRows(UIKit::UIPickerView&, int component) override;
    std::string titleForRow(UIKit::UIPickerView&, int row, int component) override;
    void didSelectRow(UIKit::UIPickerView&, int row, int component) override;

    // The export-copy picker that `saveTapped` presents.
    void didPickDocuments(UIKit::UIDocumentPickerViewController&,
                          const std::vector<Foundation::URL>& urls) override;

    // Where the ring stands now (0 … 1).
    double progress() const { return progress_; }
    // The saved text's file in the temporary folder.
    static Foundation::URL savedFileURL();

private:
    // Puts the ring at `progress`; a title or message given replaces the one shown.
    void showProgress(double progress, const std::optional<std::string>& title,
                      const std::optional<std::string>& message);
    void finish(bool success, const std::optional<std::string>& text,
                const std::optional<std::string>& message);
    // Writes the text to `savedFileURL()`; alerts and returns false when it could not.
    bool writeTextFile();
    void showLanguagePicker(bool shown);
    // The store's rating prompt, after a saved or shared text.
    void askForRating();
    void refreshLanguageButton();

    std::shared_ptr<OVTranscriptionGenerator> generator_;
    double progress_ = 0;
};

} // namespace OVBasePackage
