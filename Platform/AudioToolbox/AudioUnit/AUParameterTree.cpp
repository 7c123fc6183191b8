/*
 * Links parameters to their tree and routes their values through it. While a tree with the
 * matching callback is attached, reads go to its provider and writes to its observer; otherwise
 * the parameter uses its own stored value. The two directions are decided separately.
 */
#include "AudioToolbox/AudioUnit/AUParameterTree.h"

namespace AudioToolbox {

AUParameter::AUParameter(std::string identifier, std::string displayName, AUParameterAddress address,
                         AUValue minValue, AUValue maxValue, AudioUnitParameterUnit unit, uint32_t flags)
    : identifier_(std::move(identifier)), displayName_(std::move(displayName)), address_(address),
      minValue_(minValue), maxValue_(maxValue), unit_(unit), flags_(flags) {}

AUValue AUParameter::value() const {
    if (tree_ && tree_->provider_) {
        return tree_->provider_(*this);
    }
    return valueBeforeTree_;
}

// The value is passed on as given, without applying the range. With an observer set,
// valueBeforeTree_ is not updated, so reading the new value back needs a provider as well.
void AUParameter::setValue(AUValue value) {
    if (tree_ && tree_->observer_) {
        tree_->observer_(*this, value);
    } else {
        valueBeforeTree_ = value;
    }
}

std::shared_ptr<AUParameter> AUParameterTree::createParameter(const std::string& identifier,
                                                              const std::string& name,
                                                              AUParameterAddress address, AUValue min,
                                                              AUValue max, AudioUnitParameterUnit unit,
                                                              uint32_t flags) {
    return std::make_shared<AUParameter>(identifier, name, address, min, max, unit, flags);
}

std::shared_ptr<AUParameterTree>
AUParameterTree::createTree(std::vector<std::shared_ptr<AUParameter>> children) {
    // The constructor is private, which std::make_shared could not call.
    return std::shared_ptr<AUParameterTree>(new AUParameterTree(std::move(children)));
}

AUParameterTree::AUParameterTree(std::vector<std::shared_ptr<AUParameter>> children)
    : children_(std::move(children)) {
    // Children must not be null. A parameter placed in a second tree answers to that one from then
    // on.
    for (auto& parameter : children_) {
        parameter->tree_ = this;
    }
}

AUParameterTree::~AUParameterTree() {
    for (auto& parameter : children_) {
        // Parameters are shared and may outlive the tree, so the link is cleared to avoid a
        // dangling pointer. One that has since joined another tree keeps its newer link.
        if (parameter->tree_ == this) {
            parameter->tree_ = nullptr;
        }
    }
}

// Searches in order, so the first of several equal addresses wins; nullptr when none matches.
std::shared_ptr<AUParameter> AUParameterTree::parameterWithAddress(AUParameterAddress address) const {
    for (const auto& parameter : children_) {
        if (parameter->address() == address) {
            return parameter;
        }
    }
    return nullptr;
}

std::shared_ptr<AUParameter> AUParameterTree::valueForKey(const std::string& identifier) const {
    for (const auto& parameter : children_) {
        if (parameter->identifier() == identifier) {
            return parameter;
        }
    }
    return nullptr;
}

} // namespace AudioToolbox
