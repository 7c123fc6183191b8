#include "OVBasePackage/Import/OVImportAudioViewController.h"

#include "AVFoundation/AVAssetExportSession.h"
#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Import/OVImportCell.h"
#include "OVBasePackage/Import/OVImportFolder.h"
#include "OVBasePackage/Presets/OVPresetSceneStyle.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "Services/MediaPlayer/MPMediaLibrary.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Drawing/SystemImages.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

#include <algorithm>
#include <tuple>

using namespace UIKit;
using Foundation::URL;

namespace OVBasePackage {

using OVPresetSceneStyle::localized;
namespace {

constexpr char32_t musicLibraryGlyph = 0xF46C;
constexpr char32_t otherAppsGlyph = 0xF35C;
constexpr CGFloat glyphSize = 25;
constexpr CGFloat headerHeight = 64;
constexpr CGFloat footerHeight = 76;
constexpr CGFloat cardWidth = 380;

constexpr const char* importingMessage = "Importing";
constexpr const char* importFailedTitle = "Import Failed";
constexpr const char* notOnDeviceMessage =
    "This song cannot be imported. Maybe it has copyright protection or it "
    "is not on this computer yet (error: %@).";
constexpr const char* notInMusicLibraryMessage =
    "This song cannot be imported. Maybe it has copyright protection "
    "or it cannot be read from your Music folder (error: %@).";
constexpr const char* notCopiedMessage = "This file cannot be imported (error: %@).";
constexpr const char* notAudioMessage = "\"%@\" cannot be imported: it is not an audio file that can be read";

std::string withError(const std::string& message, const std::string& error) {
    std::string text = message;
    if (const auto at = text.find("%@"); at != std::string::npos)
        text.replace(at, 2, error);
    return text;
}

} // namespace

std::weak_ptr<OVImportAudioViewController> OVImportAudioViewController::weakSelf() {
    return std::static_pointer_cast<OVImportAudioViewController>(shared_from_this());
}

void OVImportAudioViewController::loadView() {
    UIViewController::loadView();
    std::tie(backdrop_, card_) =
        OVPresetSceneStyle::installBackdropAndCard(view(), [this] { cancelGesture(); });

    headerLabel_ = OVPresetSceneStyle::makeLabel(20, UIFont::Weight::bold, OVPresetSceneStyle::textColor());
    headerLabel_->setTextAlignment(NSTextAlignment::center);
    card_->addSubview(headerLabel_);

    tblView = std::make_shared<UITableView>();
    tblView->rowHeight = rowHeight;
    tblView->setBackgroundColor(OVPresetSceneStyle::cardColor());
    tblView->registerCell(OVImportCell::reuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<OVImportCell>(identifier);
    });
    tblView->dataSource = this;
    tblView->tableDelegate = this;
    card_->addSubview(tblView);

    cancelButton = OVPresetSceneStyle::makeButton(false);
    cancelButton->addAction([this](auto&&...) { cancelTapped(); }, UIControlEventTouchUpInside);
    card_->addSubview(cancelButton);
}

void OVImportAudioViewController::viewDidLoad() {
    cancelButton->setTitle("Cancel");
    headerLabel_->setText(localized("Import Audio"));
    buildOptions();
    tblView->reloadData();
}

void OVImportAudioViewController::buildOptions() {
    const auto weak = weakSelf();
    const auto run = [weak](void (OVImportAudioViewController::*step)()) {
        return [weak, step] {
            if (auto self = weak.lock())
                ((*self).*step)();
        };
    };
    options_.push_back({localized("Import File"), run(&OVImportAudioViewController::openFilePicker),
                        systemImageNamed("icloud")});
    options_.push_back({localized("Import from Music Folder"),
                        run(&OVImportAudioViewController::openMusicLibrary),
                        iconFontImage(musicLibraryGlyph, glyphSize, UIColor::whiteColor())});
    for (const auto app : appsToShow) {
        const auto sibling = importSibling(app);
        options_.push_back({localized(sibling.title),
                            [weak, app] {
                                if (auto self = weak.lock())
                                    self->openSibling(app);
                            },
                            imageNamed(sibling.imageName, sharedPackageBundle())});
    }
    options_.push_back({localized("Import from Other Apps"),
                        run(&OVImportAudioViewController::showOtherAppsInformation),
                        iconFontImage(otherAppsGlyph, glyphSize, UIColor::whiteColor())});
}

void OVImportAudioViewController::viewDidLayoutSubviews() {
    const CGSize bounds = view().bounds().size;
    backdrop_->setFrame(view().bounds());
    // The list is as tall as its rows; only a window too short for it makes it scroll.
    const CGFloat content = rowHeight * CGFloat(options_.size());
    const CGRect card =
        OVPresetSceneStyle::centredCard(bounds, {cardWidth, headerHeight + content + footerHeight});
    card_->setFrame(card);
    const CGFloat width = card.size.width;
    headerLabel_->setFrame({16, 20, width - 32, 28});
    const CGFloat listHeight = std::max<CGFloat>(0, card.size.height - headerHeight - footerHeight);
    tblView->setFrame({0, headerHeight, width, listHeight});
    tblView->setScrollEnabled(listHeight < content);
    cancelButton->setFrame({16, card.size.height - footerHeight + 16, width - 32, 44});
}

void OVImportAudioViewController::cancelTapped() {
    cancelHandler();
}

void OVImportAudioViewController::cancelGesture() {
    cancelHandler();
}

int OVImportAudioViewController::numberOfRows(UITableView&, int) {
    return static_cast<int>(options_.size());
}

std::shared_ptr<UITableViewCell> OVImportAudioViewController::cellForRow(UITableView& table,
                                                                         NSIndexPath indexPath) {
    auto cell = table.dequeueReusableCell(OVImportCell::reuseIdentifier, indexPath);
    if (auto row = std::dynamic_pointer_cast<OVImportCell>(cell)) {
        const auto& option = options_.at(static_cast<std::size_t>(indexPath.row));
        row->titleLabel->setText(option.name);
        row->iconView->setImage(option.image);
    }
    return cell;
}

void OVImportAudioViewController::didSelectRow(UITableView& table, NSIndexPath indexPath) {
    table.deselectRow(indexPath, true);
    const auto action = options_.at(static_cast<std::size_t>(indexPath.row)).action;
    action();
}

// The file system.

void OVImportAudioViewController::openFilePicker() {
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.audio"});
    picker->allowsMultipleSelection = false;
    picker->delegate = this;
    present(picker, true);
}

void OVImportAudioViewController::didPickDocuments(UIDocumentPickerViewController&,
                                                   const std::vector<URL>& urls) {
    if (urls.empty()) {
        presentCloseAlert("Document Picker Selection Failed",
                          "No URLS were returned from the document picker");
        return;
    }
    const URL& url = urls.front();
    importAudio(url, url.deletingPathExtension().lastPathComponent(), false);
}

void OVImportAudioViewController::documentPickerWasCancelled(UIDocumentPickerViewController&) {}

// The music library.

void OVImportAudioViewController::openMusicLibrary() {
    const auto weak = weakSelf();
    const auto answer = [weak](MPMediaLibraryAuthorizationStatus status) {
        Foundation::DispatchQueue::main().async([weak, status] {
            auto self = weak.lock();
            if (!self)
                return;
            if (status == MPMediaLibraryAuthorizationStatus::authorized)
                self->presentSongPicker();
            else
                self->presentCloseAlert(
                    localized("Access Denied"),
                    localized("This app does not have access to your music library. Please "
                              "allow access first in your privacy settings."));
        });
    };
    const auto status = MPMediaLibrary::authorizationStatus();
    if (status == MPMediaLibraryAuthorizationStatus::notDetermined)
        MPMediaLibrary::requestAuthorization(answer);
    else
        answer(status);
}

void OVImportAudioViewController::presentSongPicker() {
    auto picker = std::make_shared<MPMediaPickerController>(MPMediaType::music);
    picker->delegate = this;
    picker->prompt = Foundation::Bundle::main().localizedString("Select a Song");
    present(picker, true);
}

void OVImportAudioViewController::mediaPickerDidCancel(MPMediaPickerController& picker) {
    picker.dismiss(true);
}

void OVImportAudioViewController::didPickMediaItems(MPMediaPickerController& picker,
                                                    const MPMediaItemCollection& collection) {
    const auto weak = weakSelf();
    picker.dismiss(true, [weak, collection] {
        auto self = weak.lock();
        if (!self || collection.items.empty())
            return;
        const auto& item = collection.items.front();
        const std::string name =
            item.title && !item.title->empty() ? *item.title : std::string(untitledSongName);
        if (!item.assetURL) {
            self->showImportFailed(withError(notInMusicLibraryMessage, "no media assetURL found"));
            return;
        }
        self->importAudio(*item.assetURL, name, true);
    });
}

// Sibling applications and the others.

void OVImportAudioViewController::openSibling(OVImportApp app) {
    const auto sibling = importSibling(app);
    auto& application = UIApplication::shared();
    for (const auto& text : sibling.urls) {
        const auto url = URL::fromString(text);
        if (!url || !application.canOpenURL(*url))
            continue;
        application.open(*url);
        return;
    }
    presentCloseAlert(localized(sibling.alertTitle), localized(sibling.alertMessage));
}

void OVImportAudioViewController::showOtherAppsInformation() {
    presentCloseAlert(
        localized("Import from other apps"),
        localized("This app opens audio from any other program (e.g. your file manager or your mail "
                  "program). To make use of this feature, choose \"Open With\" on the audio file there "
                  "and select this app, or drop the file onto this window."));
}

// Importing.

void OVImportAudioViewController::importAudio(const URL& url, const std::string& songName,
                                              bool forceConversion) {
    songName_ = songName;
    if (shouldConvertAllToM4A || forceConversion)
        convert(url);
    else
        copy(url);
}

void OVImportAudioViewController::convert(const URL& url) {
    using namespace AVFoundation;
    const auto output =
        OVImportFolder::location().appendingPathComponent(OVImportFolder::convertedFileName(songName_));
    const auto asset = AVURLAsset::URLAssetWithURL(url);
    if (asset->tracksWithMediaType(AVMediaType::audio).empty()) {
        // Not a song kept from this computer: a file with no audio in it (empty, damaged, another kind).
        const auto error = asset->loadError();
        showImportFailed(withError(notAudioMessage, url.lastPathComponent()) +
                         (error && !error->message.empty() ? " (" + error->message + ")." : "."));
        return;
    }
    auto session = AVAssetExportSession::exportSession(asset, AVAssetExportPresetAppleM4A);
    if (!session) {
        showImportFailed(withError(notOnDeviceMessage, "could not create export session"));
        return;
    }
    ov_showLoadingOverlay(*this, importingMessage, false);
    // Written beside its place and renamed into it: the source may be the very file it replaces.
    const auto written = OVImportFolder::temporaryLocation(output);
    session->setOutputURL(written);
    session->setOutputFileType(AVFileTypeAppleM4A);
    const auto weak = weakSelf();
    session->exportAsynchronously([weak, session, written, output] {
        const auto status = session->status();
        Foundation::DispatchQueue::main().async([weak, session, status, written, output] {
            auto self = weak.lock();
            if (!self) {
                Foundation::FileManager::defaultManager().removeItem(written); // nobody takes it
                return;
            }
            switch (status) {
            case AVAssetExportSessionStatus::completed: {
                ov_hideLoadingOverlay(*self, false);
                Foundation::Error error;
                if (!OVImportFolder::moveIntoPlace(written, output, &error)) {
                    self->showImportFailed(withError(notOnDeviceMessage, error.localizedDescription));
                    return;
                }
                self->setSelectedAudioFile(output);
                break;
            }
            case AVAssetExportSessionStatus::failed: {
                ov_hideLoadingOverlay(*self, false);
                const auto error = session->error();
                self->showImportFailed(
                    withError(notOnDeviceMessage, error && !error->message.empty() ? error->message : "-"));
                break;
            }
            case AVAssetExportSessionStatus::cancelled:
                ov_hideLoadingOverlay(*self, false);
                self->showImportFailed("Importing this song was canceled.");
                break;
            default:
                break;
            }
        });
    });
}

void OVImportAudioViewController::copy(const URL& url) {
    Foundation::Error error;
    const auto copied = OVImportFolder::copyIn(url, &error);
    if (!copied)
        Foundation::NSLog(
            "Failed to copy file to import folder: " + error.localizedDescription + " " +
            url.absoluteString() + " " +
            OVImportFolder::location().appendingPathComponent(url.lastPathComponent()).absoluteString());
    const auto weak = weakSelf();
    Foundation::DispatchQueue::main().async([weak, copied, error] {
        auto self = weak.lock();
        if (!self)
            return;
        ov_hideLoadingOverlay(*self, false);
        if (copied)
            self->setSelectedAudioFile(copied);
        else
            self->showImportFailed(withError(notCopiedMessage, error.localizedDescription));
    });
}

void OVImportAudioViewController::setSelectedAudioFile(std::optional<URL> url) {
    selectedAudioFile_ = std::move(url);
    completionHandler(selectedAudioFile_, songName_);
}

void OVImportAudioViewController::presentCloseAlert(const std::string& title, const std::string& message) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::cancel));
    present(alert, true);
}

void OVImportAudioViewController::showImportFailed(const std::string& message) {
    presentCloseAlert(importFailedTitle, message);
}

} // namespace OVBasePackage
