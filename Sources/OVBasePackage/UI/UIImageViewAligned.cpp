/*
 * Shows a picture pinned to chosen edges by moving an inner image view inside an outer one whose
 * own image is kept empty. The setters pass pictures to the inner view and ask for layout;
 * layoutSubviews() then calls updateLayout(), which takes the size from realContentSize() and the
 * position from the alignment mask. Each constructor runs setup() first, because the accessors
 * dereference the inner view.
 */
#include "OVBasePackage/UI/UIImageViewAligned.h"

#include <algorithm>
#include <cmath>

using namespace UIKit;

namespace OVBasePackage {

namespace {

// The smallest rectangle on whole points that holds `r`.
CGRect integral(const CGRect& r) {
    // Rounds outwards: x 10.5 with width 20 becomes x 10 and width 21, since the right edge 30.5
    // goes up to 31.
    const CGFloat x = std::floor(r.minX()), y = std::floor(r.minY());
    return {x, y, std::ceil(r.maxX()) - x, std::ceil(r.maxY()) - y};
}

} // namespace

UIImageViewAligned::UIImageViewAligned() {
    setup(nullptr, nullptr);
}

UIImageViewAligned::UIImageViewAligned(const CGRect& frame) : UIImageView(frame) {
    setup(nullptr, nullptr);
}

UIImageViewAligned::UIImageViewAligned(const UIImage& image) : UIImageView(image) {
    setup(&image, nullptr);
}

UIImageViewAligned::UIImageViewAligned(const UIImage& image, const UIImage& highlightedImage)
    : UIImageView(image) {
    setup(&image, &highlightedImage);
}

// The inner view needs no resizing rule of its own: every layout places it again.
void UIImageViewAligned::setup(const UIImage* image, const UIImage* highlightedImage) {
    realImageView_ = std::make_shared<UIImageView>(bounds());
    // The base accessor is named outright, as this class's image() would read the inner view that
    // is just being filled.
    realImageView_->setImage(image ? *image : UIImageView::image());
    realImageView_->setHighlightedImage(highlightedImage ? *highlightedImage
                                                         : UIImageView::highlightedImage());
    realImageView_->setContentMode(contentMode());
    addSubview(realImageView_);
}

void UIImageViewAligned::setAlignment(UIImageViewAlignmentMask alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    updateLayout();
}

void UIImageViewAligned::setAlignmentBit(UIImageViewAlignmentMask bit, bool on) {
    UIImageViewAlignmentMask next = alignment_;
    if (on)
        next.insert(bit);
    else
        next.remove(bit);
    setAlignment(next);
}

// The picture's size affects its position, so a new one needs another layout.
void UIImageViewAligned::setImage(const UIImage& image) {
    realImageView_->setImage(image);
    setNeedsLayout();
}

void UIImageViewAligned::setHighlightedImage(const UIImage& image) {
    realImageView_->setHighlightedImage(image);
    setNeedsLayout();
}

void UIImageViewAligned::setHighlighted(bool highlighted) {
    UIImageView::setHighlighted(highlighted);
    layer().setContents(UIImage());
}

// The size the picture takes under the content mode, which may exceed the bounds. A 200 by 100
// picture in 100 by 100 has scales 0.5 and 1: aspect fit gives 100 by 50, aspect fill 200 by 100.
CGSize UIImageViewAligned::realContentSize() const {
    const CGSize bounds = this->bounds().size;
    const UIImage& picture = image();
    // Returning early also avoids dividing by an empty picture's size.
    if (picture.isNull())
        return bounds;
    const CGSize size = picture.size();
    const CGFloat sx = bounds.width / size.width, sy = bounds.height / size.height;
    switch (contentMode()) {
    case UIViewContentMode::scaleToFill:
        return {size.width * sx, size.height * sy};
    case UIViewContentMode::scaleAspectFit: {
        const CGFloat s = std::min(sx, sy);
        return {size.width * s, size.height * s};
    }
    case UIViewContentMode::scaleAspectFill: {
        const CGFloat s = std::max(sx, sy);
        return {size.width * s, size.height * s};
    }
    default:
        return size;
    }
}

void UIImageViewAligned::updateLayout() {
    const CGSize size = realContentSize();
    const CGRect b = bounds();
    // Centred unless an edge is named. A picture 200 wide in 100 starts at -50 and overhangs both
    // sides equally.
    CGFloat x = (b.size.width - size.width) * 0.5;
    if (alignLeft())
        x = 0;
    else if (alignRight())
        x = b.maxX() - size.width;
    CGFloat y = (b.size.height - size.height) * 0.5;
    if (alignTop())
        y = 0;
    else if (alignBottom())
        y = b.maxY() - size.height;
    realImageView_->setFrame(integral({x, y, size.width, size.height}));
    layer().setContents(UIImage());
    // Calls the base version on purpose: the override would empty the inner view.
    UIImageView::setImage(UIImage::empty());
}

void UIImageViewAligned::layoutSubviews() {
    UIImageView::layoutSubviews();
    layoutIfNeeded();
    updateLayout();
}

void UIImageViewAligned::didMoveToSuperview() {
    layer().setContents(UIImage());
}

void UIImageViewAligned::didMoveToWindow() {
    layer().setContents(UIImage());
    // Kept as a copy, because the setImage() call below goes to the inner view and empties it; the
    // picture is then put back.
    const UIImage kept = realImageView_->image();
    setImage(UIImage::empty());
    realImageView_->setImage(kept);
}

} // namespace OVBasePackage
