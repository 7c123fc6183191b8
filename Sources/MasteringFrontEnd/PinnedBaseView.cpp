/*
 * Loads a view's content from the nib named after its runtime class and pins it to all four edges.
 * The class name picks the nib, xibBundle() the place to look, and the view itself goes in as
 * owner.
 */
#include "MasteringFrontEnd/PinnedBaseView.h"

#include "Foundation/ClassName.h"

#include "UIKit/Controllers/UINib.h"
#include "UIKit/Views/NSLayoutConstraint.h"

#include <typeinfo>

using namespace UIKit;

namespace OVBasePackage {

std::string PinnedBaseView::className() const {
    // typeid gives the most derived class only once construction has finished, which is why
    // create() calls commonInit() after make_shared and no constructor does.
    return Foundation::NSStringFromClass(typeid(*this));
}

std::shared_ptr<UIView> PinnedBaseView::loadViewFromNib() {
    const std::string name = className();
    const auto nib = UINib::named(name, xibBundle().resourcePath().string());
    const auto objects = nib ? nib->instantiate(this) : std::vector<std::shared_ptr<UIView>>{};
    if (objects.empty() || !objects.front()) {
        return nullptr; // UINib has logged the missing nib
    }
    return objects.front();
}

void PinnedBaseView::commonInit() {
    translatesAutoresizingMaskIntoConstraints = false;
    view_ = loadViewFromNib();
    // Without content the view stays empty and view() is null.
    if (!view_)
        return;
    view_->translatesAutoresizingMaskIntoConstraints = false;
    view_->setBackgroundColor(UIColor::clearColor());
    addSubview(view_);
    const std::map<std::string, UIView*> views{{"view", view_.get()}};
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:|[view]|", views));
    addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:|[view]|", views));
}

} // namespace OVBasePackage
