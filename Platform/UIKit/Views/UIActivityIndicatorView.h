#pragma once

#include "UIKit/Views/UIView.h"

namespace UIKit {

enum class UIActivityIndicatorViewStyle { medium, large };

// A spinning wheel of spokes while animating; hidden when stopped unless told otherwise.
class UIActivityIndicatorView : public UIView {
public:
    explicit UIActivityIndicatorView(
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyle::medium);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped = true;
    UIColor color = UIColor::systemGrayColor();
    UIActivityIndicatorViewStyle style() const { return style_; }

    CGSize intrinsicContentSize() const override;
    void draw(const CGRect& rect) override;

private:
    UIActivityIndicatorViewStyle style_;
    bool animating_ = false;
};

} // namespace UIKit
