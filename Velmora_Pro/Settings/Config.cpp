#include "Velmora_Pro/Settings/Config.h"

namespace VelmoraPro {

const std::string& Config::appName() {
    static const std::string name = "Velmora Pro";
    return name;
}

} // namespace VelmoraPro
