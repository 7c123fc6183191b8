#pragma once

#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"
#include "Velmora_Pro/PresetModel/Filter.h"

#include <memory>

// The first page of the main screen's preset row: the user-editable preset with its six bands.
class CustomEqualiserPage : public UIKit::UIView {
public:
    explicit CustomEqualiserPage(const VelmoraPro::Filter& filter);

    UIKit::UILabel& titleLabel() const { return *titleLabel_; }
    // Shows each band's frequency and gain.
    void showBands(const VelmoraPro::Filter& filter);

    void layoutSubviews() override;

private:
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<UIKit::UILabel> titleLabel_, bandsLabel_;
};
