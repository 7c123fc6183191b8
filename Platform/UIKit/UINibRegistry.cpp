#include "UIKit/UINibRegistry.h"

#include "UIKit/UIView.h"

#include <map>
#include <utility>

namespace UIKit {

namespace {

std::map<std::pair<const Foundation::Bundle*, std::string>, UINibRegistry::Builder>& nibs() {
    static std::map<std::pair<const Foundation::Bundle*, std::string>, UINibRegistry::Builder> registry;
    return registry;
}

} // namespace

void UINibRegistry::registerNib(const Foundation::Bundle& bundle, const std::string& name, Builder builder) {
    nibs()[{&bundle, name}] = std::move(builder);
}

std::optional<std::vector<std::shared_ptr<UIView>>> UINibRegistry::instantiate(const Foundation::Bundle& bundle,
                                                                               const std::string& name, void* owner) {
    const auto nib = nibs().find({&bundle, name});
    if (nib == nibs().end()) return std::nullopt;
    return nib->second(owner);
}

} // namespace UIKit
