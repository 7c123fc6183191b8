/*
 * Offers the sources an import can come from, shows the matching picker and copies what was picked
 * into the import cache. Document picks are queued on the main queue and reach importPickedURLs,
 * which takes files directly and filters the entries of folders; a photo library pick is loaded by
 * its item provider, copied in the callback and finished on the main queue. The controller given
 * to presentImportOptions is kept for showing pickers and the loading overlay, so that call must
 * come before the separate picker methods. Sheet actions and main queue blocks hold the importer
 * weakly and do nothing once it is gone.
 */
#include "OVBasePackage/Import/OVAudioVideoImporter.h"

#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "OVBasePackage/Config/OVFileUtilities.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Sharing/UniformTypes.h"

#include <ctime>
#include <set>

using Foundation::NSLog;
using Foundation::URL;
using namespace UIKit;

namespace OVBasePackage {
namespace {

// These identifiers serve twice: as the types the file picker offers and as the test for entries
// found inside a folder.
constexpr const char* audioType = "public.audio";
constexpr const char* videoType = "public.video";
constexpr const char* movieType = "public.movie";

// The importer's texts are the embedding application's to translate.
std::string localized(const std::string& key) {
    return Foundation::Bundle::main().localizedString(key);
}

// Each of these two tests rules out only the opposite type, so audioAndVideo passes both.
bool includesAudio(OVAudioVideoImporterMediaType type) {
    return type != OVAudioVideoImporterMediaType::onlyVideo;
}
bool includesVideo(OVAudioVideoImporterMediaType type) {
    return type != OVAudioVideoImporterMediaType::onlyAudio;
}

// What the file's name says it is, through the desktop's MIME database: an entry without a known
// extension, and a folder, is neither. Video is what the desktop calls a movie too (MP4, QuickTime …).
bool isAudioFile(const URL& file) {
    // An extension without a known type gives no identifier, and the file then counts as not
    // audio.
    const auto type = typeIdentifierForFileNameExtension(file.path());
    return type && typeConformsTo(*type, audioType);
}
bool isVideoFile(const URL& file) {
    const auto type = typeIdentifierForFileNameExtension(file.path());
    return type && (typeConformsTo(*type, videoType) || typeConformsTo(*type, movieType));
}

std::string importingMessage(std::size_t count) {
    return "Importing " + std::to_string(count) + " Files";
}

// Today as four-digit year, month and day between slashes: "2024/05/17".
std::string todaysDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The text takes ten characters and a terminator, so 16 bytes are enough for a four-digit
    // year.
    char text[16];
    std::strftime(text, sizeof text, "%Y/%m/%d", &local);
    return text;
}

// The copies of one import: a name met before gets a number ("take 2.wav"), so no file of the
// import takes the place of another.
class ImportCopies {
public:
    std::optional<URL> copy(const URL& source) {
        const auto name = freeName(source.lastPathComponent());
        auto copied = OVFileUtilities::copyToImportCache(source, name);
        // A name is taken only once its copy succeeded, so a failed copy leaves it free for the
        // next file.
        if (copied)
            names_.insert(name);
        return copied;
    }

private:
    std::string freeName(const std::string& name) const {
        if (!names_.count(name))
            return name;
        // The number goes before the last dot: a second "take.wav" becomes "take 2.wav", and
        // "a.tar.gz" becomes "a.tar 2.gz". A dot in first place is no extension, so ".hidden"
        // becomes ".hidden 2".
        const auto dot = name.rfind('.');
        const bool hasExtension = dot != std::string::npos && dot > 0;
        const std::string stem = hasExtension ? name.substr(0, dot) : name;
        const std::string extension = hasExtension ? name.substr(dot) : "";
        // Numbered names are checked too, since a picked file may itself be called "take 2.wav";
        // the next one is then "take 3.wav". The search ends because the set is finite.
        for (int n = 2;; ++n) {
            std::string numbered = stem + " " + std::to_string(n) + extension;
            if (!names_.count(numbered))
                return numbered;
        }
    }
    // Names given out during this import. The set starts empty for each import and knows nothing
    // of files copied by earlier ones.
    std::set<std::string> names_;
};

} // namespace

std::vector<std::string> allowedContentTypes(OVAudioVideoImporterMediaType mediaType) {
    switch (mediaType) {
    case OVAudioVideoImporterMediaType::onlyAudio:
        return {audioType};
    case OVAudioVideoImporterMediaType::onlyVideo:
        return {videoType, movieType};
    case OVAudioVideoImporterMediaType::audioAndVideo:
        return {audioType, videoType, movieType};
    }
    // Reached only by a value outside the enumeration.
    return {};
}

std::string OVAudioVideoImporter::fromFilesTitle() {
    return localized("From Files");
}

void OVAudioVideoImporter::presentImportOptions(std::shared_ptr<UIViewController> from, CGRect below) {
    presentingViewController_ = std::move(from);
    // With a single possible source there is nothing to choose, so the sheet is skipped.
    if (!allowFolderImport && mediaType == OVAudioVideoImporterMediaType::onlyAudio) {
        presentFilePicker();
        return;
    }
    // Indexed by the media type's numeric value, so the order must follow the enumerators.
    static const char* const messages[] = {"Select Audio", "Select Video", "Select Audio or Video"};
    auto sheet =
        UIAlertController::make("", localized(messages[int(mediaType)]), UIAlertControllerStyle::actionSheet);
    if (presentingViewController_) {
        // The anchor is needed where the sheet appears as a popover, which has to know what it
        // points at.
        sheet->popoverPresentationController().sourceView = presentingViewController_->viewPointer();
        sheet->popoverPresentationController().sourceRect = below;
        sheet->popoverPresentationController().permittedArrowDirections = UIPopoverArrowDirection::up;
    }
    // The weak pointer keeps the sheet from extending the importer's life. It is empty unless a
    // shared pointer owns the importer, and the actions then do nothing.
    const std::weak_ptr<OVAudioVideoImporter> weak = weak_from_this();
    const auto action = [&](const std::string& title, const char* image,
                            void (OVAudioVideoImporter::*step)()) {
        auto made =
            UIAlertAction::make(title, UIAlertActionStyle::defaultStyle, [weak, step](UIAlertAction&) {
                if (auto self = weak.lock())
                    ((*self).*step)();
            });
        made->image = imageNamed(image, sharedPackageBundle());
        sheet->addAction(made);
    };
    if (allowFolderImport)
        action(localized("Select an Entire Folder"), "files_icon",
               &OVAudioVideoImporter::presentFolderPicker);
    action(fromFilesTitle(), "files_icon", &OVAudioVideoImporter::presentFilePicker);
    if (includesVideo(mediaType))
        action(localized("From Videos Folder"), "photos_icon", &OVAudioVideoImporter::presentPhotoPicker);
    sheet->addAction(UIAlertAction::make(localized("Cancel"), UIAlertActionStyle::cancel));
    if (presentingViewController_)
        presentingViewController_->present(sheet, true);
}

void OVAudioVideoImporter::present(std::shared_ptr<UIViewController> picker) {
    // Without a kept controller the picker is dropped and no answer follows.
    if (presentingViewController_)
        presentingViewController_->present(std::move(picker), true);
}

void OVAudioVideoImporter::presentFilePicker() {
    auto picker = std::make_shared<UIDocumentPickerViewController>(allowedContentTypes(mediaType));
    // Only the difference between one and several reaches this picker: a limit of 0 or 5 equally
    // allows multiple selection.
    picker->allowsMultipleSelection = selectionLimit != 1;
    picker->delegate = this;
    present(picker);
}

void OVAudioVideoImporter::presentFolderPicker() {
    auto picker = std::make_shared<UIDocumentPickerViewController>(std::vector<std::string>{"public.folder"});
    picker->allowsMultipleSelection = selectionLimit != 1;
    picker->delegate = this;
    present(picker);
}

void OVAudioVideoImporter::presentPhotoPicker() {
    PHPickerConfiguration configuration;
    configuration.filter = PHPickerFilter::videos;
    configuration.selectionLimit = selectionLimit;
    configuration.preferredAssetRepresentationMode = PHPickerConfigurationAssetRepresentationMode::current;
    auto picker = std::make_shared<PHPickerViewController>(configuration);
    picker->delegate = this;
    present(picker);
}

void OVAudioVideoImporter::documentPickerWasCancelled(UIDocumentPickerViewController&) {
    // Queuing lets the picker's callback return before the completion handler runs. The empty
    // optional marks a cancel, as opposed to an empty list, which means that nothing could be
    // copied.
    const std::weak_ptr<OVAudioVideoImporter> weak = weak_from_this();
    Foundation::DispatchQueue::main().async([weak] {
        if (auto self = weak.lock())
            self->completionHandler(std::nullopt);
    });
}

void OVAudioVideoImporter::didPickDocuments(UIDocumentPickerViewController&, const std::vector<URL>& urls) {
    const std::weak_ptr<OVAudioVideoImporter> weak = weak_from_this();
    Foundation::DispatchQueue::main().async([weak, urls] {
        if (auto self = weak.lock())
            self->importPickedURLs(urls);
    });
}

void OVAudioVideoImporter::importPickedURLs(const std::vector<URL>& urls) {
    if (presentingViewController_)
        ov_showLoadingOverlay(*presentingViewController_, importingMessage(urls.size()), false);
    // Shared by all picked files and folders, so equal names from two different folders are told
    // apart as well.
    ImportCopies copies;
    std::vector<OVAudioVideoImporterResult> results;
    const auto take = [&](const URL& source, const char* copiedLine, const char* failedLine) {
        if (auto copied = copies.copy(source)) {
            NSLog(copiedLine);
            // The shown name comes from the source, not from the copy: two files called "take.wav"
            // both show as "take" although the second copy is numbered.
            results.push_back({*copied, source.deletingPathExtension().lastPathComponent()});
        } else {
            NSLog(failedLine);
        }
    };
    auto& files = Foundation::FileManager::defaultManager();
    for (const auto& url : urls) {
        // A file picked directly is not tested for its type here, because the picker was already
        // limited to the allowed types.
        if (!url.hasDirectoryPath()) {
            take(url, "URL Copied", "Unable to copy file");
            continue;
        }
        NSLog("URL is Folder");
        auto entries = files.contentsOfDirectory(url);
        // A folder that cannot be listed is skipped and the remaining picks go on.
        if (!entries)
            continue;
        // The cut comes before the type tests, so entries that are no media count towards it: of
        // 12000 entries the last 2000 are not looked at.
        if (entries->size() > maximumFolderEntries)
            entries->resize(maximumFolderEntries);
        if (presentingViewController_)
            ov_showLoadingOverlay(*presentingViewController_, importingMessage(entries->size()), false);
        NSLog("Directory read: " + std::to_string(entries->size()));
        // Entries are tested by type and not opened as folders, so subfolders are not searched.
        for (const auto& entry : *entries) {
            if (includesAudio(mediaType) && isAudioFile(entry))
                take(entry, "URL Copied - audio", "Unable to copy audio file");
            if (includesVideo(mediaType) && isVideoFile(entry))
                take(entry, "URL Copied - video", "Unable to copy video file");
        }
    }
    // The overlay goes away before the handler runs, so the handler meets a controller without it.
    if (presentingViewController_)
        ov_hideLoadingOverlay(*presentingViewController_, false);
    completionHandler(std::move(results));
}

void OVAudioVideoImporter::didFinishPicking(PHPickerViewController& picker,
                                            const std::vector<PHPickerResult>& results) {
    picker.dismiss(true);
    // Taken before the load starts, so the name carries the day of the pick even if loading runs
    // past midnight.
    const std::string date = todaysDate();
    NSLog("File selected");
    const auto hideOverlay = [this] {
        if (presentingViewController_)
            ov_hideLoadingOverlay(*presentingViewController_, false);
    };
    if (results.empty() || !results.front().itemProvider) {
        NSLog("No result found");
        hideOverlay();
        return;
    }
    const auto provider = results.front().itemProvider;
    NSLog("Provider: " + provider->suggestedName());
    if (!provider->hasItemConformingToTypeIdentifier(movieType) &&
        !provider->hasItemConformingToTypeIdentifier(videoType)) {
        hideOverlay();
        return;
    }
    NSLog("Starting import");
    if (presentingViewController_)
        ov_showLoadingOverlay(*presentingViewController_, localized("Importing"), false);
    const std::weak_ptr<OVAudioVideoImporter> weak = weak_from_this();
    provider->loadFileRepresentation(movieType, [weak, date](std::optional<URL> file, std::string) {
        // The provided file is copied before the callback returns; the name shown is never a path.
        const auto copied = file ? OVFileUtilities::copyToImportCache(*file) : std::nullopt;
        // The overlay and the completion handler belong on the main thread, so only the copying is
        // done in the provider's callback.
        Foundation::DispatchQueue::main().async([weak, copied, date] {
            auto self = weak.lock();
            if (!self)
                return;
            if (self->presentingViewController_)
                ov_hideLoadingOverlay(*self->presentingViewController_, false);
            std::vector<OVAudioVideoImporterResult> imported;
            // A failed load or copy still answers, with an empty list. Otherwise the name reads
            // like "No Name 2024/05/17"; its slashes make it text for display, not a file name.
            if (copied)
                imported.push_back({*copied, "No Name " + date});
            self->completionHandler(std::move(imported));
        });
    });
}

} // namespace OVBasePackage
