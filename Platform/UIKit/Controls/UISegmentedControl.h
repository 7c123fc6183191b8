#pragma once

#include "UIKit/Controls/UIControl.h"

#include <string>
#include <vector>

namespace UIKit {

// A row of titled segments, at most one selected; touching one selects it and sends value-changed.
class UISegmentedControl : public UIControl {
public:
    static constexpr int noSegment = -1;
    explicit UISegmentedControl(std::vector<std::string> items = {});

    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    void insertSegment(const std::string& title, int index);
    void removeAllSegments();
    void setTitle(const std::string& title, int segment);
    std::string titleForSegment(int segment) const;
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    std::optional<UIColor> selectedSegmentTintColor;
    UIFont font = UIFont::systemFont(13, UIFont::Weight::medium);

    CGSize intrinsicContentSize() const override;
    void endTracking(const UITouch* touch, const UIEvent* event) override;
    // Left and Right select the segment beside the selected one.
    bool pressWithKey(const std::string& key) override;
    void draw(const CGRect& rect) override;
    int segmentAt(CGPoint point) const;

private:
    // Selects `segment` as a touch does, sending value-changed when it changes.
    void select(int segment);
    std::vector<std::string> items_;
    int selected_ = noSegment;
};

} // namespace UIKit
