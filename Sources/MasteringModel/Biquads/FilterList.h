#pragma once

#include "MasteringModel/Biquads/BQDSP.h"

#include <memory>
#include <vector>

namespace MasteringModel {

// The filters the kernel runs over every channel, in order.
using FilterList = std::vector<std::shared_ptr<BQDSP>>;

} // namespace MasteringModel
