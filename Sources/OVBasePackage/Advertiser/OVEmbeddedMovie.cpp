#include "OVBasePackage/Advertiser/OVEmbeddedMovie.h"

#include "AVFoundation/AVPlayer.h"
#include "OVBasePackage/Advertiser/VideoDisplaySize.h"
#include "UIKit/Controllers/AVPlayerViewController.h"
#include "UIKit/Controllers/UIStoryboard.h"
#include "UIKit/Views/UIView.h"

#include <algorithm>

using namespace UIKit;

namespace OVBasePackage {

void OVEmbeddedMovie::registerMoviePlayer(const std::string& bundle, const std::string& storyboard,
                                          const char* playerScene,
                                          std::initializer_list<const char*> scenes) {
    UIStoryboard::registerScene(bundle, storyboard, playerScene,
                                [] { return std::make_shared<AVPlayerViewController>(); });
    for (const char* scene : scenes)
        UIStoryboard::registerSegue(bundle, storyboard, scene, embedSegue, playerScene,
                                    UIStoryboardSegueKind::embed);
}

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

void OVEmbeddedMovie::embedMoviePlayer(UIStoryboardSegue& segue,
                                       const std::optional<Foundation::URL>& movie) {
    if (segue.identifier() != embedSegue)
        return;
    auto player = std::dynamic_pointer_cast<AVPlayerViewController>(segue.destination());
    if (!player || !movie)
        return;
    embeddedViewController = player;
    player->setPlayer(AVFoundation::AVPlayer::playerWithURL(*movie));
}

void OVEmbeddedMovie::playMovie() {
    if (embeddedViewController && embeddedViewController->player())
        embeddedViewController->player()->play();
}

void OVEmbeddedMovie::pauseMovie() {
    if (embeddedViewController && embeddedViewController->player())
        embeddedViewController->player()->pause();
}

} // namespace OVBasePackage
