#pragma once

#include "MasteringFrontEnd/PinnedBaseView.h"

#include "UIKit/Views/UIImageView.h"

#include <memory>

namespace OVBasePackage {

// A needle meter from the package's nib "Monitor": the needle turns about its bottom centre to a
// level in decibels, each new level smoothed against the last. Main thread only.
class Monitor final : public PinnedBaseView {
public:
    // The width for which a needle angle is arcsin(s / 215); a wider monitor turns further in
    // proportion.
    static constexpr double referenceWidth = 165;

    // As decoded from a nib; make one with PinnedBaseView::create<Monitor>().
    Monitor();

    const Foundation::Bundle& xibBundle() const override;

    // The nib's needle, turning about its bottom centre.
    const std::shared_ptr<UIKit::UIImageView>& needle() const { return needle_; }
    double previousDbValue() const { return previousDbValue_; }
    bool previousDbValueSet() const { return previousDbValueSet_; }

    // Turns the needle to `db` (−30 dB when it is not a number), moved a fifth of the way from the
    // last level shown when there was one.
    void updateDB(double db);

    // The needle's angle in radians for a shown level on a monitor `width` points wide; the dial
    // marks its scale with the same angles.
    static double needleAngle(double db, double width);

    // The nib's needle; it gets its pivot at its bottom centre and rounded corners.
    void connectNeedle(std::shared_ptr<UIKit::UIImageView> needle);

private:
    std::shared_ptr<UIKit::UIImageView> needle_;
    double previousDbValue_ = 0;
    bool previousDbValueSet_ = false;
};

} // namespace OVBasePackage
