/*
 * Turns the data source's row counts and heights into row tops stored per section, then holds
 * cells only for rows that meet the current bounds. reloadData rebuilds that geometry and drops
 * the selection; layoutSubviews, requested by each setBounds, recycles cells that left and asks
 * for those that arrived. Selection and swipe code reach cells through visible_ and cope with a
 * row that has none. The selected path lives in selected_, so a row scrolled away and back is
 * shown selected again.
 */
#include "UIKit/Lists/UITableView.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Events/UIPanGestureRecognizer.h"
#include "UIKit/Events/UISwipeGestureRecognizer.h"
#include "UIKit/Events/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace UIKit {

namespace {
constexpr CGFloat swipeButtonWidth = 80;
}

UITableView::UITableView() : UITableView(CGRect{}) {}

UITableView::UITableView(const CGRect& frame) : UIScrollView(frame) {
    alwaysBounceVertical = true;
    setBackgroundColor(UIColor::systemBackgroundColor());
    auto tap = std::make_shared<UITapGestureRecognizer>(
        [this](UIGestureRecognizer& r) { handleTap(r.locationInView(this)); });
    addGestureRecognizer(tap);
    // One recognizer per direction, each capturing its own `left`; sideways drags reach them
    // because gestureRecognizerShouldBegin turns the pan down.
    for (bool left : {true, false}) {
        auto swipe = std::make_shared<UISwipeGestureRecognizer>(
            [this, left](UIGestureRecognizer& r) { handleSwipe(r.locationInView(this), left); });
        swipe->direction = left ? UISwipeDirectionLeft : UISwipeDirectionRight;
        addGestureRecognizer(swipe);
    }
}

UITableView::~UITableView() = default;

void UITableView::registerCell(const std::string& identifier, CellFactory factory) {
    pool_.registerCell(identifier, std::move(factory));
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCell(const std::string& identifier,
                                                                  NSIndexPath) {
    return pool_.dequeue(identifier);
}

void UITableView::reloadData() {
    // Must come before recycling: the action buttons sit inside a cell, which is still found
    // through visible_ here.
    hideSwipeActions();
    // Walks a copy, because recycle erases from visible_ and would invalidate the iterator and the
    // path passed to it.
    for (auto& [path, cell] : std::map(visible_))
        recycle(path);
    sections_.clear();
    selected_.reset();
    // Tops run on across sections: sections of two and one rows at height 44 give tops 0, 44 and
    // then 88, with a content height of 132.
    CGFloat y = 0;
    const int sections = dataSource ? dataSource->numberOfSections(*this) : 0;
    for (int s = 0; s < sections; ++s) {
        Section section;
        const int rows = dataSource->numberOfRows(*this, s);
        for (int r = 0; r < rows; ++r) {
            CGFloat h = tableDelegate ? tableDelegate->heightForRow(*this, {s, r}) : -1;
            if (h < 0)
                h = rowHeight;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(h);
            y += h;
        }
        sections_.push_back(std::move(section));
    }
    needsReload_ = false;
    setContentSize({bounds().width(), y});
    setNeedsLayout();
}

int UITableView::numberOfRows(int section) const {
    return section >= 0 && section < numberOfSections() ? static_cast<int>(sections_[section].rowTops.size())
                                                        : 0;
}

CGRect UITableView::rectForRow(NSIndexPath p) const {
    if (p.row < 0 || p.row >= numberOfRows(p.section))
        return CGRectZero;
    return {0, sections_[p.section].rowTops[p.row], bounds().width(), sections_[p.section].rowHeights[p.row]};
}

// upper_bound finds the first row starting below the point, so the row before it is the candidate:
// with tops 0, 44, 88 and y 50 it stops at 88, giving row 1. A point beyond a section's last row
// fails the contains test and the search goes on to the next section.
std::optional<NSIndexPath> UITableView::indexPathForRow(CGPoint point) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& tops = sections_[s].rowTops;
        auto it = std::upper_bound(tops.begin(), tops.end(), point.y);
        if (it == tops.begin())
            continue;
        const int r = static_cast<int>(it - tops.begin()) - 1;
        // Clamping x makes the row depend on y alone; the 0.01 keeps x inside the right edge,
        // which a rectangle does not contain.
        if (rectForRow({s, r}).contains({std::clamp<CGFloat>(point.x, 0, bounds().width() - 0.01), point.y}))
            return NSIndexPath{s, r};
    }
    return std::nullopt;
}

UITableViewCell* UITableView::cellForRow(NSIndexPath p) const {
    auto found = visible_.find(p);
    return found == visible_.end() ? nullptr : found->second.get();
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> out;
    for (const auto& [path, cell] : visible_)
        out.push_back(path);
    return out;
}

// Moves as little as possible: a row above the window is aligned to its top, one below to its
// bottom, and one fully in view leaves the offset as it is.
void UITableView::scrollToRow(NSIndexPath p, bool animated) {
    const CGRect row = rectForRow(p);
    CGPoint offset = contentOffset();
    if (row.minY() < offset.y)
        offset.y = row.minY();
    else if (row.maxY() > offset.y + bounds().height())
        offset.y = row.maxY() - bounds().height();
    offset.y = std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset(offset, animated);
}

void UITableView::recycle(const NSIndexPath& p) {
    auto found = visible_.find(p);
    if (found == visible_.end())
        return;
    pool_.enqueue(found->second);
    visible_.erase(found);
}

void UITableView::setBounds(const CGRect& bounds) {
    UIScrollView::setBounds(bounds);
    setNeedsLayout();
}

void UITableView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    // Only the first load happens by itself; needsReload_ is not set again, so later data changes
    // need a call to reloadData.
    if (needsReload_)
        reloadData();
    if (!dataSource)
        return;
    const CGRect visibleRect = bounds();
    // Recycling comes first so that the data source can dequeue these cells in the same pass. The
    // swiped row keeps its cell even off screen, since its buttons live there.
    for (auto& [path, cell] : std::map(visible_))
        if (!rectForRow(path).intersects(visibleRect) && swiped_ != path)
            recycle(path);
    for (int s = 0; s < numberOfSections(); ++s)
        for (int r = 0; r < numberOfRows(s); ++r) {
            const CGRect row = rectForRow({s, r});
            // Leaves only this section's loop; a later section stops at its own first row in the
            // same way.
            if (row.minY() >= visibleRect.maxY())
                break;
            if (!row.intersects(visibleRect) || visible_.count({s, r}))
                continue;
            auto cell = dataSource->cellForRow(*this, {s, r});
            if (!cell)
                continue;
            // A reused cell carries no selection of its own, so the state is put back from
            // selected_, without a fade.
            cell->setSelected(selected_ == NSIndexPath{s, r}, false);
            insertSubview(cell, 0);
            visible_[{s, r}] = cell;
        }
    // Runs over cells kept from earlier passes too, so they follow a change of width.
    for (auto& [path, cell] : visible_)
        cell->setFrame(rectForRow(path));
}

bool UITableView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
    if (&recognizer == &panGestureRecognizer()) {
        const CGPoint t = panGestureRecognizer().translationInView(this);
        // A drag of (-12, 5) is refused, while an exact diagonal still goes to the base class.
        if (std::fabs(t.x) > std::fabs(t.y))
            return false;
    }
    return UIScrollView::gestureRecognizerShouldBegin(recognizer);
}

// Changes the state without telling the delegate; handleTap does the telling. A row off screen
// only has its path recorded, and layoutSubviews marks the cell once it appears.
void UITableView::selectRow(NSIndexPath p, bool animated) {
    if (selected_ && *selected_ != p)
        deselectRow(*selected_, animated);
    selected_ = p;
    if (auto* cell = cellForRow(p))
        cell->setSelected(true, animated);
}

void UITableView::deselectRow(NSIndexPath p, bool animated) {
    if (selected_ == p)
        selected_.reset();
    if (auto* cell = cellForRow(p))
        cell->setSelected(false, animated);
}

void UITableView::handleTap(CGPoint point) {
    // While actions are showing, a tap anywhere in the table only closes them and selects nothing.
    if (swiped_) {
        hideSwipeActions();
        return;
    }
    auto p = indexPathForRow(point);
    if (!p || !allowsSelection)
        return;
    if (selected_ && *selected_ != *p) {
        // Copied because deselectRow empties selected_, and the delegate still needs the path
        // afterwards.
        const auto previous = *selected_;
        deselectRow(previous, false);
        if (tableDelegate)
            tableDelegate->didDeselectRow(*this, previous);
    }
    selectRow(*p, false);
    if (tableDelegate)
        tableDelegate->didSelectRow(*this, *p);
}

void UITableView::handleSwipe(CGPoint point, bool left) {
    if (!left) {
        hideSwipeActions();
        return;
    }
    if (auto p = indexPathForRow(point))
        showSwipeActions(*p);
}

// Does nothing more than close the open row unless the new one has a cell, a delegate and at least
// one action.
void UITableView::showSwipeActions(NSIndexPath p) {
    hideSwipeActions();
    auto* cell = cellForRow(p);
    if (!cell || !tableDelegate)
        return;
    auto configuration = tableDelegate->trailingSwipeActions(*this, p);
    if (!configuration || configuration->actions.empty())
        return;
    swiped_ = p;
    swipeConfiguration_ = configuration;
    const CGRect b = cell->bounds();
    const CGFloat total = swipeButtonWidth * static_cast<CGFloat>(configuration->actions.size());
    // Buttons fill the right end in action order: two actions on a cell 320 wide total 160, so
    // they start at 160 and 240.
    CGFloat x = b.width() - total;
    for (auto& action : configuration->actions) {
        auto button = std::make_shared<UIButton>();
        button->setTitle(action->title);
        button->setTitleColor(UIColor::whiteColor());
        button->setBackgroundColor(action->resolvedBackgroundColor());
        button->setFrame({x, 0, swipeButtonWidth, b.height()});
        x += swipeButtonWidth;
        // swipeConfiguration_ keeps the action alive while the row is open; the button does not,
        // and a press finding it gone does nothing.
        std::weak_ptr<UIContextualAction> weakAction = action;
        button->addAction(
            [this, weakAction](UIControl& sender, const UIEvent*) {
                auto a = weakAction.lock();
                if (!a || !a->handler)
                    return;
                // The handler may close the row, which lets the actions and their buttons go.
                auto keepActions = swipeConfiguration_;
                auto keepButtons = swipeButtons_;
                a->handler(*a, sender, [this](bool) { hideSwipeActions(); });
            },
            UIControlEventTouchUpInside);
        // Index 0 puts the button beneath the content view, which uncovers it by sliding left.
        cell->insertSubview(button, 0);
        swipeButtons_.push_back(button);
    }
    // Layout is forced inside the block so that the content view's frame changes there and is
    // animated.
    UIView::animate(0.25, [cell, total] {
        cell->setSwipeOffset(total);
        cell->layoutIfNeeded();
    });
}

void UITableView::hideSwipeActions() {
    if (!swiped_)
        return;
    if (auto* cell = cellForRow(*swiped_)) {
        cell->setSwipeOffset(0);
        cell->layoutIfNeeded();
    }
    // Buttons are removed by hand because prepareForReuse only resets the offset; left in place,
    // they would turn up in another row.
    for (auto& b : swipeButtons_)
        b->removeFromSuperview();
    swipeButtons_.clear();
    swiped_.reset();
    swipeConfiguration_.reset();
}

} // namespace UIKit
