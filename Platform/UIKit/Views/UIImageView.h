#pragma once

#include "UIKit/Drawing/UIImage.h"
#include "UIKit/Views/UIView.h"

namespace UIKit {

// Shows an image placed by the content mode; template images take the tint colour.
class UIImageView : public UIView {
public:
    UIImageView();
    explicit UIImageView(const UIImage& image);
    explicit UIImageView(const CGRect& frame);

    const UIImage& image() const { return image_; }
    virtual void setImage(const UIImage& image);
    const UIImage& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const UIImage& image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;
    // Where the image lands in the view's bounds under its content mode.
    CGRect imageRect() const;

private:
    UIImage image_;
    UIImage highlightedImage_;
    bool highlighted_ = false;
};

} // namespace UIKit
