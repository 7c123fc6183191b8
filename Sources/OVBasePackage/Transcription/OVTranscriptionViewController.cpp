#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Transcription/OVTranscriptionGenerator.h"
#include "UIKit/UIActivityViewController.h"
#include "UIKit/UIAlertController.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIPasteboard.h"
#include "UIKit/UIScrollView.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

using namespace UIKit;

namespace {

const UIColor background = UIColor::hex(0x16181d);
const UIColor panel = UIColor::hex(0x22252c);
const UIColor primaryText = UIColor::hex(0xeceef2);
const UIColor secondaryText = UIColor::hex(0x9aa0ab);
const UIColor accent(50 / 255.0, 123 / 255.0, 246 / 255.0);
constexpr double noticeDuration = 1;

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

std::optional<Language> lastLanguageWithIdentifier(const std::vector<Language>& languages, const std::string& wanted) {
    std::optional<Language> found;
    for (const auto& language : languages) {
        if (lowercase(language.identifier) == lowercase(wanted)) found = language;
    }
    return found;
}

std::shared_ptr<UILabel> makeLabel(CGFloat size, double weight, const UIColor& color) {
    auto label = std::make_shared<UILabel>();
    label->setFont(UIFont::systemFont(size, weight));
    label->setTextColor(color);
    return label;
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
    if (generator_) generator_->cancel();
}

Foundation::URL OVTranscriptionViewController::savedFileURL() {
    return Foundation::FileManager::defaultManager().temporaryDirectory().appendingPathComponent(savedFileName);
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
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{languagePromptLabel, languageButton, transcribeButton}) {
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
    noticeLabel = makeLabel(13, UIFont::Weight::medium, accent);
    noticeLabel->setTextAlignment(NSTextAlignment::center);
    noticeLabel->setHidden(true);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{transcriptionScroll, saveButton, shareButton, copyButton, noticeLabel}) {
        resultContainer->addSubview(view);
    }

    progressView = std::make_shared<UIView>();
    progressView->setBackgroundColor(panel);
    progressView->layer().setCornerRadius(8);
    progressTitleLabel = makeLabel(17, UIFont::Weight::semibold, primaryText);
    progressMessageLabel = makeLabel(13, UIFont::Weight::regular, secondaryText);
    progressMessageLabel->setNumberOfLines(0);
    progressPercentLabel = makeLabel(28, UIFont::Weight::bold, accent);
    progressPercentLabel->setFont(UIFont::monospacedDigitSystemFont(28, UIFont::Weight::bold));
    progressTrack = std::make_shared<UIView>();
    progressTrack->setBackgroundColor(UIColor::hex(0x33373f));
    progressTrack->layer().setCornerRadius(3);
    progressFill = std::make_shared<UIView>();
    progressFill->setBackgroundColor(accent);
    progressFill->layer().setCornerRadius(3);
    progressTrack->addSubview(progressFill);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{progressPercentLabel, progressTitleLabel, progressMessageLabel, progressTrack}) {
        progressView->addSubview(view);
    }
    progressView->setHidden(true);

    for (const auto& view : std::vector<std::shared_ptr<UIView>>{titleLabel, closeButton, introStartContainer, resultContainer, progressView}) {
        root->addSubview(view);
    }
}

void OVTranscriptionViewController::viewDidLoad() {
    languagePromptLabel->setText("Select Spoken Language:");
    transcribeButton->setTitle("Transcribe Now!");
    titleLabel->setText("Transcription Service");
    saveButton->setTitle("Save");
    copyButton->setTitle("Copy");
    shareButton->setTitle("Share");
    closeButton->setTitle("Close");

    languages = Language::all();
    const auto identifier = localeIdentifier();
    selectedLanguage = lastLanguageWithIdentifier(languages, identifier.substr(0, identifier.find('_')));
    if (!selectedLanguage) selectedLanguage = lastLanguageWithIdentifier(languages, identifier);
    if (!selectedLanguage && !languages.empty()) selectedLanguage = languages.front();

    introStartContainer->setHidden(false);
    resultContainer->setHidden(true);
    for (const auto& button : {transcribeButton, saveButton, shareButton, copyButton}) {
        styleActionButton(*button, buttonColor, buttonTextColor);
    }
    languageButton->layer().setBorderColor(UIColor::secondaryLabelColor());
    refreshLanguageButton();
}

void OVTranscriptionViewController::viewDidLayoutSubviews() {
    const CGSize size = view().bounds().size;
    const CGFloat margin = 20;
    const CGFloat width = size.width - 2 * margin;
    titleLabel->setFrame({margin, 18, width - 80, 30});
    closeButton->setFrame({size.width - margin - 70, 18, 70, 30});
    const CGFloat top = 64;
    const CGRect content(margin, top, width, size.height - top - margin);

    introStartContainer->setFrame({margin, top, width, 170});
    const CGFloat inner = width - 32;
    languagePromptLabel->setFrame({16, 16, inner, 22});
    languageButton->setFrame({16, 46, inner, 40});
    transcribeButton->setFrame({16, 106, inner, 46});

    const CGFloat progressHeight = 150;
    progressView->setFrame({margin, top, width, progressHeight});
    progressPercentLabel->setFrame({16, 16, inner, 34});
    progressTitleLabel->setFrame({16, 54, inner, 22});
    progressMessageLabel->setFrame({16, 78, inner, 36});
    progressTrack->setFrame({16, progressHeight - 26, inner, 6});
    progressFill->setFrame({0, 0, inner * progress_, 6});

    resultContainer->setFrame(content);
    const CGFloat buttonHeight = 44;
    const CGFloat gap = 10;
    const CGFloat buttonsTop = content.size.height - buttonHeight;
    const CGFloat buttonWidth = (width - 2 * gap) / 3;
    saveButton->setFrame({0, buttonsTop, buttonWidth, buttonHeight});
    shareButton->setFrame({buttonWidth + gap, buttonsTop, buttonWidth, buttonHeight});
    copyButton->setFrame({2 * (buttonWidth + gap), buttonsTop, buttonWidth, buttonHeight});
    noticeLabel->setFrame({0, buttonsTop - 28, width, 20});
    transcriptionScroll->setFrame({0, 0, width, buttonsTop - 36});
    const CGFloat textWidth = width - 24;
    const CGSize textSize = transcriptionText->sizeThatFits({textWidth, 1e6});
    transcriptionText->setFrame({12, 12, textWidth, textSize.height});
    transcriptionScroll->setContentSize({width, textSize.height + 24});
}

void OVTranscriptionViewController::refreshLanguageButton() {
    languageButton->setTitle(selectedLanguage ? selectedLanguage->label : " - ");
}

void OVTranscriptionViewController::languageTapped() {
    auto sheet = UIAlertController::make("Select Spoken Language:", "", UIAlertControllerStyle::actionSheet);
    for (const auto& language : languages) {
        sheet->addAction(UIAlertAction::make(language.label, UIAlertActionStyle::defaultStyle,
                                             [this, language](UIAlertAction&) { selectLanguage(language); }));
    }
    sheet->addAction(UIAlertAction::make("Done", UIAlertActionStyle::cancel));
    sheet->popoverPresentationController().sourceView = languageButton;
    sheet->popoverPresentationController().sourceRect = languageButton->bounds();
    present(sheet, true);
}

void OVTranscriptionViewController::selectLanguage(const Language& language) {
    selectedLanguage = language;
    refreshLanguageButton();
}

void OVTranscriptionViewController::transcribeTapped() {
    Foundation::NSLog("Starting transcription");
    if (!transcriptionURL) {
        showAlert("No Audio File", "Couldn't find your audio file. Please try again.");
        return;
    }
    if (generator_) generator_->cancel();
    updateProgress(progressStart);
    showProgress("Preparing Transcription", "Transcription is fast. A few seconds up to a minute.");

    generator_ = std::make_shared<OVTranscriptionGenerator>();
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    generator_->progressHandler = [this, weakSelf](double value) {
        if (weakSelf.lock()) updateProgress(progressStart + (progressEnd - progressStart) * value);
    };
    generator_->generateTranscription(
        profileId, appId, ovBackendKey, *transcriptionURL, selectedLanguage ? selectedLanguage->identifier : "en_US",
        [this, weakSelf](bool success, std::optional<std::string> text, std::optional<std::string> message) {
            if (weakSelf.lock()) finish(success, text, message);
        });
}

void OVTranscriptionViewController::finish(bool success, const std::optional<std::string>& text,
                                           const std::optional<std::string>& message) {
    Foundation::NSLog(std::string("Finished generator: ") + (success && text ? "success" : "failure"));
    hideProgress();
    if (!success || !text) {
        introStartContainer->setHidden(false);
        resultContainer->setHidden(true);
        showAlert("Transcription Failed", message.value_or("Please try again."));
        return;
    }
    introStartContainer->setHidden(true);
    resultContainer->setHidden(false);
    transcriptionText->setText(*text);
    view().setNeedsLayout();
    if (text->empty()) {
        showAlert("Transcription Empty",
                  "Your transcription succeeded, but we couldn't find any spoken text in your audio file.");
    }
}

void OVTranscriptionViewController::updateProgress(double progress) {
    progress_ = std::clamp(progress, 0.0, 1.0);
    progressPercentLabel->setText(std::to_string(static_cast<int>(progress_ * 100)) + " %");
    const CGRect track = progressTrack->bounds();
    progressFill->setFrame({0, 0, track.size.width * progress_, track.size.height});
}

void OVTranscriptionViewController::showProgress(const std::string& title, const std::string& message) {
    progressTitleLabel->setText(title);
    progressMessageLabel->setText(message);
    if (progressView->isHidden()) {
        progressView->setAlpha(0);
        progressView->setHidden(false);
        UIView::animate(0.3, [this] { progressView->setAlpha(1); });
    }
    introStartContainer->setHidden(true);
}

void OVTranscriptionViewController::hideProgress() {
    auto overlay = progressView;
    UIView::animate(0.3, [overlay] { overlay->setAlpha(0); }, [overlay](bool) { overlay->setHidden(true); });
}

bool OVTranscriptionViewController::writeTextFile() {
    auto& files = Foundation::FileManager::defaultManager();
    const auto url = savedFileURL();
    files.removeItem(url);
    if (!files.writeAtomically(url.path(), transcriptionText->text())) {
        showAlert("Failed to Save", "Failed to store your transcription. Please try again.");
        return false;
    }
    return true;
}

void OVTranscriptionViewController::saveTapped() {
    if (writeTextFile()) showNotice("Your File is Saved!");
}

void OVTranscriptionViewController::shareTapped() {
    if (!writeTextFile()) return;
    auto sheet = UIActivityViewController::make({savedFileURL()});
    sheet->popoverPresentationController().sourceView = viewPointer();
    sheet->popoverPresentationController().sourceRect = {view().bounds().center(), {0, 0}};
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    sheet->completionWithItemsHandler = [this, weakSelf](const std::string&, bool completed) {
        if (completed && weakSelf.lock()) showNotice("Transcription was Shared!");
    };
    present(sheet, true);
}

void OVTranscriptionViewController::copyTapped() {
    UIPasteboard::general().setString(transcriptionText->text());
    showNotice("Transcription was Copied!");
}

void OVTranscriptionViewController::showNotice(const std::string& text) {
    noticeLabel->setText(text);
    noticeLabel->setHidden(false);
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    Foundation::DispatchQueue::main().asyncAfter(noticeDuration, [this, weakSelf, text] {
        if (weakSelf.lock() && noticeLabel->text() == text) noticeLabel->setHidden(true);
    });
}

void OVTranscriptionViewController::closeTapped() {
    if (generator_) generator_->cancel();
    generator_.reset();
    dismiss(true);
}

void OVTranscriptionViewController::showAlert(const std::string& title, const std::string& message) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("OK", UIAlertActionStyle::cancel));
    present(alert, true);
}
