#pragma once

#include "UIKit/Views/UIView.h"

#include <memory>
#include <string>

namespace UIKit {

class UILabel;

// One row of a table: a content view with a text label, a selection background and, while a swipe
// shows its actions, the content slid aside.
class UITableViewCell : public UIView {
public:
    explicit UITableViewCell(std::string reuseIdentifier = "");
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    UIView& contentView() const { return *contentView_; }
    UILabel& textLabel() const { return *textLabel_; }
    bool isSelected() const { return selected_; }
    // Selection shows a grey background; unselecting with animation fades it out.
    virtual void setSelected(bool selected, bool animated);
    UIView& selectedBackgroundView() const { return *selectedBackground_; }
    // Called before the cell is handed out again by the table.
    virtual void prepareForReuse();
    void layoutSubviews() override;

    // How far the content is slid left to show swipe actions (0 when closed).
    CGFloat swipeOffset() const { return swipeOffset_; }
    void setSwipeOffset(CGFloat offset);

private:
    std::string reuseIdentifier_;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIView> selectedBackground_;
    std::shared_ptr<UIView> separator_;
    bool selected_ = false;
    CGFloat swipeOffset_ = 0;
};

} // namespace UIKit
