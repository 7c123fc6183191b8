#pragma once

#include "MasteringModel/Presets/Filter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MasteringModel {

// Builds the built-in mastering presets.
class FilterConstructor {
public:
    // Looks a key up in the application's string table; without one, the key is the text.
    using LocalizedString = std::function<std::string(const std::string& key)>;

    // The 18 presets, "custom" first; new objects on every call.
    static std::vector<std::shared_ptr<Filter>> buildFilters(const LocalizedString& localized = {});
};

} // namespace MasteringModel
