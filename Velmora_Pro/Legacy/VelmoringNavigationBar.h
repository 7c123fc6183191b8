#pragma once

#include "UIKit/Controllers/UINavigationController.h"
#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Views/CALayer.h"
#include "UIKit/Views/UILabel.h"

#include <memory>
#include <optional>

namespace VelmoraPro {

// A navigation bar in the application's colour, with white buttons and title and no shadow line.
// Its colour also covers the area above the bar (the status bar). Meant for storyboards.
class VelmoringNavigationBar : public UIKit::UINavigationBar {
public:
    VelmoringNavigationBar();
    explicit VelmoringNavigationBar(const UIKit::CGRect& frame);

    std::optional<UIKit::UIColor> barTintColor() const { return barTintColor_; }
    // The bar's colour; the first one set creates the colour layer, later ones recolour it.
    void setBarTintColor(std::optional<UIKit::UIColor> color);
    UIKit::UIImage shadowImage;

    // Absent until the first bar tint is set.
    std::shared_ptr<UIKit::CALayer> colorLayer;
    std::shared_ptr<UIKit::UIView> countView;
    std::shared_ptr<UIKit::UILabel> countLabel;

    void layoutSubviews() override;

private:
    void initializer();
    std::optional<UIKit::UIColor> barTintColor_;
};

} // namespace VelmoraPro
