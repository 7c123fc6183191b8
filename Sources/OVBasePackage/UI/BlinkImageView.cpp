/*
 * Sets the normal and highlighted pictures and gives BlinkingControl a shared pointer to the view,
 * cast from its own pointer().
 */
#include "OVBasePackage/UI/BlinkImageView.h"

using namespace UIKit;

namespace OVBasePackage {

BlinkImageView::BlinkImageView(const UIImage& image, const UIImage& highlightedImage) : UIImageView(image) {
    setHighlightedImage(highlightedImage);
}

std::shared_ptr<BlinkingControl> BlinkImageView::blinkingOwner() {
    return std::static_pointer_cast<BlinkImageView>(pointer());
}

} // namespace OVBasePackage
