#pragma once

// Puts the package's nib "OVProgressOverlayView" into the nib registry (again).
void registerOVProgressOverlayViewNib();
