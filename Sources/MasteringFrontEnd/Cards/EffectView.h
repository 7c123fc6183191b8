#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"

#include <functional>
#include <memory>

namespace UIKit {
class UIGestureRecognizer;
class UIImageView;
class UILabel;
} // namespace UIKit

namespace OVBasePackage {

// The card of one built-in mastering preset: its picture, its title and three thumbnails for the
// intensities 1, 2 and 3, the current one lit. Tapping a thumbnail selects that intensity and
// reports it through `presetChangeHandler`. The owner fills the picture and the title, attaches
// its long-press recognizer to the picture and sets `preset`.
//
// Make one with PinnedBaseView::create<EffectView>(); its content comes from the nib "EffectView"
// of the main bundle, and its thumbnails' pictures from the same bundle. A subclass brings a nib
// of its own name, and may bring it in a bundle of its own (xibBundle()).
class EffectView : public PinnedBaseView {
public:
    EffectView();
    explicit EffectView(const UIKit::CGRect& frame);

    // Outlets.
    std::shared_ptr<UIKit::UIImageView> imageView;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    std::shared_ptr<UIKit::UIView> presetContainer;
    UIKit::ConstraintRef imageHeight;
    UIKit::ConstraintRef imageAspect;
    std::shared_ptr<UIKit::UIImageView> preset1Image;
    std::shared_ptr<UIKit::UIImageView> preset2Image;
    std::shared_ptr<UIKit::UIImageView> preset3Image;

    std::function<void(int)> presetChangeHandler = [](int) {};
    // The current intensity, 1 to 3.
    int preset = 2;

    // Lights the thumbnail of `preset` ("on") and darkens the others ("off"); each thumbnail's tool
    // tip names its intensity and whether it is the selected one.
    void updatePresetImages();
    // Fits the picture's aspect constraint to its image and lets the picture take touches.
    virtual void updateImageAspect();

    // Thumbnail actions of the nib: select intensity n, show it, report it (also when unchanged).
    void preset1Tapped(UIKit::UIGestureRecognizer& sender);
    void preset2Tapped(UIKit::UIGestureRecognizer& sender);
    void preset3Tapped(UIKit::UIGestureRecognizer& sender);

private:
    void select(int intensity);
};

} // namespace OVBasePackage
