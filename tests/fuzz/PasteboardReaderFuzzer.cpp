// Any bytes in a pasteboard's file decode to its contents or to nothing, within the bytes given:
// never an allocation from a size the bytes do not hold. What decodes encodes to the same bytes.

#include "UIKit/PasteboardFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Foundation::Data bytes(data, data + size);
    if (const auto contents = UIKit::decodePasteboard(bytes)) {
        // A type named twice in one item keeps the last; anything else comes back byte for byte.
        const auto again = UIKit::decodePasteboard(UIKit::encodePasteboard(*contents));
        if (!again || again->items != contents->items || again->changeCount != contents->changeCount)
            std::abort();
    }
    return 0;
}
