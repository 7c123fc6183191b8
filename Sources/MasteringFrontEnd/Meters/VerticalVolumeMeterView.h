#pragma once

#include "MasteringFrontEnd/Meters/StereoVolumeMeterView.h"

namespace OVBasePackage {

// A stereo meter of two columns of 10 segments from the package's nib "VerticalVolumeMeterView":
// segment i lights above 0.05 + i × 0.1, green up to 0.6, yellow up to 0.8, red above.
class VerticalVolumeMeterView final : public StereoVolumeMeterView {
public:
    static constexpr int boxesPerSide = 10;

    // As decoded from a nib; make one with PinnedBaseView::create<VerticalVolumeMeterView>().
    VerticalVolumeMeterView();
};

} // namespace OVBasePackage
