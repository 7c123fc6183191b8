/*
 * Runs the actions common to the after-export screens: handing the file to other apps, sharing,
 * saving, transcribing and closing. viewDidLoad matches the buttons to buttonConfiguration, and a
 * tap goes through buttonTapped to buttonAction, which picks the action for that row. Video
 * hand-offs and copies into the media folders run on a background queue and return to the main
 * queue for anything that touches the screen. Jobs that must finish hold the screen strongly,
 * while callbacks that merely report a result hold it weakly. A URL string that cannot be parsed
 * ends an action before it starts.
 */
#include "OVBasePackage/Published/OVPublishedBaseViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/FreedMemory.h"
#include "Foundation/Log.h"
#include "Foundation/RuntimeSettings.h"
#include "OVBasePackage/Published/OVMediaFolderSaving.h"
#include "OVBasePackage/Transcription/OVTranscriptionViewController.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "OVBasePackage/UI/Overlays/SavedFileText.h"
#include "Services/StoreReview.h"
#include "Share/SiblingShares.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Controls/UIButton.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Views/UILabel.h"
#include "UIKit/Views/UIWindow.h"

using namespace UIKit;
using namespace Share;
using Foundation::DispatchQueue;
using Foundation::QualityOfService;

namespace OVBasePackage {

// Looks in the package's own bundle. It needs no screen, so callbacks can call it without holding
// one.
std::string OVPublishedBaseViewController::localized(const std::string& key) {
    return sharedPackageBundle().localizedString(key);
}

void OVPublishedBaseViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (closeButton) {
        closeButton->setTitle(localized("Close"));
        // closeTapped is virtual, so the button also runs the clean-up of a subclass before the
        // steps here.
        closeButton->addTarget(
            this, [this](auto&&...) { closeTapped(); }, UIControlEventTouchUpInside);
    }
    // Without a custom title the label keeps the text it already has.
    if (customPageTitle && titleLabel)
        titleLabel->setText(*customPageTitle);
    // k counts from 1 and is the number passed to buttonTapped, while the arrays count from 0.
    // With three configured rows, buttons 1 to 3 get titles and the others are hidden.
    for (int k = 1; k <= buttonCount; ++k) {
        const auto& button = buttons[std::size_t(k - 1)];
        if (!button)
            continue;
        button->layer().setBorderColor(buttonColor);
        button->setTitleColor(buttonTextColor);
        button->setBackgroundColor(buttonColor);
        button->layer().setBorderWidth(1.0);
        button->layer().setCornerRadius(4.0);
        button->titleLabel().minimumScaleFactor = 0.5;
        button->titleLabel().adjustsFontSizeToFitWidth = true;
        // The handler keeps the number, not the row, so the row is looked up when the tap comes. A
        // list changed after loading changes the actions but not the titles already set.
        button->addTarget(
            this, [this, k](auto&&...) { buttonTapped(k); }, UIControlEventTouchUpInside);
        // The list decides which buttons show, in its order; entries after the sixth never do.
        if (buttonConfiguration.size() >= std::size_t(k)) {
            button->setTitle(OVBasePackage::title(buttonConfiguration[std::size_t(k - 1)]));
            button->setHidden(false);
        } else {
            button->setHidden(true);
        }
    }
}

void OVPublishedBaseViewController::buttonTapped(int k) {
    // The list may be shorter than it was when the button was set up, so the number is checked
    // again.
    if (k < 1 || buttonConfiguration.size() < std::size_t(k))
        return;
    buttonAction(buttonConfiguration[std::size_t(k - 1)]);
}

void OVPublishedBaseViewController::buttonAction(OVPublishedButtonConfig config) {
    const auto url = Foundation::URL::fromString(outputUrlString);
    if (!url) {
        Foundation::NSLog("no url");
        return;
    }
    using Row = OVPublishedButtonConfig;
    // There is no default case: a new row without a case of its own would do nothing when tapped.
    switch (config) {
    case Row::oskel:
    case Row::velmora:
    case Row::cendry:
    case Row::tavikmultitrack:
    case Row::tvremix:
        sendSound(config, *url);
        break;
    case Row::purlow:
        sendVideo(PurlowShare::sharedInstance(), config);
        break;
    case Row::glintora:
        sendVideo(GlintoraShare::sharedInstance(), config);
        break;
    case Row::lumvane:
        sendVideo(LumvaneShare::sharedInstance(), config);
        break;
    case Row::framora:
        sendVideo(FramoraShare::sharedInstance(), config);
        break;
    case Row::tavikvideo:
        sendVideo(TavikVideoShare::sharedInstance(), config);
        break;
    case Row::tvvremix:
        sendVideo(TVVRemixShare::sharedInstance(), config);
        break;
    case Row::tavik:
    case Row::moskar:
        Foundation::NSLog(sendingLogLabel(config) + " " + url->absoluteString());
        break;
    case Row::tavikcamera: {
        // Nothing to hand over yet: the overlay flashes like a video hand-off's.
        ov_showLoadingOverlay(*this, localized("Exporting"), false);
        // The jobs hold the screen until the overlay is hidden. The first lambda is mutable so
        // that the pointer can be moved on to the main queue; from a const capture it would be
        // copied, and the last reference could then be dropped on the background thread.
        auto self = shared_from_this();
        const std::string line = sendingLogLabel(config) + " " + url->absoluteString();
        DispatchQueue::global(QualityOfService::background).async([self, line]() mutable {
            Foundation::NSLog(line);
            DispatchQueue::main().async([self = std::move(self)] { ov_hideLoadingOverlay(*self, false); });
        });
        break;
    }
    case Row::share:
        shareFile();
        break;
    case Row::saveToDisk:
        saveToDisk();
        break;
    case Row::saveInPhotos:
        saveInPhotos();
        break;
    case Row::transcribeFromAudio:
    case Row::transcribeFromVideo:
        showTranscription();
        break;
    }
}

void OVPublishedBaseViewController::sendSound(OVPublishedButtonConfig row, const Foundation::URL& url) {
    using Row = OVPublishedButtonConfig;
    std::string line = sendingLogLabel(row) + " " + url.absoluteString();
    // The export name is added to the log line for these two rows; the hand-off itself receives it
    // for all sound rows.
    if (row == Row::velmora || row == Row::tvremix)
        line += " " + exportName;
    Foundation::NSLog(line);
    // The receivers share one interface, so the switch only has to choose the object and one call
    // below serves them all. Unlike a video, a sound is handed over directly on the calling
    // thread, with no overlay.
    SoundHandOff* handOff = nullptr;
    switch (row) {
    case Row::oskel:
        handOff = &OskelShare::sharedInstance();
        break;
    case Row::velmora:
        handOff = &VelmoraShare::sharedInstance();
        break;
    case Row::cendry:
        handOff = &CendryShare::sharedInstance();
        break;
    case Row::tavikmultitrack:
        handOff = &TVMTShare::sharedInstance();
        break;
    case Row::tvremix:
        handOff = &TVRemixShare::sharedInstance();
        break;
    // Any other row leaves before the null pointer could be used.
    default:
        return;
    }
    handOff->addSoundFromURL(url, exportName, shared_from_this());
}

void OVPublishedBaseViewController::sendVideo(VideoHandOff& handOff, OVPublishedButtonConfig row) {
    const auto url = Foundation::URL::fromString(outputUrlString);
    if (!url)
        return;
    // The overlay goes up before the work is queued and comes down once addVideoFromURL has
    // returned, so it spans the whole call.
    ov_showLoadingOverlay(*this, localized("Exporting"), false);
    auto self = shared_from_this();
    // The log line, URL and name are copied into the job, so later changes to the screen's fields
    // do not reach it. The receiver is captured by reference and must outlive the job;
    // buttonAction passes shared instances.
    DispatchQueue::global(QualityOfService::background)
        .async([self, &handOff, line = sendingLogLabel(row) + " " + url->absoluteString(), file = *url,
                name = exportName]() mutable {
            Foundation::NSLog(line);
            handOff.addVideoFromURL(file, name, self);
            // The screen is let go on the main thread only.
            DispatchQueue::main().async([self = std::move(self)] { ov_hideLoadingOverlay(*self, false); });
        });
}

void OVPublishedBaseViewController::shareFile() {
    const auto url = Foundation::URL::fromString(outputUrlString);
    if (!url)
        return;
    auto sheet = UIActivityViewController::make({*url});
    // The provider is optional; without one the sheet offers just the file.
    if (sharingTextProvider)
        sheet->itemProviders.push_back(sharingTextProvider);
    // A popover needs an anchor. An empty rectangle in the middle of the view with no arrow
    // directions centres the sheet: in a view of 800 x 600 the anchor is at (400, 300).
    sheet->popoverPresentationController().sourceView = viewPointer();
    const CGRect bounds = view().bounds();
    sheet->popoverPresentationController().sourceRect = CGRect(bounds.midX(), bounds.midY(), 0, 0);
    sheet->popoverPresentationController().permittedArrowDirections = UIPopoverArrowDirection::none;
    // The sheet keeps this handler, and a weak pointer lets the screen go if it is closed before
    // the handler runs.
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    sheet->completionWithItemsHandler = [weakSelf](const std::string&, bool completed) {
        // A cancelled sheet brings neither a confirmation nor a review request.
        if (!completed)
            return;
        // Queued so that the sheet's handler returns before the overlay is shown.
        DispatchQueue::main().async([weakSelf] {
            if (auto self = std::static_pointer_cast<OVPublishedBaseViewController>(weakSelf.lock()))
                self->confirmThenRequestReview(localized("Your File was Shared!"));
        });
    };
    present(sheet, true);
}

void OVPublishedBaseViewController::saveToDisk() {
    const auto url = Foundation::URL::fromString(outputUrlString);
    if (!url)
        return;
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector{*url}, true);
    // The chosen place comes back through didPickDocuments, so the screen must still exist when
    // the picker reports.
    picker->delegate = this;
    picker->allowsMultipleSelection = false;
    present(picker, true);
}

void OVPublishedBaseViewController::didPickDocuments(UIDocumentPickerViewController&,
                                                     const std::vector<Foundation::URL>& urls) {
    // An empty result is reported as a failure; otherwise the first URL is the one that counts,
    // since a single file was offered.
    if (urls.empty()) {
        presentCloseAlert(localized("Document Picker Selection Failed"),
                          localized("No URLS were returned from the document picker"), true);
        return;
    }
    Foundation::NSLog("Saved to Files: " + urls.front().path());
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    // The text about the place is made now and kept in the job, because the reference to the URLs
    // is valid only during this call.
    DispatchQueue::main().async([weakSelf, where = savedFileText(urls.front())] {
        if (auto self = std::static_pointer_cast<OVPublishedBaseViewController>(weakSelf.lock()))
            self->confirmThenRequestReview(localized("Your File is Saved!"), where);
    });
}

void OVPublishedBaseViewController::confirmThenRequestReview(const std::string& text,
                                                             const std::string& subText) {
    // The overlay is shown at once and the review request waits for a later turn of the main
    // queue, so the confirmation comes first.
    ov_showCompletionOverlay(*this, text, subText, completionDelay);
    std::weak_ptr<UIViewController> weakSelf = shared_from_this();
    DispatchQueue::main().async([weakSelf] {
        if (auto self = std::static_pointer_cast<OVPublishedBaseViewController>(weakSelf.lock()))
            self->requestReview();
    });
}

void OVPublishedBaseViewController::saveInPhotos() {
    const auto url = Foundation::URL::fromString(outputUrlString);
    if (!url)
        return;
    // The flag is set only after a successful copy, so a failed one can be tried again, while a
    // repeated tap after success does not add a numbered duplicate.
    if (isSaved) {
        presentCloseAlert(localized("You already saved this video in your Videos folder."), "", false);
        return;
    }
    Foundation::NSLog("Video URL: " + std::string(" ") + url->absoluteString());
    // The user's own Videos folder needs no permission on this desktop.
    Foundation::NSLog("Authorized Access");
    // A strong pointer keeps the screen until the copy has ended, even if it is closed meanwhile,
    // so the result can still be recorded. As with the video hand-off, it is moved to the main
    // queue for release.
    auto self = std::static_pointer_cast<OVPublishedBaseViewController>(shared_from_this());
    DispatchQueue::global(QualityOfService::background).async([self, file = *url]() mutable {
        Foundation::Error error;
        const auto saved = OVMediaFolderSaving::saveCopy(file, &error);
        // The result and error are captured by value, because the background job's locals are gone
        // when this runs. isSaved is written here on the main queue, not in the copying thread.
        DispatchQueue::main().async([self = std::move(self), saved, error] {
            if (saved) {
                self->isSaved = true;
                ov_showCompletionOverlay(*self, localized("Saved in your Videos folder!"),
                                         savedFileText(*saved), completionDelay);
                return;
            }
            // An error without a description still gets a text, both in the log and in the alert.
            Foundation::NSLog(error.localizedDescription.empty() ? "something went wrong"
                                                                 : error.localizedDescription);
            ov_hideLoadingOverlay(*self, true);
            self->presentCloseAlert(localized("Failed to store video"),
                                    error.localizedDescription.empty() ? localized("Something went wrong")
                                                                       : error.localizedDescription,
                                    false);
        });
    });
}

void OVPublishedBaseViewController::showTranscription() {
    // The segue calls prepare before the transcription screen is shown, and that is where its
    // settings are passed on.
    performSegue(transcribeSegue);
}

void OVPublishedBaseViewController::prepare(UIStoryboardSegue& segue, const std::any&) {
    // Other segues pass through unchanged.
    if (segue.identifier() != transcribeSegue)
        return;
    // If the destination is of another type the cast gives null and nothing is set.
    auto screen = std::dynamic_pointer_cast<OVTranscriptionViewController>(segue.destination());
    if (!screen)
        return;
    // These values have to be in place before the screen appears. The profile identifier is read
    // at this moment from the runtime settings; the others come from this screen's fields.
    screen->transcriptionURL = transcriptionUrl;
    screen->buttonColor = buttonColor;
    screen->buttonTextColor = buttonTextColor;
    screen->appId = transcriptionAppId;
    screen->ovBackendKey = transcriptionBackendKey;
    screen->profileId = Foundation::RuntimeSettings::profileId();
    // This style leaves the present screen visible underneath, and the cross dissolve fades the
    // new one in over it.
    screen->modalPresentationStyle = UIModalPresentationStyle::overCurrentContext;
    screen->modalTransitionStyle = UIModalTransitionStyle::crossDissolve;
}

void OVPublishedBaseViewController::requestReview() {
    // The window stands in for the foreground scene; the store decides whether a prompt shows. A
    // window still in view counts even when it is not focused: a file dialog that has just
    // closed may not have handed the focus back yet.
    DispatchQueue::main().async([] {
        // The job captures nothing from the screen, so it can run after the screen has closed.
        // With no key window the request is dropped.
        auto& application = UIApplication::shared();
        if (application.applicationState() == UIApplicationState::background)
            return;
        if (UIWindow* scene = application.keyWindow())
            Services::SKStoreReviewController::requestReview(*scene);
    });
}

void OVPublishedBaseViewController::closeTapped() {
    // The handler runs before the dismissal begins, while the screen is still presented.
    closeHandler();
    // The dismissal's end still holds the screen; just after it, what the screen and the export
    // before it freed goes back to the system.
    dismiss(true, [] { DispatchQueue::main().async([] { Foundation::returnFreedMemory(); }); });
}

void OVPublishedBaseViewController::presentCloseAlert(const std::string& title, const std::string& message,
                                                      bool cancelStyle) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    // The single button has no action of its own and just closes the alert; cancelStyle changes
    // its style, not what it does.
    alert->addAction(UIAlertAction::make(localized("Close"), cancelStyle ? UIAlertActionStyle::cancel
                                                                         : UIAlertActionStyle::defaultStyle));
    present(alert, true);
}

} // namespace OVBasePackage
