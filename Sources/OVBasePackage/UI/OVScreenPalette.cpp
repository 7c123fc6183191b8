/*
 * Builds labels for the dark screens; each call returns a new one, whose text, frame and parent
 * view are left to the caller.
 */
#include "OVBasePackage/UI/OVScreenPalette.h"

#include "UIKit/Text/UIFont.h"
#include "UIKit/Views/UILabel.h"

namespace OVBasePackage::OVScreenPalette {

std::shared_ptr<UIKit::UILabel> makeLabel(double size, double weight, const UIKit::UIColor& color) {
    auto label = std::make_shared<UIKit::UILabel>();
    label->setFont(UIKit::UIFont::systemFont(size, weight));
    label->setTextColor(color);
    return label;
}

} // namespace OVBasePackage::OVScreenPalette
