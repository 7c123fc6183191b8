#pragma once

#include "UIKit/UIButton.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIView.h"
#include "Velmora_Pro/PresetModel/Filter.h"

#include <array>
#include <functional>
#include <memory>

// One page of the main screen's preset row: the preset's picture, title and subtitle, and the
// three intensity buttons (the custom preset shows its six bands instead of a picture).
class PresetPageView : public UIKit::UIView {
public:
    explicit PresetPageView(const VelmoraPro::Filter& filter);

    bool isCustom() const { return custom_; }
    int preset() const { return preset_; }
    // Shows intensity 1, 2 or 3 as chosen; calls no handler.
    void setPreset(int preset);
    // Called with the intensity the user tapped.
    std::function<void(int)> presetChangeHandler;
    void setButtonsShown(bool shown);

    const std::shared_ptr<UIKit::UIImageView>& imageView() const { return imageView_; }
    UIKit::UILabel& titleLabel() const { return *titleLabel_; }

    void layoutSubviews() override;

private:
    bool custom_;
    int preset_ = 2;
    std::shared_ptr<UIKit::UIView> card_;
    std::shared_ptr<UIKit::UIImageView> imageView_;
    std::shared_ptr<UIKit::UILabel> titleLabel_, subtitleLabel_;
    std::array<std::shared_ptr<UIKit::UIButton>, 3> intensityButtons_;
};
