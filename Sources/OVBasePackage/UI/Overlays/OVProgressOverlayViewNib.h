#pragma once

namespace OVBasePackage {

// Puts the package's nib "OVProgressOverlayView" into the nib registry (again).
void registerOVProgressOverlayViewNib();

} // namespace OVBasePackage
