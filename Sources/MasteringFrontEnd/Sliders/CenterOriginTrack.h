#pragma once

#include "UIKit/Controls/UIImpactFeedbackGenerator.h"
#include "UIKit/Controls/UISlider.h"
#include "UIKit/Drawing/UIColor.h"
#include "UIKit/Drawing/UIImage.h"

namespace OVBasePackage {

// The track of a centre-origin slider: the foreground colour fills the track between the middle
// of the range and the thumb, on whichever side the thumb is; the rest shows the background
// colours. A light haptic tick marks a value that lands exactly on the middle.
class CenterOriginTrack {
public:
    explicit CenterOriginTrack(UIKit::UISlider& slider);

    UIKit::UIColor minimumTrackBackgroundColor = UIKit::UIColor::lightGrayColor();
    UIKit::UIColor minimumTrackForegroundColor = UIKit::UIColor::blackColor();
    UIKit::UIColor maximumTrackBackgroundColor = UIKit::UIColor::lightGrayColor();
    UIKit::UIColor maximumTrackForegroundColor = UIKit::UIColor::blackColor();
    UIKit::CGFloat trackHeight = 1.5;
    bool isCenterFeedbackEnabled = true;

    // Rebuilds the images of one side for the slider's current width.
    void prepareMinimumTrackImage();
    void prepareMaximumTrackImage();
    // Chooses the images of one side or both for the current value.
    void chooseMinimumTrackImage();
    void chooseMaximumTrackImage();
    void setTrackImage();
    void rebuild();
    // The value-changed action.
    void valueChanged();

    float center() const;
    const UIKit::UIImpactFeedbackGenerator& feedbackGenerator() const { return feedbackGenerator_; }

private:
    UIKit::UISlider& slider_;
    UIKit::UIImage minimumBackgroundImage_, maximumBackgroundImage_;
    UIKit::UIImage minimumTrackStretchableImage_, maximumTrackStretchableImage_;
    UIKit::UIImpactFeedbackGenerator feedbackGenerator_{UIKit::UIImpactFeedbackStyle::light};
};

} // namespace OVBasePackage
