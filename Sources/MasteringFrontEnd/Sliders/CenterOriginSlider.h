#pragma once

#include "MasteringFrontEnd/Sliders/CenterOriginTrack.h"

#include "UIKit/Controls/UISlider.h"

namespace OVBasePackage {

// A slider whose track fills from the middle of its range to the thumb, with a haptic tick when
// the value lands on the middle. The track images follow every change of size and colour.
class CenterOriginSlider : public UIKit::UISlider {
public:
    CenterOriginSlider();
    explicit CenterOriginSlider(const UIKit::CGRect& frame);

    const UIKit::UIColor& minimumTrackBackgroundColor() const { return track_.minimumTrackBackgroundColor; }
    void setMinimumTrackBackgroundColor(const UIKit::UIColor& color);
    const UIKit::UIColor& minimumTrackForegroundColor() const { return track_.minimumTrackForegroundColor; }
    void setMinimumTrackForegroundColor(const UIKit::UIColor& color);
    const UIKit::UIColor& maximumTrackBackgroundColor() const { return track_.maximumTrackBackgroundColor; }
    void setMaximumTrackBackgroundColor(const UIKit::UIColor& color);
    const UIKit::UIColor& maximumTrackForegroundColor() const { return track_.maximumTrackForegroundColor; }
    void setMaximumTrackForegroundColor(const UIKit::UIColor& color);
    UIKit::CGFloat trackHeight() const { return track_.trackHeight; }
    void setTrackHeight(UIKit::CGFloat height);
    bool isCenterFeedbackEnabled() const { return track_.isCenterFeedbackEnabled; }
    void setCenterFeedbackEnabled(bool enabled) { track_.isCenterFeedbackEnabled = enabled; }
    int centerImpactCount() const { return track_.feedbackGenerator().impactCount(); }

    void setFrame(const UIKit::CGRect& frame) override;
    void setBounds(const UIKit::CGRect& bounds) override;
    // Also follows values set from code.
    void layoutSubviews() override;

private:
    CenterOriginTrack track_;
};

} // namespace OVBasePackage
