#pragma once

#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIViewController.h"

namespace OVBasePackage {

// The views of one host's overlay, looked up by their tags. A view that is missing, or whose tag is
// held by a view of another kind, is null.
struct OverlayElements {
    UIKit::UIView* dim = nullptr;
    UIKit::UIView* box = nullptr;
    UIKit::UIActivityIndicatorView* spinner = nullptr;
    UIKit::UILabel* message = nullptr;
    UIKit::UILabel* percentage = nullptr;
    UIKit::UIImageView* checkmark = nullptr;
    UIKit::UILabel* completionText = nullptr;
    UIKit::UILabel* completionSubText = nullptr;

    static OverlayElements find(UIKit::UIView& host);
    // The host's overlay, built (invisible) when the host has no box yet.
    static OverlayElements findOrBuild(UIKit::UIView& host);

    // Sets the alpha of the box and the dim view (inside an animation block, fades them).
    void setAlpha(double alpha) const;
    void removeFromHost() const;
};

// The view an overlay of `controller` covers.
UIKit::UIView& overlayHost(UIKit::UIViewController& controller);

// Each show or hide on a host starts a new request; steps left pending by an older one do nothing.
unsigned beginOverlayRequest(UIKit::UIView& host);
bool isCurrentOverlayRequest(UIKit::UIView& host, unsigned request);

} // namespace OVBasePackage
