#pragma once

#include "UIKit/Animation/CAAnimation.h"
#include "UIKit/Animation/CAMediaTimingFunction.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Views/CALayer.h"

#include <memory>
#include <string>

namespace VelmoraPro {

// A layer animation the video maker can put on the picture of a video: a key path, start and end
// values in the user's unit, a duration and its repeat behaviour. The kinds below differ only in
// how they turn their values into the layer's.
class Animation {
public:
    virtual ~Animation() = default;

    std::string name;
    std::string keyPath;
    bool isEnabled = true;
    double fromValue = 0;
    double toValue = 0;
    double duration = 1;
    double startTime = 0; // not used when building
    bool isBouncing = false;
    bool isRepeating = false;
    bool isValueEditable = true;
    UIKit::CAMediaTimingFunction timingFunction = UIKit::CAMediaTimingFunction::linear();
    std::string valueUnit;
    int valueDecimals = 0;
    double valueStepSize = 1;
    double minFromValue = 0, maxFromValue = 0;
    double minToValue = 0, maxToValue = 0;
    double minDuration = 0, maxDuration = 0;
    UIKit::UIColor color;
    std::string uniqueKey;

    // The animation of `layer` this describes. `beginAtZero`: it is drawn into a video, on video
    // time from its start; `totalDuration`: the video's length in seconds.
    virtual UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                              double totalDuration) const;

protected:
    UIKit::CABasicAnimation baseAnimation(bool beginAtZero) const;
};

class ZoomAnimation final : public Animation {};
class StrobeAnimation final : public Animation {};

// Degrees.
class RotateAnimation final : public Animation {
public:
    UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                      double totalDuration) const override;
};

// Percent of full opacity.
class FadeInAnimation final : public Animation {
public:
    UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                      double totalDuration) const override;
};

// Percent of full opacity; ends with the video.
class FadeOutAnimation final : public Animation {
public:
    UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                      double totalDuration) const override;
};

// Percent of the layer's width.
class HorizontalMoveAnimation final : public Animation {
public:
    UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                      double totalDuration) const override;
};

// Percent of the layer's height.
class VerticalMoveAnimation final : public Animation {
public:
    UIKit::CABasicAnimation animation(const UIKit::CALayer& layer, bool beginAtZero,
                                      double totalDuration) const override;
};

// Belongs with the animations; holds nothing and does nothing.
class AnimationEngine {};

} // namespace VelmoraPro
