#include "MasteringFrontEnd/Meters/VerticalVolumeMeterView.h"

#include "MasteringFrontEnd/Meters/StereoMeterNib.h"

namespace OVBasePackage {

// The nib is the package's own, so it is registered before every load.
VerticalVolumeMeterView::VerticalVolumeMeterView() : StereoVolumeMeterView(SegmentScale{0.05, 0.1, 0.8}) {
    registerStereoMeterNib("VerticalVolumeMeterView", boxesPerSide, StereoMeterLayout::columns);
}

} // namespace OVBasePackage
