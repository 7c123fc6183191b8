#pragma once

#include "Desktop/MailDraft.h"
#include "Foundation/URL.h"
#include "UIKit/Controllers/UIAlertController.h"
#include "UIKit/Sharing/UIActivityItemProvider.h"

#include <functional>
#include <string>
#include <vector>

namespace UIKit {

// The share sheet for files, offering what this desktop can do with them: open with the default
// application, show in the file manager, copy the location, send by mail; for texts: copy them,
// send them by mail; for what item providers give (texts and pictures): copy the texts, send
// everything by mail. Shown as an action sheet (anchored through its popover controller on a tablet).
class UIActivityViewController : public UIAlertController {
public:
    // The activity types, which are also the buttons' titles.
    static constexpr const char* openActivity = "Open with Default Application";
    static constexpr const char* showActivity = "Show in File Manager";
    static constexpr const char* copyLocationActivity = "Copy Location";
    static constexpr const char* mailActivity = "Send by Mail";
    static constexpr const char* copyActivity = "Copy";

    explicit UIActivityViewController(std::vector<Foundation::URL> activityItems);
    static std::shared_ptr<UIActivityViewController> make(std::vector<Foundation::URL> items) {
        return std::make_shared<UIActivityViewController>(std::move(items));
    }
    // A sheet for texts (each may be empty).
    static std::shared_ptr<UIActivityViewController> makeForTexts(std::vector<std::string> texts);
    // A sheet for the items `providers` give once a service is picked, offering every activity
    // not in `excludedActivityTypes`.
    static std::shared_ptr<UIActivityViewController>
    makeForItemProviders(std::vector<std::shared_ptr<const UIActivityItemProvider>> providers,
                         const std::vector<UIActivityType>& excludedActivityTypes);
    const std::vector<UIActivityType>& excludedActivityTypes() const { return excluded_; }

    // Asked for their text once a service is picked; a mail takes the texts as its body and the
    // first subject a provider gives as its subject.
    std::vector<std::shared_ptr<const UIActivityItemProvider>> itemProviders;

    // Runs once the sheet is gone: the chosen activity ("" when cancelled) and whether it was done.
    std::function<void(const std::string& activityType, bool completed)> completionWithItemsHandler;
    // Does the activity at once (what its button does after the sheet closes).
    bool perform(const std::string& activityType);

protected:
    void viewWillDisappear(bool animated) override;

private:
    UIActivityViewController(std::vector<Foundation::URL> activityItems, std::vector<std::string> texts);
    void addActivities(std::initializer_list<const char*> activities);
    bool performWithProviders(const std::string& activityType);
    bool sendMail(const Desktop::MailDraft& draft);
    // An alert over the screen that showed the sheet, saying why the chosen activity was not done.
    void tellProblem();
    std::weak_ptr<UIViewController> presenter_; // kept as the sheet goes, for what it has to tell
    std::string problem_;
    std::vector<Foundation::URL> items_;
    std::vector<std::string> texts_;
    std::vector<UIActivityType> excluded_;
    bool fromProviders_ = false;
};

} // namespace UIKit
