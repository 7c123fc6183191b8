/*
 * Keeps a process-wide table of functions that stand in for nib files: registerNib stores a
 * builder and a connector under bundle path and name, named looks them up, and instantiate builds
 * the views and then lets the connector link them to an owner.
 */
#include "UIKit/Controllers/UINib.h"

#include "Foundation/Log.h"

#include <map>

namespace UIKit {

namespace {
struct Entry {
    UINib::Builder builder;
    UINib::Connector connector;
};
std::map<std::pair<std::string, std::string>, Entry>& nibs() {
    // Created on first use, so registration may run during static initialization.
    static std::map<std::pair<std::string, std::string>, Entry> table;
    return table;
}
} // namespace

void UINib::registerNib(const std::string& name, const std::string& bundlePath, Builder builder,
                        Connector connector) {
    // Registering the same bundle path and name again replaces the earlier entry.
    nibs()[{bundlePath, name}] = {std::move(builder), std::move(connector)};
}

void UINib::reset() {
    nibs().clear();
}

std::optional<UINib> UINib::named(const std::string& name, const std::string& bundlePath) {
    auto found = nibs().find({bundlePath, name});
    if (found == nibs().end()) {
        Foundation::NSLog("Could not load NIB in bundle with name '" + name + "'");
        return std::nullopt;
    }
    return UINib(found->second.builder, found->second.connector);
}

std::vector<std::shared_ptr<UIView>> UINib::instantiate(UIResponder* owner) const {
    auto objects = builder_ ? builder_() : std::vector<std::shared_ptr<UIView>>{};
    if (owner && connector_)
        connector_(*owner, objects);
    return objects;
}

} // namespace UIKit
