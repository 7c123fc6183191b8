#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "OVBasePackage/UI/OVScreenPalette.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "OVBasePackage/UI/Overlays/OVProgressOverlayView.h"
#include "OVBasePackage/UI/Overlays/SavedFileText.h"
#include "OVBasePackage/UI/ReadableColumn.h"
#include "Services/StoreReview.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIBarButtonItem.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Lists/UIScrollView.h"
#include "UIKit/Sharing/DesktopClipboard.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Sharing/UIPasteboard.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace UIKit;

namespace OVBasePackage {

namespace {

using namespace OVScreenPalette;
constexpr double completionDuration = 1;

// `key` from the package's string table; `fallback` (else the key) when the table has no entry.
std::string localized(const std::string& key, const std::string& fallback = "") {
    return sharedPackageBundle().localizedString(key, fallback);
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The user's locale as "language_REGION" (from LC_ALL, LC_MESSAGES or LANG), without encoding.
std::string localeIdentifier() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            std::string identifier(value);
            identifier = identifier.substr(0, identifier.find_first_of(".@"));
            std::replace(identifier.begin(), identifier.end(), '-', '_');
            return identifier;
        }
    }
    return "";
}

std::optional<Language> lastLanguageWithIdentifier(const std::vector<Language>& languages,
                                                   const std::string& wanted) {
    std::optional<Language> found;
    for (const auto& language : languages) {
        if (lowercase(language.identifier) == lowercase(wanted))
            found = language;
    }
    return found;
}

std::shared_ptr<UIButton> makeButton(const std::string& title) {
    auto button = std::make_shared<UIButton>();
    button->setTitle(title);
    button->titleLabel().setFont(UIFont::systemFont(15, UIFont::Weight::semibold));
    return button;
}

void styleActionButton(UIButton& button, const UIColor& color, const UIColor& textColor) {
    button.layer().setCornerRadius(3);
    button.setBackgroundColor(color);
    button.setTitleColor(textColor);
}

} // namespace

OVTranscriptionViewController::OVTranscriptionViewController() = default;

OVTranscriptionViewController::~OVTranscriptionViewController() {
    if (generator_)
        generator_->cancel();
}

Foundation::URL OVTranscriptionViewController::savedFileURL() {
    return Foundation::FileManager::defaultManager().temporaryDirectory().appendingPathComponent(
        savedFileName);
}

void OVTranscriptionViewController::loadView() {
    // The base root view reports its layout to viewDidLayoutSubviews().
    UIViewController::loadView();
    auto root = viewPointer();
    root->setBackgroundColor(background);

    titleLabel = makeLabel(22, UIFont::Weight::bold, primaryText);
    closeButton = makeButton("");
    closeButton->setTitleColor(accent);
    closeButton->addAction([this](auto&&...) { closeTapped(); }, UIControlEventTouchUpInside);

    introStartContainer = std::make_shared<UIView>();
    introStartContainer->setBackgroundColor(panel);
    introStartContainer->layer().setCornerRadius(8);
    languagePromptLabel = makeLabel(15, UIFont::Weight::medium, secondaryText);
    languageButton = makeButton("");
    languageButton->setTitleColor(primaryText);
    languageButton->layer().setCornerRadius(3);
    languageButton->layer().setBorderWidth(1);
    languageButton->addAction([this](auto&&...) { languageTapped(); }, UIControlEventTouchUpInside);
    transcribeButton = makeButton("");
    transcribeButton->addAction([this](auto&&...) { transcribeTapped(); }, UIControlEventTouchUpInside);
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{languagePromptLabel, languageButton, transcribeButton}) {
        introStartContainer->addSubview(view);
    }

    resultContainer = std::make_shared<UIView>();
    transcriptionScroll = std::make_shared<UIScrollView>();
    transcriptionScroll->setBackgroundColor(panel);
    transcriptionScroll->layer().setCornerRadius(3);
    transcriptionScroll->layer().setBorderWidth(1);
    transcriptionScroll->layer().setBorderColor(UIColor::grayColor());
    transcriptionText = makeLabel(15, UIFont::Weight::regular, primaryText);
    transcriptionText->setNumberOfLines(0);
    transcriptionScroll->addSubview(transcriptionText);
    saveButton = makeButton("");
    saveButton->addAction([this](auto&&...) { saveTapped(); }, UIControlEventTouchUpInside);
    shareButton = makeButton("");
    shareButton->addAction([this](auto&&...) { shareTapped(); }, UIControlEventTouchUpInside);
    copyButton = makeButton("");
    copyButton->addAction([this](auto&&...) { copyTapped(); }, UIControlEventTouchUpInside);
    for (const auto& view :
         std::vector<std::shared_ptr<UIView>>{transcriptionScroll, saveButton, shareButton, copyButton}) {
        resultContainer->addSubview(view);
    }

    progressView = PinnedBaseView::create<OVProgressOverlayView>();
    progressView->setStyle(OVProgressOverlayStyle::darkBlue);
    progressView->setProgressColor(accent);
    // The job can be stopped while it runs: the card's button (or Escape) cancels it.
    progressView->setShowCloseButton(true);
    progressView->closeHandler = [this] { cancelTapped(); };

    // The language picker opens over everything; the backdrop takes every touch beside it.
    languageBlocker = std::make_shared<UIView>();
    languageBlocker->setBackgroundColor(UIColor::white(0, 0.55));
    languageToolbar = std::make_shared<UIView>();
    languageToolbar->setBackgroundColor(UIColor::hex(0x2a2e36));
    doneButton = makeButton("");
    doneButton->setTitleColor(accent);
    // The picker's toolbar button is a bar button: its font is the one every bar button shares.
    if (const auto& font = UIBarButtonItem::appearance().normalTitleFont)
        doneButton->titleLabel().setFont(*font);
    doneButton->addAction([this](auto&&...) { closeLanguageTapped(); }, UIControlEventTouchUpInside);
    languageToolbar->addSubview(doneButton);
    languagePicker = std::make_shared<UIPickerView>();
    languagePicker->setBackgroundColor(panel);
    languagePicker->textColor = primaryText;
    languagePicker->selectionColor = UIColor::white(1, 0.08);
    languagePicker->dataSource = this;
    languagePicker->delegate = this;

    for (const auto& view : std::vector<std::shared_ptr<UIView>>{
             titleLabel, closeButton, introStartContainer, resultContainer, progressView, languageBlocker,
             languageToolbar, languagePicker}) {
        root->addSubview(view);
    }
}

void OVTranscriptionViewController::viewDidLoad() {
    languagePromptLabel->setText(localized("Select Spoken Language:"));
    transcribeButton->setTitle(localized("Transcribe Now!"));
    titleLabel->setText(localized("Transcription Service"));
    doneButton->setTitle(localized("Done"));
    saveButton->setTitle(localized("save", "Save"));
    copyButton->setTitle(localized("copy", "Copy"));
    shareButton->setTitle(localized("share", "Share"));
    closeButton->setTitle(localized("Close"));
    progressView->setCloseButtonTitle(localized("Cancel"));

    languages = Language::all();
    const auto identifier = localeIdentifier();
    selectedLanguage = lastLanguageWithIdentifier(languages, identifier.substr(0, identifier.find('_')));
    if (!selectedLanguage)
        selectedLanguage = lastLanguageWithIdentifier(languages, identifier);
    if (!selectedLanguage && !languages.empty())
        selectedLanguage = languages.front();

    introStartContainer->setHidden(false);
    resultContainer->setHidden(true);
    for (const auto& button : {transcribeButton, saveButton, shareButton, copyButton}) {
        styleActionButton(*button, buttonColor, buttonTextColor);
    }
    languageButton->layer().setBorderColor(UIColor::secondaryLabelColor());
    refreshLanguageButton();
    languagePicker->reloadAllComponents();
    int row = 0;
    for (size_t i = 0; i < languages.size(); ++i)
        if (selectedLanguage && languages[i].identifier == selectedLanguage->identifier)
            row = static_cast<int>(i);
    languagePicker->selectRow(row, 0, false);
    showLanguagePicker(false);
}

void OVTranscriptionViewController::viewDidLayoutSubviews() {
    const CGSize size = view().bounds().size;
    const CGFloat margin = 20, headerHeight = 46, introHeight = 170;
    // Title and content keep one readable column; before a result the short form stands in the
    // middle of the window, the result then takes the column's whole height.
    const bool resultShown = !resultContainer->isHidden();
    const CGRect column =
        readableColumn(view().bounds(), resultShown ? size.height - 2 * margin : headerHeight + introHeight);
    const CGFloat x = column.minX(), width = column.width();
    titleLabel->setFrame({x, column.minY(), width - 80, 30});
    closeButton->setFrame({column.maxX() - 70, column.minY(), 70, 30});
    const CGFloat top = column.minY() + headerHeight;
    const CGRect content(x, top, width, std::max<CGFloat>(0, size.height - top - margin));

    introStartContainer->setFrame({x, top, width, introHeight});
    const CGFloat inner = width - 32;
    languagePromptLabel->setFrame({16, 16, inner, 22});
    languageButton->setFrame({16, 46, inner, 40});
    transcribeButton->setFrame({16, 106, inner, 46});

    progressView->setFrame(view().bounds());

    resultContainer->setFrame(content);
    const CGFloat buttonHeight = 44;
    const CGFloat gap = 10;
    const CGFloat buttonsTop = content.size.height - buttonHeight;
    const CGFloat buttonWidth = (width - 2 * gap) / 3;
    saveButton->setFrame({0, buttonsTop, buttonWidth, buttonHeight});
    shareButton->setFrame({buttonWidth + gap, buttonsTop, buttonWidth, buttonHeight});
    copyButton->setFrame({2 * (buttonWidth + gap), buttonsTop, buttonWidth, buttonHeight});
    transcriptionScroll->setFrame({0, 0, width, buttonsTop - 16});
    const CGFloat textWidth = width - 24;
    const CGSize textSize = transcriptionText->sizeThatFits({textWidth, 1e6});
    transcriptionText->setFrame({12, 12, textWidth, textSize.height});
    transcriptionScroll->setContentSize({width, textSize.height + 24});

    const CGFloat pickerHeight = std::min<CGFloat>(216, size.height / 2);
    const CGFloat toolbarHeight = 44;
    languageBlocker->setFrame(view().bounds());
    languagePicker->setFrame({0, size.height - pickerHeight, size.width, pickerHeight});
    languageToolbar->setFrame({0, size.height - pickerHeight - toolbarHeight, size.width, toolbarHeight});
    doneButton->setFrame({size.width - 90, 0, 80, toolbarHeight});
}

void OVTranscriptionViewController::refreshLanguageButton() {
    languageButton->setTitle(selectedLanguage ? selectedLanguage->label : " - ");
}

void OVTranscriptionViewController::languageTapped() {
    showLanguagePicker(true);
}

void OVTranscriptionViewController::closeLanguageTapped() {
    showLanguagePicker(false);
}

bool OVTranscriptionViewController::accessibilityPerformEscape() {
    if (languagePicker && !languagePicker->isHidden())
        closeLanguageTapped();
    else
        closeTapped();
    return true;
}

void OVTranscriptionViewController::showLanguagePicker(bool shown) {
    for (const auto& part :
         {languageBlocker, languageToolbar, std::static_pointer_cast<UIView>(languagePicker)})
        part->setHidden(!shown);
}

int OVTranscriptionViewController::numberOfRows(UIPickerView&, int) {
    return static_cast<int>(languages.size());
}

std::string OVTranscriptionViewController::titleForRow(UIPickerView&, int row, int) {
    return languages.at(static_cast<size_t>(row)).label;
}

void OVTranscriptionViewController::didSelectRow(UIPickerView&, int row, int) {
    selectedLanguage = languages.at(static_cast<size_t>(row));
    refreshLanguageButton();
}

void OVTranscriptionViewController::transcribeTapped() {
    Foundation::NSLog("Starting transcription");
    if (!transcriptionURL) {
        ov_createAlertView(*this, localized("No Audio File"),
                           localized("Couldn't find your audio file. Please try again."));
        return;
    }
    if (generator_)
        generator_->cancel();
    showProgress(progressStart, localized("Preparing Transcription"),
                 localized("Transcription is fast. A few seconds up to a minute."));

    generator_ = std::make_shared<OVTranscriptionGenerator>();
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    generator_->progressHandler = [this, weakSelf](double value) {
        if (weakSelf.lock())
            showProgress(progressStart + (progressEnd - progressStart) * value, std::nullopt, std::nullopt);
    };
    generator_->generateTranscription(
        profileId, appId, ovBackendKey, *transcriptionURL,
        selectedLanguage ? selectedLanguage->identifier : "en_US",
        [this, weakSelf](bool success, std::optional<std::string> text, std::optional<std::string> message) {
            if (weakSelf.lock())
                finish(success, text, message);
        });
}

void OVTranscriptionViewController::finish(bool success, const std::optional<std::string>& text,
                                           const std::optional<std::string>& message) {
    Foundation::NSLog(std::string("Finished generator: ") + (success && text ? "success" : "failure"));
    progressView->hide(true);
    if (!success || !text) {
        introStartContainer->setHidden(false);
        resultContainer->setHidden(true);
        view().setNeedsLayout();
        ov_createAlertView(*this, localized("Transcription Failed"),
                           message ? *message : localized("Please try again."));
        return;
    }
    introStartContainer->setHidden(true);
    resultContainer->setHidden(false);
    transcriptionText->setText(*text);
    view().setNeedsLayout();
    if (text->empty()) {
        ov_createAlertView(
            *this, localized("Transcription Empty"),
            localized(
                "Your transcription succeeded, but we couldn't find any spoken text in your audio file."));
    }
}

void OVTranscriptionViewController::showProgress(double progress, const std::optional<std::string>& title,
                                                 const std::optional<std::string>& message) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    progressView->updateProgress(static_cast<float>(progress_), 0, title, message, std::nullopt);
}

bool OVTranscriptionViewController::writeTextFile() {
    auto& files = Foundation::FileManager::defaultManager();
    const auto url = savedFileURL();
    files.removeItem(url);
    if (!files.writeAtomically(url.path(), transcriptionText->text())) {
        ov_createAlertView(*this, localized("Failed to Save"),
                           localized("Failed to store your transcription. Please try again."));
        return false;
    }
    return true;
}

void OVTranscriptionViewController::saveTapped() {
    if (!writeTextFile())
        return;
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector{savedFileURL()}, true);
    picker->allowsMultipleSelection = false;
    picker->delegate = this;
    present(picker, true);
}

void OVTranscriptionViewController::didPickDocuments(UIDocumentPickerViewController&,
                                                     const std::vector<Foundation::URL>& urls) {
    if (urls.empty()) {
        auto alert = UIAlertController::make(localized("Document Picker Selection Failed"),
                                             localized("No URLS were returned from the document picker"),
                                             UIAlertControllerStyle::alert);
        alert->addAction(UIAlertAction::make(localized("Close"), UIAlertActionStyle::cancel));
        present(alert, true);
        return;
    }
    ov_showCompletionOverlay(*this, localized("Your File is Saved!"), savedFileText(urls.front()),
                             completionDuration);
    askForRating();
}

void OVTranscriptionViewController::askForRating() {
    // On the next turn of the main queue, over the window the screen is shown in.
    auto* window = view().window();
    if (!window)
        return;
    std::weak_ptr<UIView> scene = window->weak_from_this();
    Foundation::DispatchQueue::main().async([scene] {
        if (auto shown = std::dynamic_pointer_cast<UIWindow>(scene.lock()))
            Services::SKStoreReviewController::requestReview(*shown);
    });
}

void OVTranscriptionViewController::shareTapped() {
    auto sheet = UIActivityViewController::makeForTexts({transcriptionText->text()});
    sheet->popoverPresentationController().sourceView = viewPointer();
    sheet->popoverPresentationController().sourceRect = {view().bounds().center(), {0, 0}};
    sheet->popoverPresentationController().permittedArrowDirections = UIPopoverArrowDirection::none;
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    sheet->completionWithItemsHandler = [this, weakSelf](const std::string&, bool completed) {
        if (!completed || !weakSelf.lock())
            return;
        ov_showCompletionOverlay(*this, localized("Transcription was Shared!"), "", completionDuration);
        askForRating();
    };
    present(sheet, true);
}

void OVTranscriptionViewController::copyTapped() {
    // Other programs paste from the desktop's clipboard; the application's own screens read the
    // pasteboard.
    DesktopClipboard::setText(transcriptionText->text());
    UIPasteboard::general().setString(transcriptionText->text());
    ov_showCompletionOverlay(*this, localized("Transcription was Copied!"), "", completionDuration);
}

void OVTranscriptionViewController::cancelTapped() {
    if (!generator_)
        return;
    Foundation::NSLog("Transcription cancelled");
    generator_->cancel();
    generator_.reset();
    progressView->hide(true);
    introStartContainer->setHidden(false);
    resultContainer->setHidden(true);
}

void OVTranscriptionViewController::closeTapped() {
    if (generator_)
        generator_->cancel();
    generator_.reset();
    dismiss(true);
}

} // namespace OVBasePackage
