/*
 * Shows one of two images, the plain or the highlighted one, in a rectangle worked out from the
 * content mode. The setters store their value and ask for a redraw; draw then picks the image and
 * has imageRect place it. Only the plain image determines the intrinsic size, so highlighting does
 * not disturb layout.
 */
#include "UIKit/Views/UIImageView.h"

#include "UIKit/Views/CARenderer.h"

namespace UIKit {

UIImageView::UIImageView() {
    // hitTest skips a view with interaction off, so touches go to whatever lies behind or above it
    // in the tree.
    setUserInteractionEnabled(false);
}

UIImageView::UIImageView(const UIImage& image) : UIImageView() {
    image_ = image;
    setFrame({{0, 0}, image.size()});
}

UIImageView::UIImageView(const CGRect& frame) : UIImageView() {
    setFrame(frame);
}

void UIImageView::setImage(const UIImage& image) {
    // Compared before the assignment overwrites the old image. Layout depends on the size alone,
    // so swapping in an image of equal size costs a redraw but no layout pass.
    const bool sizeChanges = image.size() != image_.size();
    image_ = image;
    if (sizeChanges)
        invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void UIImageView::setHighlightedImage(const UIImage& image) {
    highlightedImage_ = image;
    setNeedsDisplay();
}

void UIImageView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

CGSize UIImageView::intrinsicContentSize() const {
    // Without an image neither axis has a natural size, which leaves the size to constraints or
    // the frame.
    if (image_.isNull())
        return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric};
    return image_.size();
}

CGRect UIImageView::imageRect() const {
    using M = UIViewContentMode;
    using G = CALayerContentsGravity;
    // Highlighting without a highlighted image falls back to the plain one. draw makes the same
    // choice, and the two must agree or an image would be drawn in a rectangle meant for the
    // other.
    const UIImage& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    G gravity = G::resize;
    switch (contentMode()) {
    case M::scaleToFill:
    case M::redraw:
        gravity = G::resize;
        break;
    case M::scaleAspectFit:
        gravity = G::resizeAspect;
        break;
    case M::scaleAspectFill:
        gravity = G::resizeAspectFill;
        break;
    case M::center:
        gravity = G::center;
        break;
    case M::top:
        gravity = G::top;
        break;
    case M::bottom:
        gravity = G::bottom;
        break;
    case M::left:
        gravity = G::left;
        break;
    case M::right:
        gravity = G::right;
        break;
    case M::topLeft:
        gravity = G::topLeft;
        break;
    case M::topRight:
        gravity = G::topRight;
        break;
    case M::bottomLeft:
        gravity = G::bottomLeft;
        break;
    case M::bottomRight:
        gravity = G::bottomRight;
        break;
    }
    // A resizable image fills the bounds whatever the content mode, so this check has to follow
    // the switch and override its result.
    if (shown.isResizable())
        gravity = G::resize;
    return gravityRect(gravity, shown.size(), bounds());
}

void UIImageView::draw(const CGRect&) {
    const UIImage& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    auto* context = UIGraphicsGetCurrentContext();
    if (shown.isNull() || !context)
        return;
    const UIColor tint = tintColor();
    context->drawImage(shown, imageRect(), &tint);
}

} // namespace UIKit
