/*
 * Takes an audio file dropped on the controller's view and hands a copy of it to the import. The
 * path runs from the type check through the provider's loading callback to the copy in the import
 * cache, and ends on the main queue in setImportedFileToProcess. Callbacks that can outlive the
 * drop hold the controller weakly.
 */
#include "Velmora_Pro/MainScreen/MainViewController.h"

#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"

using Foundation::NSLog;
using Foundation::URL;
using namespace UIKit;
using namespace OVBasePackage;

namespace VelmoraPro {

namespace {
constexpr const char* audioType = "public.audio";
} // namespace

void MainViewController::setupDropInteraction() {
    dropInteraction_ = std::make_unique<UIDropInteraction>(*this);
    dropInteraction_->attach(view());
}

bool MainViewController::canHandle(UIDropInteraction&, const UIDropSession& session) {
    return session.hasItemsConformingToTypeIdentifiers({audioType});
}

UIDropOperation MainViewController::sessionDidUpdate(UIDropInteraction&, const UIDropSession&) {
    return UIDropOperation::copy;
}

void MainViewController::performDrop(UIDropInteraction&, const UIDropSession& session) {
    std::string names;
    for (const auto& item : session.items())
        names += (names.empty() ? "" : ", ") + item.itemProvider->fileURL().absoluteString();
    NSLog("Drop received: [" + names + "]");
    const auto weak = weakSelf();
    // The alert is queued on the main queue, so this can be called from the loading callback
    // whichever thread that runs on.
    const auto reportFailure = [weak] {
        Foundation::DispatchQueue::main().async([weak] {
            if (auto self = weak.lock())
                ov_createAlertView(
                    *self, Foundation::NSLocalizedString("Failed to Import"),
                    Foundation::NSLocalizedString("Failed to import your file. Please try again or try to "
                                                  "open the file through the import button."));
        });
    };
    if (session.items().empty())
        return reportFailure();
    // One drop imports one file: items after the first are logged above and otherwise ignored.
    const auto& provider = session.items().front().itemProvider;
    if (!provider || !provider->hasItemConformingToTypeIdentifier(audioType))
        return;
    provider->loadFileRepresentation(audioType, [weak, reportFailure](std::optional<URL> url, std::string) {
        if (!url)
            return reportFailure();
        // The provided file is only valid during this call: copy it before anything else.
        auto copy = OVFileUtilities::copyAudioToImportCache(*url);
        if (!copy)
            return reportFailure();
        // The closure owns the copy's URL, so it no longer depends on the provider's file, which
        // may be gone by now.
        Foundation::DispatchQueue::main().async([weak, copy = *copy] {
            if (auto self = weak.lock())
                self->setImportedFileToProcess(copy);
        });
    });
}

} // namespace VelmoraPro
