#pragma once

#include "MasteringFrontEnd/Meters/StereoVolumeMeterView.h"

namespace OVBasePackage {

// A stereo meter of two rows of 20 segments from the package's nib "HorizontalVolumeMeterView":
// segment i lights above i × 0.05, green up to 0.6, yellow up to 0.9, red above.
class HorizontalVolumeMeterView final : public StereoVolumeMeterView {
public:
    static constexpr int boxesPerSide = 20;

    // As decoded from a nib; make one with PinnedBaseView::create<HorizontalVolumeMeterView>().
    HorizontalVolumeMeterView();
};

} // namespace OVBasePackage
