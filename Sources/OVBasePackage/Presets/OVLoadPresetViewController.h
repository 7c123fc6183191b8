#pragma once

#include "OVBasePackage/Presets/OVPresetStruct.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Lists/UITableView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {
class UIButton;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// The list of saved user presets, shown over the screen that asked for it. Choosing a row hands
// that preset to `completionHandler`; cancelling calls `cancelHandler`. The screen never dismisses
// itself: its presenter does so in those handlers. A row's buttons and its swipe actions rename (by
// saving the record again under its own file) and delete presets, and the list is read again after
// each. The keyboard works the list as a desktop list: the arrow keys move the highlighted row,
// Return chooses it, F2 renames and Delete (or Backspace) deletes it.
class OVLoadPresetViewController : public UIKit::UIViewController,
                                   public UIKit::UITableViewDataSource,
                                   public UIKit::UITableViewDelegate {
public:
    std::function<void(OVPresetStruct::Ref)> completionHandler = [](OVPresetStruct::Ref) {};
    std::function<void()> cancelHandler = [] {};

    std::shared_ptr<UIKit::UILabel> headerLabel;
    std::shared_ptr<UIKit::UILabel> emptyLabel;
    std::shared_ptr<UIKit::UITableView> tblView;
    std::shared_ptr<UIKit::UIButton> cancelButton;
    // Row i shows options[i], in the order of the presets folder.
    std::vector<OVPresetStruct::Ref> options;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

    bool canBecomeFirstResponder() const override { return true; }
    std::vector<UIKit::UIKeyCommand> keyCommands() const override;

    void cancelTapped();
    // The escape key cancels as the cancel button does.
    bool accessibilityPerformEscape() override {
        cancelTapped();
        return true;
    }
    void cancelGesture();

    int numberOfRows(UIKit::UITableView&, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRow(UIKit::UITableView&,
                                                       UIKit::NSIndexPath indexPath) override;
    void didSelectRow(UIKit::UITableView&, UIKit::NSIndexPath indexPath) override;
    std::optional<UIKit::UISwipeActionsConfiguration>
    trailingSwipeActions(UIKit::UITableView&, UIKit::NSIndexPath indexPath) override;

    // Asks for a new name of `preset`, pre-filled with its current one.
    void showRenameAlert(const OVPresetStruct::Ref& preset);
    // Asks whether to delete `preset`; `finish` hears when the question is answered.
    void confirmDelete(
        const OVPresetStruct::Ref& preset, std::function<void(bool)> finish = [](bool) {});
    // The question the delete sheet asks about a preset named `name`.
    static std::string deleteMessage(const std::string& name);

    static constexpr UIKit::CGFloat rowHeight = 52;

private:
    void reloadOptions();
    // The preset of the highlighted row, if a row is highlighted.
    OVPresetStruct::Ref highlightedPreset() const;
    void rename(const OVPresetStruct::Ref& preset, const std::string& name);
    void refuseName(const OVPresetStruct::Ref& preset, const std::string& title, const std::string& message);
    void showFailure(const std::string& title, const std::string& message);

    std::shared_ptr<UIKit::UIView> backdrop_;
    std::shared_ptr<UIKit::UIView> card_;
};

} // namespace OVBasePackage
