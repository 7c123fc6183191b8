#pragma once

#include "OVBasePackage/Advertiser/OVAdvertisementViewController.h"
#include "OVBasePackage/Advertiser/OVEmbeddedMovie.h"

#include <memory>

namespace OVBasePackage {

// The promotion of Oskel: its promotional movie plays in place of a picture, in the movie's
// proportions, half a second after the screen appears. Shown once, while Oskel is not installed.
class OVOskelAdvertisementViewController : public OVAdvertisementViewController, public OVEmbeddedMovie {
public:
    // The promotional movie: one resource of the package's bundle.
    static constexpr const char* promoResource = "oskel-promo";
    static constexpr const char* promoType = "mp4";

    using OVAdvertisementViewController::OVAdvertisementViewController;

    static bool shouldShow();
    static void showIfRequired(UIKit::UIViewController& presenter);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void prepare(UIKit::UIStoryboardSegue& segue, const std::any& sender) override;
    void closeTapped() override;
    void actionTapped() override;

    static constexpr double playDelay = 0.5;
};

} // namespace OVBasePackage
