/*
 * Builds an action sheet for files, plain texts or item providers, and carries out the action the
 * user picks. Each source has its own set of actions, added when the sheet is made, and each
 * action leads to perform(), which branches on the same source. The outcome goes to
 * completionWithItemsHandler. A mail failure leaves its reason in problem_, which is then shown as
 * an alert on the controller that presented the sheet.
 */
#include "UIKit/Sharing/UIActivityViewController.h"

#include "Desktop/ExternalProgram.h"
#include "Foundation/AppFolders.h"
#include "Foundation/Log.h"
#include "UIKit/Sharing/DesktopClipboard.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace UIKit {

UIActivityViewController::UIActivityViewController(std::vector<Foundation::URL> activityItems)
    : UIAlertController("", "", UIAlertControllerStyle::actionSheet), items_(std::move(activityItems)) {
    addActivities({openActivity, showActivity, copyLocationActivity, mailActivity});
}

// Adds no actions itself: the factory functions do so once the rest of the state is in place.
UIActivityViewController::UIActivityViewController(std::vector<Foundation::URL> activityItems,
                                                   std::vector<std::string> texts)
    : UIAlertController("", "", UIAlertControllerStyle::actionSheet), items_(std::move(activityItems)),
      texts_(std::move(texts)) {}

std::shared_ptr<UIActivityViewController>
UIActivityViewController::makeForTexts(std::vector<std::string> texts) {
    auto sheet =
        std::shared_ptr<UIActivityViewController>(new UIActivityViewController({}, std::move(texts)));
    sheet->addActivities({copyActivity, mailActivity});
    return sheet;
}

std::shared_ptr<UIActivityViewController> UIActivityViewController::makeForItemProviders(
    std::vector<std::shared_ptr<const UIActivityItemProvider>> providers,
    const std::vector<UIActivityType>& excludedActivityTypes) {
    auto sheet = std::shared_ptr<UIActivityViewController>(new UIActivityViewController({}, {}));
    sheet->itemProviders = std::move(providers);
    // Must be set before addActivities, which reads the list while it creates the actions.
    sheet->excluded_ = excludedActivityTypes;
    sheet->fromProviders_ = true;
    sheet->addActivities({copyActivity, mailActivity});
    return sheet;
}

// Call it once per sheet, since it also appends the Cancel action.
void UIActivityViewController::addActivities(std::initializer_list<const char*> activities) {
    for (const char* activity : activities) {
        if (std::find(excluded_.begin(), excluded_.end(), activity) != excluded_.end())
            continue;
        addAction(
            UIAlertAction::make(activity, UIAlertActionStyle::defaultStyle, [this, activity](UIAlertAction&) {
                const bool done = perform(activity);
                if (!done)
                    tellProblem();
                // The handler runs after the problem alert has been requested, and it is told of
                // failures too.
                if (completionWithItemsHandler)
                    completionWithItemsHandler(activity, done);
            }));
    }
    // Cancelling reports an empty activity type and false.
    addAction(UIAlertAction::make("Cancel", UIAlertActionStyle::cancel, [this](UIAlertAction&) {
        if (completionWithItemsHandler)
            completionWithItemsHandler("", false);
    }));
}

void UIActivityViewController::viewWillDisappear(bool animated) {
    UIAlertController::viewWillDisappear(animated);
    // Remembered here for tellProblem, which needs a controller to present on once the sheet is
    // gone. The weak pointer does not keep that controller alive.
    if (UIViewController* presenter = presentingViewController())
        presenter_ = presenter->weak_from_this();
}

bool UIActivityViewController::sendMail(const Desktop::MailDraft& draft) {
    // Clears the reason left by an earlier attempt, so that tellProblem can't show a stale one.
    problem_.clear();
    return draft.send(&problem_);
}

// Only sendMail fills problem_, so other failed actions return false without an alert.
void UIActivityViewController::tellProblem() {
    auto presenter = presenter_.lock();
    if (problem_.empty() || !presenter)
        return;
    // The exchange empties problem_ as it is read, so one failure gives one alert.
    auto alert = UIAlertController::make(std::exchange(problem_, {}), "", UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::make("Close", UIAlertActionStyle::defaultStyle));
    presenter->present(alert, true);
}

// Asks the providers for their items only now that the service is known, and sorts them into texts
// and pictures. Null providers, missing items, empty texts and null images are skipped.
bool UIActivityViewController::performWithProviders(const std::string& activityType) {
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
    std::string subject;
    for (const auto& provider : itemProviders) {
        if (!provider)
            continue;
        if (const auto item = provider->itemForActivityType(activityType)) {
            if (const auto* text = std::get_if<std::string>(&*item); text && !text->empty()) {
                texts.push_back(*text);
            } else if (const auto* image = std::get_if<UIImage>(&*item); image && !image->isNull()) {
                // A picture travels as a file of the private temporary folder.
                const auto file = Foundation::temporaryFolder() /
                                  ("Shared Picture " + std::to_string(pictures.size() + 1) + ".png");
                if (image->writePNG(file))
                    pictures.push_back(file.string());
            }
        }
        // The first non-empty subject wins, and a provider without an item can still supply it.
        if (subject.empty())
            subject = provider->subjectForActivityType(activityType);
    }
    std::string text;
    for (const auto& t : texts)
        text += (text.empty() ? "" : "\n") + t;
    if (activityType == copyActivity) {
        // Copy carries text only, so a share made up of pictures alone fails here and leaves the
        // clipboard untouched.
        if (text.empty())
            return false;
        DesktopClipboard::setText(text);
        return true;
    }
    if (activityType != mailActivity)
        return false;
    return sendMail({subject, text, {}, pictures});
}

// Exclusions are checked again here, so an excluded activity is refused even if it is performed
// without its button.
bool UIActivityViewController::perform(const std::string& activityType) {
    if (std::find(excluded_.begin(), excluded_.end(), activityType) != excluded_.end())
        return false;
    // Tested before the texts and files, because a provider sheet has neither and would otherwise
    // end at "Nothing to share".
    if (fromProviders_)
        return performWithProviders(activityType);
    if (!texts_.empty()) {
        std::string text;
        for (const auto& t : texts_)
            text += (text.empty() ? "" : "\n") + t;
        if (activityType == copyActivity) {
            DesktopClipboard::setText(text);
            return true;
        }
        if (activityType == mailActivity)
            return sendMail({"", text, {}, {}});
        return false;
    }
    // Files are checked when the action runs, not when the sheet is made, so those deleted in
    // between drop out and the rest are still shared.
    std::vector<std::string> paths;
    for (const auto& url : items_)
        if (url.isFileURL() && std::filesystem::exists(url.path()))
            paths.push_back(url.path());
    if (paths.empty()) {
        Foundation::NSLog("Nothing to share");
        return false;
    }
    if (activityType == openActivity) {
        bool all = true;
        // start() stands before "&& all" so that a failure does not stop the remaining files from
        // being opened. The result is true only if every start succeeded.
        for (const auto& p : paths)
            all = Desktop::ExternalProgram::start({"xdg-open", p}) && all;
        return all;
    }
    // Shows the folder of the first file only: for "/a/b.pdf" that is "/a".
    if (activityType == showActivity)
        return Desktop::ExternalProgram::start(
            {"xdg-open", std::filesystem::path(paths.front()).parent_path().string()});
    if (activityType == copyLocationActivity) {
        std::string text;
        for (const auto& p : paths)
            text += (text.empty() ? "" : "\n") + p;
        DesktopClipboard::setText(text);
        return true;
    }
    if (activityType == mailActivity) {
        // The first file's name, "b.pdf" for "/a/b.pdf", is the subject unless a provider gives
        // one.
        std::string subject = std::filesystem::path(paths.front()).filename().string();
        std::string body;
        bool subjectGiven = false;
        for (const auto& provider : itemProviders) {
            if (!provider)
                continue;
            if (const auto item = provider->itemForActivityType(activityType)) {
                if (const auto* text = std::get_if<std::string>(&*item); text && !text->empty())
                    body += (body.empty() ? "" : "\n") + *text;
            }
            // The first non-empty subject replaces the file name, and subjectGiven keeps later
            // providers from replacing it in turn. Providers add only texts and a subject here;
            // the attachments are the files themselves.
            if (auto given = provider->subjectForActivityType(activityType);
                !subjectGiven && !given.empty()) {
                subject = std::move(given);
                subjectGiven = true;
            }
        }
        return sendMail({subject, body, {}, paths});
    }
    return false;
}

} // namespace UIKit
