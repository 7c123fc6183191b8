#pragma once

#include "Foundation/URL.h"
#include "UIKit/Views/Geometry.h"
#include "UIKit/Views/NSLayoutConstraint.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

namespace UIKit {
class AVPlayerViewController;
class UIStoryboardSegue;
class UIView;
} // namespace UIKit

namespace OVBasePackage {

// What a screen that shows a movie keeps of it: a black container in the movie's proportions as it
// is displayed, as large as an area of the screen allows, at the top of the area and centred in it,
// and the movie player the storyboard's embed segue puts into the container.
class OVEmbeddedMovie {
public:
    static constexpr const char* embedSegue = "embed";

    // Registers in the storyboard `storyboard` of `bundle` the movie player as the scene
    // `playerScene`, and the embed segue from each of `scenes` to it.
    static void registerMoviePlayer(const std::string& bundle, const std::string& storyboard,
                                    const char* playerScene, std::initializer_list<const char*> scenes);

    // The container's width-to-height constraint: the screen's provisional one until the movie's
    // own is known.
    UIKit::ConstraintRef aspectRatioConstraint;
    // The container the movie's player is embedded in.
    std::shared_ptr<UIKit::UIView> embedContainerView;
    // The player embedded in the container; none without a movie.
    std::shared_ptr<UIKit::AVPlayerViewController> embeddedViewController;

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
    // From `prepare`: when `segue` is the embed segue to a movie player, that player holds the movie
    // at `movie`, waiting to be started.
    void embedMoviePlayer(UIKit::UIStoryboardSegue& segue, const std::optional<Foundation::URL>& movie);
    // Play and pause the embedded player, if there is one.
    void playMovie();
    void pauseMovie();

private:
    UIKit::ConstraintRef containerHeight_;
    UIKit::CGFloat provisionalRatio_ = 1;
};

} // namespace OVBasePackage
