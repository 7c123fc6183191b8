/*
 * Runs the side menu: a panel that slides in from the left over a dimmed screen, with a table of
 * action rows above and recommended applications below. Loading the view creates the parts, parks
 * the panel off screen and builds both item lists from the public properties; appearing slides it
 * in, and closing slides it out before dismissing. The table asks for items by section, 0 for
 * menuItems and otherwise appItems, and a tap runs the item's own action with this controller.
 * Work that finishes later holds the controller weakly, so a closed menu is not kept alive.
 */
#include "OVBasePackage/Menu/OVMenuViewController.h"

#include "Foundation/AppFolders.h"
#include "Foundation/Bundle.h"
#include "Foundation/DispatchQueue.h"
#include "OVBasePackage/Config/OVStoreIdentifiers.h"
#include "OVBasePackage/Menu/OVMenuCatalogue.h"
#include "OVBasePackage/Menu/OVMenuCells.h"
#include "OVBasePackage/Menu/OVMenuStyle.h"
#include "OVBasePackage/Menu/OVStoreLinks.h"
#include "OVBasePackage/Menu/OVSupportMail.h"
#include "OVBasePackage/UI/Overlays/OVAlert.h"
#include "OVBasePackage/UI/Overlays/OVLoadingOverlay.h"
#include "UIKit/Application/BundleResources.h"
#include "UIKit/Application/UIApplication.h"
#include "UIKit/Application/UIDevice.h"
#include "UIKit/Events/UITapGestureRecognizer.h"
#include "UIKit/Sharing/UIActivityViewController.h"
#include "UIKit/Text/IconFont.h"
#include "UIKit/Views/UIImageView.h"
#include "UIKit/Views/UILabel.h"

using namespace UIKit;

namespace OVBasePackage {
namespace {

constexpr char32_t closeGlyph = 0xF20E;
// Serves both as the size the glyph is drawn at and as the side of the close picture's frame.
constexpr CGFloat closeGlyphSize = 50;
// Where the screens that present the menu end the bar along their top (their title and buttons).
constexpr CGFloat belowTheTopBar = 76;
// Dark enough that the screen beside the panel reads as set aside.
constexpr CGFloat dimmedAlpha = 0.5;

std::string localized(const std::string& key) {
    return sharedPackageBundle().localizedString(key);
}

} // namespace

// These defaults matter to a menu created directly; presentMenu overwrites every one of them, even
// with an empty string.
OVMenuViewController::OVMenuViewController()
    : tipsAndTricksHandle("https://velmora.app/tips"), twitterHandle("https://x.com/velmoraapp"),
      facebookHandle("https://facebook.com/velmoraapp"), instagramHandle("https://instagram.com/velmoraapp"),
      tiktokHandle("https://tiktok.com/@velmoraapp"), youtubeHandle("https://youtube.com/@velmoraapp"),
      blueSkyHandle("https://bsky.app/profile/velmora.app") {}

// Works only while a shared_ptr owns the controller, so it must not be called from the
// constructor. The cast is needed because shared_from_this yields a base class pointer.
std::weak_ptr<OVMenuViewController> OVMenuViewController::weakSelf() {
    return std::static_pointer_cast<OVMenuViewController>(shared_from_this());
}

void OVMenuViewController::loadView() {
    UIViewController::loadView();
    auto& root = view();
    root.setBackgroundColor(UIColor::clearColor());

    backgroundView = std::make_shared<UIView>();
    backgroundView->setBackgroundColor(UIColor::blackColor());
    // The recogniser belongs to a view this controller owns, so it captures a plain `this`; a
    // shared pointer would make the controller keep itself alive.
    backgroundView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { close(); }));
    root.addSubview(backgroundView);

    closeImage = std::make_shared<UIImageView>();
    // Image views ignore touches by default, so without this the recogniser below would never
    // fire.
    closeImage->setUserInteractionEnabled(true);
    closeImage->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { close(); }));
    root.addSubview(closeImage);

    panel_ = std::make_shared<UIView>();
    panel_->setBackgroundColor(OVMenuStyle::panel);
    // Otherwise the constraints derived from the autoresizing mask would conflict with the ones
    // activated below.
    panel_->translatesAutoresizingMaskIntoConstraints = false;
    root.addSubview(panel_);
    // Kept as a member because its constant is what slides the panel: 0 is fully on screen, minus
    // the panel's width is fully off to the left.
    menuLeftOffset = panel_->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 0);
    NSLayoutConstraint::activate({menuLeftOffset, panel_->topAnchor().constraintEqualTo(root.topAnchor()),
                                  panel_->bottomAnchor().constraintEqualTo(root.bottomAnchor()),
                                  panel_->widthAnchor().constraintEqualToConstant(OVMenuStyle::panelWidth)});

    tblView = std::make_shared<UITableView>();
    tblView->setBackgroundColor(OVMenuStyle::panel);
    // The table can only dequeue identifiers it knows, so each of the three row kinds is
    // registered here before the lists are first loaded.
    tblView->registerCell(OVActionMenuItem::identifier,
                          [](const std::string&) { return std::make_shared<OVActionMenuCell>(); });
    tblView->registerCell(OVAppMenuItem::identifier,
                          [](const std::string&) { return std::make_shared<OVAppMenuCell>(); });
    tblView->registerCell(OVSocialMenuItem::identifier,
                          [](const std::string&) { return std::make_shared<OVSocialMenuCell>(); });
    tblView->dataSource = this;
    tblView->tableDelegate = this;
    panel_->addSubview(tblView);
}

// Sets the closed state that viewDidAppear animates away from. The rows are built here too, so a
// property set after the view has loaded shows up only when buildMenuItems runs again.
void OVMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    backgroundView->setAlpha(0);
    menuLeftOffset->setConstant(-OVMenuStyle::panelWidth);
    closeImage->setAlpha(0);
    closeImage->setImage(iconFontImage(closeGlyph, closeGlyphSize, UIColor(1, 1, 1, 0.9)));
    buildMenuItems();
}

void OVMenuViewController::viewDidLayoutSubviews() {
    const CGRect bounds = view().bounds();
    backgroundView->setFrame(bounds);
    // Just beside the panel, on the dimmed screen, below the bar along the screen's top, where it
    // covers neither the screen's own buttons (those at the window's corners) nor its title; a
    // window too narrow for it there keeps it inside.
    closeImage->setFrame({std::min(OVMenuStyle::panelWidth + 16, bounds.width() - closeGlyphSize - 8),
                          belowTheTopBar, closeGlyphSize, closeGlyphSize});
    // The panel is placed by constraints but the table inside it by frame, so its height must
    // follow the panel's bounds on each layout pass; it starts 24 below the panel's top.
    tblView->setFrame({0, 24, OVMenuStyle::panelWidth, std::max<CGFloat>(0, panel_->bounds().height() - 24)});
}

void OVMenuViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    // The constant changes before the animation and the layout is forced inside it: layoutIfNeeded
    // in the block is what turns the new position into a slide instead of a jump.
    menuLeftOffset->setConstant(0);
    view().setNeedsLayout();
    UIView::animate(slideDuration, [this] {
        backgroundView->setAlpha(dimmedAlpha);
        closeImage->setAlpha(1.0);
        view().layoutIfNeeded();
    });
}

// Plays the opening backwards and dismisses only once it has ended; dismissing at once would cut
// the slide off.
void OVMenuViewController::close() {
    menuLeftOffset->setConstant(-OVMenuStyle::panelWidth);
    view().setNeedsLayout();
    const auto weak = weakSelf();
    UIView::animate(
        slideDuration,
        [this] {
            backgroundView->setAlpha(0);
            closeImage->setAlpha(0);
            view().layoutIfNeeded();
        },
        [weak](bool) {
            // The dismissal is unanimated because the panel has already left the screen. It
            // happens whether or not the animation reports that it ran to its end.
            if (auto self = weak.lock())
                self->dismiss(false);
        });
}

// Rebuilds both lists from scratch, so calling it again after changing a property does not double
// any row. The embedding application's own rows come first, then the links and support rows, then
// the social buttons.
void OVMenuViewController::buildMenuItems() {
    menuItems.clear();
    menuItems.insert(menuItems.end(), customMenuItems.begin(), customMenuItems.end());
    const auto row = [this](const std::string& title, OVActionMenuItem::Action action) {
        menuItems.push_back(std::make_shared<OVActionMenuItem>(title, true, std::move(action)));
    };
    // The link is copied into the action, so a row keeps the address it was built with even if the
    // property changes later.
    const auto link = [](const std::string& text) {
        return [text](OVMenuViewController*) { ovOpenMenuLink(text); };
    };
    if (!tutorialHandle.empty())
        row(localized("Tutorial"), link(tutorialHandle));
    if (!tipsAndTricksHandle.empty())
        row(localized("Tips & Tricks"), link(tipsAndTricksHandle));
    // The action uses the controller handed to it rather than capturing `this`, so the items hold
    // no reference back to the menu that owns them.
    row(localized("Contact Us!"), [](OVMenuViewController* menu) {
        if (menu)
            menu->showContactMail();
    });
    row(localized("Tell a Friend"), [](OVMenuViewController* menu) {
        if (menu)
            menu->showTellAFriend();
    });
    row(localized("Leave a Review"), [](OVMenuViewController* menu) {
        if (menu)
            menu->openReviewPage();
    });
    row(webSiteName, link(webSiteLink));
    row(localized("Check our online FAQ"), link(faqLink));
    menuItems.push_back(std::make_shared<OVSocialMenuItem>(twitterHandle, facebookHandle, instagramHandle,
                                                           tiktokHandle, youtubeHandle, blueSkyHandle));

    appItems.clear();
    // The heading is an ordinary action row with no line and an action that does nothing.
    appItems.push_back(std::make_shared<OVActionMenuItem>(localized("Try our Other Apps"), false,
                                                          [](OVMenuViewController*) {}));
    const auto& catalogue = ovMenuCatalogue();
    for (std::size_t k = 0; k < catalogue.size(); ++k) {
        const auto& entry = catalogue[k];
        // An application the settings give no identifier is never taken for the embedding one.
        const std::string appId = ovStoreIdentifier(entry.name);
        // Leaves out the application the menu is shown in, under either of its identifiers. An
        // unset appIdFree or appIdPro is an empty string too, so without the first test every
        // application lacking an identifier would match it and disappear.
        if (!appId.empty() && (appId == appIdFree || appId == appIdPro))
            continue;
        // The index counts catalogue entries, not rows shown: if the entry at 2 is skipped, the
        // one at 3 still gets the line break and the one at 4 does not.
        const std::string pitch = localized(entry.pitch) + (k < 4 ? "\n  " : "");
        appItems.push_back(std::make_shared<OVAppMenuItem>(
            entry.name, pitch, imageNamed(entry.iconName, sharedPackageBundle()), appId));
    }
    // There is no table before loadView has run; building the lists earlier is fine, as the table
    // reads them later.
    if (tblView)
        tblView->reloadData();
}

// The reference points into the list and is good only until that list is rebuilt. A row past the
// end throws std::out_of_range instead of reading outside the list.
const std::shared_ptr<OVMenuItem>& OVMenuViewController::itemAt(NSIndexPath indexPath) const {
    const auto& items = indexPath.section == 0 ? menuItems : appItems;
    return items.at(std::size_t(indexPath.row));
}

int OVMenuViewController::numberOfRows(UITableView&, int section) {
    return int(section == 0 ? menuItems.size() : appItems.size());
}

// Fills a possibly reused cell, so whatever differs between rows of one kind is written every
// time. The item's class selects the branch, and the cell's class is checked as well before it is
// touched.
std::shared_ptr<UITableViewCell> OVMenuViewController::cellForRow(UITableView& table, NSIndexPath indexPath) {
    const auto& item = itemAt(indexPath);
    auto cell = table.dequeueReusableCell(item->cellIdentifier, indexPath);
    if (auto* action = dynamic_cast<OVActionMenuItem*>(item.get())) {
        if (auto* actionCell = dynamic_cast<OVActionMenuCell*>(cell.get())) {
            actionCell->setShowLine(action->showLine);
            actionCell->titleLabel->setText(action->label);
            // The heading of the other applications stands out from the rows it heads.
            actionCell->titleLabel->setTextColor(indexPath.section == 0 ? OVMenuStyle::text
                                                                        : OVMenuStyle::heading);
        }
    } else if (auto* social = dynamic_cast<OVSocialMenuItem*>(item.get())) {
        if (auto* socialCell = dynamic_cast<OVSocialMenuCell*>(cell.get())) {
            // Each handler owns a copy of its link, so it does not depend on the item staying in
            // the list. A missing link leaves a button that does nothing.
            const auto opener = [](const std::optional<std::string>& link) {
                return [link] {
                    if (link)
                        ovOpenMenuLink(*link);
                };
            };
            socialCell->twitterHandler = opener(social->twitterHandle);
            socialCell->facebookHandler = opener(social->facebookHandle);
            socialCell->instagramHandler = opener(social->instagramHandle);
            socialCell->tiktokHandler = opener(social->tiktokHandle);
            socialCell->youtubeHandler = opener(social->youtubeHandle);
            socialCell->blueSkyHandler = opener(social->blueSkyHandle);
        }
    } else if (auto* app = dynamic_cast<OVAppMenuItem*>(item.get())) {
        if (auto* appCell = dynamic_cast<OVAppMenuCell*>(cell.get())) {
            appCell->titleLabel->setText(app->label);
            appCell->subtitleLabel->setText(app->subLabel);
            appCell->iconView->setImage(app->image);
        }
    }
    return cell;
}

// The heights go with the fixed offsets in the cells' layoutSubviews, so the two need changing
// together.
CGFloat OVMenuViewController::heightForRow(UITableView&, NSIndexPath indexPath) {
    const auto& item = itemAt(indexPath);
    if (dynamic_cast<OVAppMenuItem*>(item.get()))
        return 68;
    if (dynamic_cast<OVSocialMenuItem*>(item.get()))
        return 72;
    // Only action rows and plain items get here: 54 for a row of the first section, 64 for the
    // heading of the second.
    return indexPath.section == 0 ? 54 : 64;
}

void OVMenuViewController::didSelectRow(UITableView& table, NSIndexPath indexPath) {
    // Deselecting first lets the text return from its pressed dimming, since a row's action may
    // leave the menu open.
    table.deselectRow(indexPath, true);
    // The item stays alive while it acts, whatever its action does to the lists.
    const auto item = itemAt(indexPath);
    item->performAction(this);
}

// Takes appIdPro alone; appIdFree plays no part. When no page can be formed from it, nothing
// opens.
void OVMenuViewController::openReviewPage() {
    if (const auto page = OVStoreLinks::reviewPage(appIdPro))
        UIApplication::shared().open(*page);
}

void OVMenuViewController::showTellAFriend() {
    std::vector<std::shared_ptr<const UIActivityItemProvider>> items;
    if (tellAFriendtextProvider)
        items.push_back(tellAFriendtextProvider);
    if (tellAFriendImageProvider)
        items.push_back(tellAFriendImageProvider);
    auto sheet = UIActivityViewController::makeForItemProviders(
        std::move(items), {UIActivityTypeAssignToContact, UIActivityTypeCopyToPasteboard, UIActivityTypePrint,
                           UIActivityTypeSaveToCameraRoll, UIActivityTypeAirDrop});
    // A popover needs an anchor; an empty rectangle at the view's centre serves, as no single
    // control opened the sheet.
    auto& popover = sheet->popoverPresentationController();
    popover.sourceView = viewPointer();
    popover.sourceRect = {view().bounds().center(), {0, 0}};
    const auto weak = weakSelf();
    // The sheet may finish after the menu is gone, hence the weak pointer. A cancelled share ends
    // without the thank-you.
    sheet->completionWithItemsHandler = [weak](const std::string&, bool completed) {
        auto self = weak.lock();
        if (!self || !completed)
            return;
        ov_showCompletionOverlay(*self, localized("Thank you for sharing") + " " + self->appName + "!", "",
                                 2.0);
    };
    present(sheet, true);
}

// Without a mail program an alert takes the composer's place. Otherwise the device details are
// collected right away, while the body is put together and shown in a later turn of the main
// queue.
void OVMenuViewController::showContactMail() {
    if (!MFMailComposeViewController::canSendMail()) {
        ov_createAlertView(*this, localized("No mail program is set up on this computer"), std::nullopt);
        return;
    }
    auto composer = std::make_shared<MFMailComposeViewController>();
    composer->mailComposeDelegate = this;
    composer->setSubject(OVSupportMail::subject(appName));
    composer->setToRecipients({OVSupportMail::address});
    const std::string information = OVSupportMail::informationText(
        OVSupportMail::versionText(Foundation::Bundle::main().infoDictionary()), UIDevice::current().model(),
        UIDevice::current().systemVersion(),
        OVSupportMail::freeSpaceText(OVSupportMail::availableBytes(Foundation::NSHomeDirectory())));
    const auto weak = weakSelf();
    // The block owns the composer, which nothing else here keeps alive once this method returns,
    // but holds the menu only weakly. If the menu is gone by then, the composer is released
    // unshown.
    Foundation::DispatchQueue::main().async([weak, composer, information] {
        auto self = weak.lock();
        if (!self)
            return;
        // The `true` marks the body as HTML, so additionalContactUsInfo is taken as markup. It is
        // read only now, unlike the device details.
        composer->setMessageBody(OVSupportMail::body(information, self->additionalContactUsInfo), true);
        self->present(composer, true);
    });
}

void OVMenuViewController::mailComposeControllerDidFinish(MFMailComposeViewController& controller,
                                                          MFMailComposeResult result,
                                                          const std::optional<std::string>& error) {
    // A draft the mail program never got is said on screen, as the share sheet's mail says it.
    const auto problem = result == MFMailComposeResult::failed ? error : std::nullopt;
    // The alert waits for the composer's dismissal to complete, because the menu cannot present it
    // while the composer is still up. A failure that brings no error text closes the composer
    // without an alert.
    controller.dismiss(true, [weak = weakSelf(), problem] {
        if (auto self = weak.lock(); self && problem)
            ov_createAlertView(*self, *problem, std::nullopt);
    });
}

} // namespace OVBasePackage
