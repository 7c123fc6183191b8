/*
 * Colours a navigation bar through an extra layer that layoutSubviews stretches up to the top of
 * the screen. Both constructors run the same initializer, whose tint call creates that layer.
 */
#include "Velmora_Pro/Legacy/VelmoringNavigationBar.h"

#include "Velmora_Pro/Palette/UIColorPL.h"

using namespace UIKit;

namespace VelmoraPro {

VelmoringNavigationBar::VelmoringNavigationBar() {
    initializer();
}

VelmoringNavigationBar::VelmoringNavigationBar(const CGRect& frame) {
    setFrame(frame);
    initializer();
}

void VelmoringNavigationBar::initializer() {
    setBarTintColor(UIColorPL::navigationBackgroundColor());
    setTintColor(UIColor::whiteColor());
    titleLabel().setTextColor(UIColor::whiteColor());
    shadowImage = UIImage::empty();
}

void VelmoringNavigationBar::setBarTintColor(std::optional<UIColor> color) {
    barTintColor_ = color;
    // Without a colour the bar turns near-white and the extra layer clear, so the layer hides
    // nothing.
    setBackgroundColor(color.value_or(UIColor::white(0.97)));
    if (!colorLayer) {
        colorLayer = std::make_shared<CALayer>();
        layer().addSublayer(colorLayer);
    }
    colorLayer->setBackgroundColor(color.value_or(UIColor::clearColor()));
}

void VelmoringNavigationBar::layoutSubviews() {
    UINavigationBar::layoutSubviews();
    if (!colorLayer)
        return;
    const CGFloat y = frame().origin.y;
    // A bar at y = 20 and 44 high gets a layer from -20 with height 64, covering the 20 points
    // above it as well.
    colorLayer->setFrame({0, -y, bounds().size.width, y + bounds().size.height});
    // Below the title and the buttons: the bar's own background is its layer, not a sublayer.
    layer().insertSublayer(colorLayer, 0);
}

} // namespace VelmoraPro
