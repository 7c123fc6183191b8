/*
 * Sets the working gains of the enabled filters in place for an intensity, then publishes those
 * same filters as the new active list.
 */
#include "Velmora_Pro/Legacy/VelmoringFilter.h"

#include "Foundation/Log.h"

namespace VelmoraPro {

void VelmoringFilter::activateFiltersWithPreset(const Filters& filters, long preset) {
    const Filters given = filters;
    Filters result;
    for (const auto& filter : given) {
        if (!filter || !filter->enabled())
            continue;
        // Scaling starts from the original gain, so activations do not add up: an original of 4
        // becomes 8 with preset 3, and a following preset 1 gives 2, not 4.
        const float original = filter->originalG();
        switch (preset) {
        case 3:
            filter->setG(original * 2.0f);
            break;
        case 2:
            filter->setG(original);
            break;
        case 1:
            filter->setG(original * 0.5f);
            break;
        default:
            break;
        }
        result.push_back(filter);
    }
    Foundation::NSLog(
        Foundation::stringWithFormat("Enabled fitlers in vl filter: %ld", static_cast<long>(result.size())));
    activeEqs = std::make_shared<const Filters>(std::move(result));
}

} // namespace VelmoraPro
