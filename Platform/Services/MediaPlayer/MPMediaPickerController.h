#pragma once

#include "Services/MediaPlayer/MPMediaItem.h"
#include "UIKit/Controllers/UIViewController.h"
#include "UIKit/Lists/UITableView.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class MPMediaPickerController;
class UIButton;
class UILabel;

class MPMediaPickerControllerDelegate {
public:
    virtual ~MPMediaPickerControllerDelegate() = default;
    virtual void didPickMediaItems(MPMediaPickerController&, const MPMediaItemCollection& collection) = 0;
    virtual void mediaPickerDidCancel(MPMediaPickerController&) {}
};

enum class MPMediaType { music };

// The song picker of the music library: a panel over the presenting screen listing the library's
// songs, title and artist, read on a background queue when the picker is first shown. Choosing a
// song or cancelling (its button or the escape key) tells the delegate; the delegate dismisses the
// picker, as on the platform. Up and Down move a highlighted row and Return chooses it.
class MPMediaPickerController : public UIViewController,
                                public UITableViewDataSource,
                                public UITableViewDelegate {
public:
    explicit MPMediaPickerController(MPMediaType mediaTypes = MPMediaType::music);
    ~MPMediaPickerController() override;

    MPMediaPickerControllerDelegate* delegate = nullptr;
    // The line above the list ("Select a Song" …).
    std::string prompt;

    // The listed songs, once read.
    const std::vector<MPMediaItem>& items() const { return items_; }
    bool isLoading() const { return loading_; }
    UITableView& tableView() const { return *table_; }
    UIButton& cancelButton() const { return *cancel_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool accessibilityPerformEscape() override;
    std::vector<UIKeyCommand> keyCommands() const override;

    int numberOfRows(UITableView&, int section) override;
    std::shared_ptr<UITableViewCell> cellForRow(UITableView&, NSIndexPath indexPath) override;
    void didSelectRow(UITableView&, NSIndexPath indexPath) override;

    static constexpr CGFloat rowHeight = 58;

private:
    void showSongs(std::vector<MPMediaItem> songs);

    std::shared_ptr<UIView> dimming_;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UILabel> promptLabel_;
    std::shared_ptr<UILabel> folderLabel_;
    std::shared_ptr<UILabel> statusLabel_;
    std::shared_ptr<UITableView> table_;
    std::shared_ptr<UIButton> cancel_;
    std::vector<MPMediaItem> items_;
    bool loading_ = true;
};

} // namespace UIKit
