#pragma once

#include "Foundation/Bundle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit {

class UIView;

// Interface files of this desktop build: a nib is code registered under its bundle and name that
// builds the same view tree the interface file describes. Instantiating it hands the owner to the
// builder first, so the builder connects the owner's outlets and actions to the views it makes.
// (A small stand-in until the full nib loader is in.)
class UINibRegistry {
public:
    using Builder = std::function<std::vector<std::shared_ptr<UIView>>(void* owner)>;

    static void registerNib(const Foundation::Bundle& bundle, const std::string& name, Builder builder);
    // The top-level objects of the nib, or nothing when the bundle has no nib of that name.
    static std::optional<std::vector<std::shared_ptr<UIView>>> instantiate(const Foundation::Bundle& bundle,
                                                                          const std::string& name, void* owner);
};

} // namespace UIKit
