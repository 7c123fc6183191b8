#pragma once

#include "UIKit/Views/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

// A nib is a registry entry too: (bundle, name) maps to a builder of its top-level views and a
// connector that fills the owner's outlets. Loading runs in two phases: the views are built, the
// owner is known, and only then are outlets connected, so the owner's overrides all take part.
class UINib {
public:
    using Builder = std::function<std::vector<std::shared_ptr<UIView>>()>;
    using Connector =
        std::function<void(UIResponder& owner, const std::vector<std::shared_ptr<UIView>>& objects)>;

    static void registerNib(const std::string& name, const std::string& bundlePath, Builder builder,
                            Connector connector = nullptr);
    static void reset();
    // Nothing (and a log line) when no nib of that name is registered.
    static std::optional<UINib> named(const std::string& name, const std::string& bundlePath = "");

    // Builds the top-level views and connects them to `owner` (if any).
    std::vector<std::shared_ptr<UIView>> instantiate(UIResponder* owner) const;

private:
    UINib(Builder builder, Connector connector)
        : builder_(std::move(builder)), connector_(std::move(connector)) {}
    Builder builder_;
    Connector connector_;
};

} // namespace UIKit
