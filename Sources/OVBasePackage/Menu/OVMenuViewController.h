#pragma once

#include "OVBasePackage/Menu/OVMenuItem.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Lists/UITableView.h"
#include "UIKit/Sharing/MFMailComposeViewController.h"
#include "UIKit/Sharing/UIActivityItemProvider.h"
#include "UIKit/Views/NSLayoutConstraint.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class UIImageView;
}

namespace OVBasePackage {

// The side menu: a panel sliding in from the left over a dimmed window, with the menu's rows
// (the embedding application's, then tutorial, tips, contact, tell a friend, review, the maker's
// site and FAQ, the social buttons) and the maker's other applications. A tap on the dimmed
// background, on the close glyph or the escape key slides it out again.
class OVMenuViewController : public UIKit::UIViewController,
                             public UIKit::UITableViewDataSource,
                             public UIKit::UITableViewDelegate,
                             public UIKit::MFMailComposeViewControllerDelegate {
public:
    OVMenuViewController();

    // The configuration, copied in by presentMenu.
    std::string appName;
    std::string appIdFree;
    std::string appIdPro;
    std::string additionalContactUsInfo;
    std::string tutorialHandle;
    std::string tipsAndTricksHandle;
    std::string twitterHandle;
    std::string facebookHandle;
    std::string instagramHandle;
    std::string tiktokHandle;
    std::string youtubeHandle;
    std::string blueSkyHandle;
    std::vector<std::shared_ptr<OVMenuItem>> customMenuItems;
    std::shared_ptr<const UIKit::UIActivityItemProvider> tellAFriendtextProvider;
    std::shared_ptr<const UIKit::UIActivityItemProvider> tellAFriendImageProvider;

    // The panel's leading offset: -330 off screen, 0 shown.
    UIKit::ConstraintRef menuLeftOffset;
    std::shared_ptr<UIKit::UIView> backgroundView;
    std::shared_ptr<UIKit::UIImageView> closeImage;
    std::shared_ptr<UIKit::UITableView> tblView;

    std::vector<std::shared_ptr<OVMenuItem>> menuItems;
    std::vector<std::shared_ptr<OVMenuItem>> appItems;

    // The maker's site, named as its row is titled.
    static constexpr const char* webSiteName = "velmora.app";
    static constexpr const char* webSiteLink = "https://velmora.app/";
    static constexpr const char* faqLink = "https://velmora.app/faq/";
    static constexpr double slideDuration = 0.3;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Slides the panel out, then dismisses the menu unanimated.
    void close();
    bool accessibilityPerformEscape() override {
        close();
        return true;
    }
    void buildMenuItems();

    void showContactMail();
    void showTellAFriend();
    void openReviewPage();

    int numberOfSections(UIKit::UITableView&) override { return 2; }
    int numberOfRows(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRow(UIKit::UITableView& table,
                                                       UIKit::NSIndexPath indexPath) override;
    UIKit::CGFloat heightForRow(UIKit::UITableView&, UIKit::NSIndexPath indexPath) override;
    void didSelectRow(UIKit::UITableView& table, UIKit::NSIndexPath indexPath) override;

    void mailComposeControllerDidFinish(UIKit::MFMailComposeViewController& controller,
                                        UIKit::MFMailComposeResult result,
                                        const std::optional<std::string>& error) override;

private:
    const std::shared_ptr<OVMenuItem>& itemAt(UIKit::NSIndexPath indexPath) const;
    std::weak_ptr<OVMenuViewController> weakSelf();

    std::shared_ptr<UIKit::UIView> panel_;
};

} // namespace OVBasePackage
