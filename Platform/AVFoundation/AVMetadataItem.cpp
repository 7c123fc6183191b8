#include "AVFoundation/AVMetadataItem.h"

namespace AVFoundation {

std::string stringValueForCommonKey(const std::vector<AVMetadataItem>& items, const std::string& commonKey) {
    for (const auto& item : items)
        if (item.commonKey == commonKey)
            return item.stringValue;
    return {};
}

} // namespace AVFoundation
