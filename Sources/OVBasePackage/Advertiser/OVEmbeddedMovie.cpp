#include "OVBasePackage/Advertiser/OVEmbeddedMovie.h"

#include "OVBasePackage/Advertiser/VideoDisplaySize.h"
#include "UIKit/Views/UIView.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

void OVEmbeddedMovie::addMovieContainer(UIView& area, CGFloat provisionalRatio) {
    provisionalRatio_ = provisionalRatio;
    embedContainerView = std::make_shared<UIView>();
    embedContainerView->setBackgroundColor(UIColor::blackColor());
    embedContainerView->translatesAutoresizingMaskIntoConstraints = false;
    area.addSubview(embedContainerView);
    UIView* container = embedContainerView.get();
    aspectRatioConstraint = NSLayoutConstraint::make(container, NSLayoutAttribute::width, container,
                                                     NSLayoutAttribute::height, provisionalRatio, 0);
    embedContainerView->addConstraint(aspectRatioConstraint);
    containerHeight_ = embedContainerView->heightAnchor().constraintEqualToConstant(0);
    NSLayoutConstraint::activate({containerHeight_,
                                  embedContainerView->centerXAnchor().constraintEqualTo(area.centerXAnchor()),
                                  embedContainerView->topAnchor().constraintEqualTo(area.topAnchor())});
}

void OVEmbeddedMovie::takeMovieProportions(const std::optional<Foundation::URL>& movie) {
    const auto size = movie ? videoDisplaySize(*movie) : std::nullopt;
    if (!size || !(size->width > 0) || !(size->height > 0) || !embedContainerView || !aspectRatioConstraint)
        return;
    const ConstraintRef old = aspectRatioConstraint;
    embedContainerView->removeConstraint(old);
    aspectRatioConstraint =
        NSLayoutConstraint::make(old->firstItem(), old->firstAttribute(), old->secondItem(),
                                 old->secondAttribute(), size->width / size->height, 0);
    embedContainerView->addConstraint(aspectRatioConstraint);
}

CGFloat OVEmbeddedMovie::movieRatio() const {
    return aspectRatioConstraint && aspectRatioConstraint->multiplier() > 0
               ? aspectRatioConstraint->multiplier()
               : provisionalRatio_;
}

void OVEmbeddedMovie::fitMovieContainer(UIView& area, CGSize room) {
    containerHeight_->setConstant(std::max<CGFloat>(0, std::min(room.height, room.width / movieRatio())));
    area.setNeedsLayout();
    area.layoutIfNeeded();
}

} // namespace OVBasePackage
