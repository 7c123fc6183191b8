/*
 * Sends a file to a sibling application in an audio and a video variant that share their
 * pasteboard, alert and prompt helpers. Each variant narrows down from URL to path to bytes; the
 * bytes step writes the pasteboard first, then tries the sibling's URLs in order and falls back to
 * the install prompt. The audio variant does this at once and returns the outcome. The video
 * variant queues the alerts, the opening and the prompt on the main queue and returns without
 * waiting for them.
 */
#include "Share/SiblingHandOff.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/FileManager.h"
#include "Foundation/Log.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Sharing/DesktopClipboard.h"

namespace Share {

using namespace UIKit;

namespace {

void presentCloseAlert(UIViewController& presenter, const std::string& title, const std::string& message) {
    auto alert = UIAlertController::make(title, message, UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::defaultStyle));
    presenter.present(alert, true);
}

// Opens the first of `urls` that some program handles; false when none does.
bool openFirstHandled(const std::vector<Foundation::URL>& urls, const std::vector<std::string>& logLines) {
    auto& application = UIApplication::shared();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        // Nothing is logged for a URL that no program handles; the next one is tried.
        if (!application.canOpenURL(urls[i]))
            continue;
        // There may be fewer log lines than URLs, so the index is checked before the line is read.
        if (i < logLines.size() && !logLines[i].empty())
            Foundation::NSLog(logLines[i]);
        application.open(urls[i]);
        return true;
    }
    return false;
}

} // namespace

bool SiblingHandOff::fileExists(const std::string& path) {
    bool isDirectory = false;
    // isDirectory is filled in by the call on the left, so the order of the two operands matters.
    // A directory counts as no file.
    return Foundation::FileManager::defaultManager().fileExists(path, isDirectory) && !isDirectory;
}

std::optional<Foundation::Data> SiblingHandOff::readFile(const std::string& path) {
    return Foundation::FileManager::defaultManager().contentsAtPath(path);
}

bool SiblingHandOff::writePasteboard(const Foundation::Data& bytes) const {
    return UIPasteboard::general().setItems(SiblingHandOffWire::pasteboardItems(bytes, app_.typeIdentifier));
}

void SiblingHandOff::offerOnDesktopClipboard(const std::string& path) {
    // The path is captured by value because the block may run after the caller's string is gone.
    Foundation::DispatchQueue::main().async([path] { DesktopClipboard::setFiles({path}); });
}

void SiblingHandOff::presentMissingFileAlert(UIViewController& presenter) {
    presentCloseAlert(presenter, "Something went wrong", "The file you try to share does not exist.");
}

void SiblingHandOff::presentNoBytesAlert(UIViewController& presenter) {
    presentCloseAlert(presenter, "Something went wrong",
                      "Your recording was incorrectly exported. Pleas try again.");
}

void SiblingHandOff::presentInstallPrompt(UIViewController& presenter) const {
    auto prompt =
        UIAlertController::make(app_.promptTitle, app_.promptMessage, UIAlertControllerStyle::alert);
    prompt->addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel));
    // The page is looked up now and copied into the handler, which therefore needs neither this
    // object nor app_ when the button is tapped.
    const auto page = SiblingHandOffWire::webPage(app_);
    prompt->addAction(UIAlertAction::make("Check it out!", UIAlertActionStyle::defaultStyle,
                                          [page](UIAlertAction&) { UIApplication::shared().open(page); }));
    presenter.present(prompt, true);
}

// The audio kind.

bool SoundHandOff::addSoundFromURL(const Foundation::URL& url, const std::string& name,
                                   const std::shared_ptr<UIViewController>& presenter) {
    return addSoundFromPath(url.path(), name, presenter);
}

bool SoundHandOff::addSoundFromPath(const std::string& path, const std::string& name,
                                    const std::shared_ptr<UIViewController>& presenter) {
    if (!fileExists(path)) {
        presentMissingFileAlert(*presenter);
        return false;
    }
    // A file that cannot be read is not offered on the desktop's clipboard. The empty optional
    // still goes on to addSoundFromData, which shows the alert, so both failures are reported in
    // one place.
    const auto bytes = readFile(path);
    if (bytes)
        offerOnDesktopClipboard(path);
    return addSoundFromData(bytes, name, presenter);
}

bool SoundHandOff::addSoundFromData(const std::optional<Foundation::Data>& bytes, const std::string& name,
                                    const std::shared_ptr<UIViewController>& presenter) {
    // A pasteboard that could not be written would leave the sibling nothing to take.
    if (!bytes || !writePasteboard(*bytes)) {
        presentNoBytesAlert(*presenter);
        return false;
    }
    // The pasteboard has to be filled before a URL is opened, because the URL carries only the
    // name and the sibling takes the bytes from the pasteboard.
    if (openFirstHandled(SiblingHandOffWire::handOffURLs(app(), name), app().openingLogLines))
        return true;
    presentInstallPrompt(*presenter);
    return false;
}

// The video kind.

bool VideoHandOff::addVideoFromURL(const Foundation::URL& url, const std::string& name,
                                   const std::shared_ptr<UIViewController>& presenter) {
    return addVideoFromPath(url.path(), name, presenter);
}

bool VideoHandOff::addVideoFromPath(const std::string& path, const std::string& name,
                                    const std::shared_ptr<UIViewController>& presenter) {
    if (!fileExists(path)) {
        // The alert must appear on the main queue, while this method may run on another one. The
        // block holds its own shared_ptr, which keeps the presenter alive until then.
        Foundation::DispatchQueue::main().async([presenter] { presentMissingFileAlert(*presenter); });
        return false;
    }
    const auto bytes = readFile(path);
    if (bytes)
        offerOnDesktopClipboard(path);
    return addVideoFromData(bytes, name, presenter);
}

bool VideoHandOff::addVideoFromData(const std::optional<Foundation::Data>& bytes, const std::string& name,
                                    const std::shared_ptr<UIViewController>& presenter) {
    if (!bytes || !writePasteboard(*bytes)) {
        Foundation::DispatchQueue::main().async([presenter] { presentNoBytesAlert(*presenter); });
        return false;
    }
    // The URLs are built on the caller's thread and moved into the block, so the block does not
    // refer to name, which may be gone by the time it runs.
    auto urls = SiblingHandOffWire::handOffURLs(app(), name);
    // The block holds the presenter by shared_ptr but this object only by plain pointer, so the
    // hand-off object must outlive this block and the one that may be queued inside it.
    Foundation::DispatchQueue::main().async([this, presenter, urls = std::move(urls)] {
        if (openFirstHandled(urls, app().openingLogLines))
            return;
        if (app().promptsInSameBlock) {
            presentInstallPrompt(*presenter);
        } else {
            // The prompt waits for a further turn of the main queue, so blocks that are already
            // queued run before it.
            Foundation::DispatchQueue::main().async([this, presenter] { presentInstallPrompt(*presenter); });
        }
    });
    // Returned without waiting for the block, so it says that the pasteboard was written, not that
    // a sibling was found or opened.
    return true;
}

} // namespace Share
