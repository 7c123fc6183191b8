#pragma once

#include "Foundation/URL.h"
#include "UIKit/Views/Geometry.h"
#include "UIKit/Views/NSLayoutConstraint.h"

#include <memory>
#include <optional>

namespace UIKit {
class UIView;
} // namespace UIKit

namespace OVBasePackage {

// What a screen that shows a movie keeps of it: a black container in the movie's proportions as it
// is displayed, as large as an area of the screen allows, at the top of the area and centred in it.
class OVEmbeddedMovie {
public:
    // The container's width-to-height constraint: the screen's provisional one until the movie's
    // own is known.
    UIKit::ConstraintRef aspectRatioConstraint;
    // The container the movie's player is embedded in.
    std::shared_ptr<UIKit::UIView> embedContainerView;

protected:
    ~OVEmbeddedMovie() = default;

    // From `loadView`: the container, in `area`, `provisionalRatio` wide to one high.
    void addMovieContainer(UIKit::UIView& area, UIKit::CGFloat provisionalRatio);
    // From `viewDidLoad`: the container takes the proportions of the movie at `movie`, when there
    // is one with pictures.
    void takeMovieProportions(const std::optional<Foundation::URL>& movie);
    // The container's width to its height.
    UIKit::CGFloat movieRatio() const;
    // From `viewDidLayoutSubviews`: the container as large as `room` (the size just given to `area`)
    // allows, and the area laid out.
    void fitMovieContainer(UIKit::UIView& area, UIKit::CGSize room);

private:
    UIKit::ConstraintRef containerHeight_;
    UIKit::CGFloat provisionalRatio_ = 1;
};

} // namespace OVBasePackage
