#include "MasteringFrontEnd/Meters/HorizontalVolumeMeterView.h"

#include "MasteringFrontEnd/Meters/StereoMeterNib.h"

namespace OVBasePackage {

// The nib is the package's own, so it is registered before every load: a reset of the registry
// cannot lose it.
HorizontalVolumeMeterView::HorizontalVolumeMeterView() : StereoVolumeMeterView(SegmentScale{0, 0.05, 0.9}) {
    registerStereoMeterNib("HorizontalVolumeMeterView", boxesPerSide, StereoMeterLayout::rows);
}

} // namespace OVBasePackage
