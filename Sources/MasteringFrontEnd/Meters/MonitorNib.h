#pragma once

namespace OVBasePackage {

// Puts the package's nib "Monitor" into the nib registry (again): a dial marked from −20 to +3 dB
// with the needle "needle" pivoting below its lower edge, connected to a Monitor owner.
void registerMonitorNib();

} // namespace OVBasePackage
