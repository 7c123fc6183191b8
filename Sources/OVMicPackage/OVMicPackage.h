#pragma once

#include <string>

namespace OVMicPackage {

// The package's placeholder record.
struct OVMicPackage {
    std::string text = "Hello, World!";
};

} // namespace OVMicPackage
