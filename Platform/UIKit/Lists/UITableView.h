#pragma once

#include "UIKit/Lists/NSIndexPath.h"
#include "UIKit/Lists/ReusePool.h"
#include "UIKit/Lists/UIContextualAction.h"
#include "UIKit/Lists/UIScrollView.h"
#include "UIKit/Lists/UITableViewCell.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace UIKit {

class UIButton;
class UITableView;

class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual int numberOfSections(UITableView&) { return 1; }
    virtual int numberOfRows(UITableView&, int section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRow(UITableView&, NSIndexPath indexPath) = 0;
};

class UITableViewDelegate {
public:
    virtual ~UITableViewDelegate() = default;
    // A negative height means the table's rowHeight.
    virtual CGFloat heightForRow(UITableView&, NSIndexPath) { return -1; }
    virtual void didSelectRow(UITableView&, NSIndexPath) {}
    virtual void didDeselectRow(UITableView&, NSIndexPath) {}
    virtual std::optional<UISwipeActionsConfiguration> trailingSwipeActions(UITableView&, NSIndexPath) {
        return std::nullopt;
    }
};

// A vertical list of rows in sections. Cells are made by the data source for the rows on screen
// only and handed back for reuse as rows scroll away. A tap selects a row; a swipe to the left
// reveals the row's trailing actions.
class UITableView : public UIScrollView {
public:
    UITableView();
    explicit UITableView(const CGRect& frame);
    ~UITableView() override;

    UITableViewDataSource* dataSource = nullptr;
    UITableViewDelegate* tableDelegate = nullptr;
    CGFloat rowHeight = 44;
    bool allowsSelection = true;

    using CellFactory = ReusePool<UITableViewCell>::Factory;
    void registerCell(const std::string& identifier, CellFactory factory);
    // A cell from the reuse queue, or a new one from the registered factory (a plain cell if none).
    std::shared_ptr<UITableViewCell> dequeueReusableCell(const std::string& identifier,
                                                         NSIndexPath indexPath);

    void reloadData();
    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    int numberOfRows(int section) const;
    CGRect rectForRow(NSIndexPath indexPath) const;
    std::optional<NSIndexPath> indexPathForRow(CGPoint point) const;
    // The cell showing the row, if it is on screen.
    UITableViewCell* cellForRow(NSIndexPath indexPath) const;
    std::vector<NSIndexPath> indexPathsForVisibleRows() const;
    void scrollToRow(NSIndexPath indexPath, bool animated);

    std::optional<NSIndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRow(NSIndexPath indexPath, bool animated);
    void deselectRow(NSIndexPath indexPath, bool animated);

    // The row whose trailing actions are showing, and their buttons left to right.
    std::optional<NSIndexPath> swipedRow() const { return swiped_; }
    const std::vector<std::shared_ptr<UIButton>>& swipeActionButtons() const { return swipeButtons_; }
    void showSwipeActions(NSIndexPath indexPath);
    void hideSwipeActions();

    void layoutSubviews() override;
    // Scrolling brings other rows into view: lay out again.
    void setBounds(const CGRect& bounds) override;
    // A sideways drag is a swipe on a row, not a scroll.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override;

private:
    struct Section {
        std::vector<CGFloat> rowTops;
        std::vector<CGFloat> rowHeights;
    };
    void handleTap(CGPoint point);
    void handleSwipe(CGPoint point, bool left);
    void recycle(const NSIndexPath& indexPath);

    std::vector<Section> sections_;
    ReusePool<UITableViewCell> pool_;
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> visible_;
    std::optional<NSIndexPath> selected_;
    std::optional<NSIndexPath> swiped_;
    std::optional<UISwipeActionsConfiguration> swipeConfiguration_;
    std::vector<std::shared_ptr<UIButton>> swipeButtons_;
    bool needsReload_ = true;
};

} // namespace UIKit
