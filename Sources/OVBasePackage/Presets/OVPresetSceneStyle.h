#pragma once

#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/Geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace UIKit {
class UIButton;
class UILabel;
class UIView;
} // namespace UIKit

// The look the preset scenes share: a dimmed backdrop over the presenting screen, one rounded
// dark card in its middle, and the card's labels and buttons.
namespace OVBasePackage::OVPresetSceneStyle {

UIKit::UIColor cardColor();
UIKit::UIColor rowColor();
UIKit::UIColor textColor();
UIKit::UIColor secondaryTextColor();
// The application's button and border colour.
UIKit::UIColor accentColor();

// Clears `root` and lays the dimmed backdrop over it, the card above; a tap on the backdrop calls
// `backdropTapped`. Returns the backdrop and the card.
std::pair<std::shared_ptr<UIKit::UIView>, std::shared_ptr<UIKit::UIView>>
installBackdropAndCard(UIKit::UIView& root, std::function<void()> backdropTapped);
std::shared_ptr<UIKit::UILabel> makeLabel(UIKit::CGFloat size, double weight, const UIKit::UIColor& color);
// A filled button in the accent colour, or an outlined one for the secondary choice.
std::shared_ptr<UIKit::UIButton> makeButton(bool filled);

// A card of `size` centred in `bounds`, never wider or taller than the bounds allow.
UIKit::CGRect centredCard(UIKit::CGSize bounds, UIKit::CGSize size);

// `key` translated by the package's string table (the key itself when there is none).
std::string localized(const std::string& key);

} // namespace OVBasePackage::OVPresetSceneStyle
