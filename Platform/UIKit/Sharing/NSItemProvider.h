#pragma once

#include "Foundation/URL.h"

#include <functional>
#include <optional>
#include <string>

namespace UIKit {

// Offers one dragged or shared item (here always a file) in the representations asked for.
class NSItemProvider {
public:
    explicit NSItemProvider(Foundation::URL fileURL) : fileURL_(std::move(fileURL)) {}
    const Foundation::URL& fileURL() const { return fileURL_; }
    std::string suggestedName() const { return fileURL_.lastPathComponent(); }
    bool hasItemConformingToTypeIdentifier(const std::string& typeIdentifier) const;
    // Hands over the file (on the main queue) when it exists and conforms, else nothing and an error text.
    void loadFileRepresentation(
        const std::string& typeIdentifier,
        std::function<void(std::optional<Foundation::URL>, std::string error)> completion) const;

private:
    Foundation::URL fileURL_;
};

} // namespace UIKit
