#pragma once

#include "MasteringModel/Biquads/BQDSP.h"

#include <memory>
#include <vector>

namespace VelmoraPro {

// Scales the gains of a chain's enabled equaliser filters by an intensity and keeps those filters.
class VelmoringFilter {
public:
    using Filters = std::vector<std::shared_ptr<MasteringModel::BQDSP>>;

    // The enabled filters of the last activation, replaced as a whole.
    std::shared_ptr<const Filters> activeEqs = std::make_shared<const Filters>();

    // Intensity 3 doubles each enabled filter's original gain, 2 keeps it, 1 halves it; any other
    // value leaves the working gains alone. Disabled filters keep their gain and are left out.
    void activateFiltersWithPreset(const Filters& filters, long preset);
};

} // namespace VelmoraPro
