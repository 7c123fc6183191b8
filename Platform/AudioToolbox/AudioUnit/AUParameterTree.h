/*
 * Defines parameters and the flat tree that connects them to an audio unit. The usual order is to
 * create the parameters, pass them to createTree(), then set the observer and provider on the
 * tree. The tree shares ownership of its parameters, while each parameter points back without
 * owning, and both classes are friends so that they can use this link.
 */
#pragma once

#include "AudioToolbox/AudioUnit/AURenderEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace AudioToolbox {

enum class AudioUnitParameterUnit : uint32_t { generic = 0 };

// The options are single bits combined in a parameter's flags; the unsigned 32-bit base type makes
// room for bit 31.
enum AudioUnitParameterOptions : uint32_t {
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

class AUParameterTree;

// One published parameter. Its value lives with the audio unit: reading asks the tree's value
// provider, writing tells the tree's value observer.
class AUParameter {
public:
    AUParameter(std::string identifier, std::string displayName, AUParameterAddress address, AUValue minValue,
                AUValue maxValue, AudioUnitParameterUnit unit, uint32_t flags);

    const std::string& identifier() const { return identifier_; }
    const std::string& displayName() const { return displayName_; }
    AUParameterAddress address() const { return address_; }
    AUValue minValue() const { return minValue_; }
    AUValue maxValue() const { return maxValue_; }
    AudioUnitParameterUnit unit() const { return unit_; }
    uint32_t flags() const { return flags_; }

    // Calls the provider on each read and keeps no copy of the result.
    AUValue value() const;
    // The observer runs on the calling thread before this returns.
    void setValue(AUValue value);

private:
    friend class AUParameterTree;
    std::string identifier_;
    std::string displayName_;
    AUParameterAddress address_;
    AUValue minValue_;
    AUValue maxValue_;
    AudioUnitParameterUnit unit_;
    uint32_t flags_;
    // Also used inside a tree that lacks the matching callback. It starts at 0 even when the range
    // excludes 0.
    AUValue valueBeforeTree_ = 0; // the value set before the parameter joined a tree
    // Set by the tree's constructor and cleared by its destructor. An owning pointer here would
    // form a cycle that keeps both alive.
    AUParameterTree* tree_ = nullptr;
};

// A flat tree of parameters with the audio unit's value observer and provider.
class AUParameterTree {
public:
    using ValueObserver = std::function<void(const AUParameter&, AUValue)>;
    using ValueProvider = std::function<AUValue(const AUParameter&)>;

    static std::shared_ptr<AUParameter> createParameter(const std::string& identifier,
                                                        const std::string& name, AUParameterAddress address,
                                                        AUValue min, AUValue max, AudioUnitParameterUnit unit,
                                                        uint32_t flags);
    // The only way to build a tree from parameters, since that constructor is private.
    static std::shared_ptr<AUParameterTree> createTree(std::vector<std::shared_ptr<AUParameter>> children);
    ~AUParameterTree();

    const std::vector<std::shared_ptr<AUParameter>>& allParameters() const { return children_; }
    std::shared_ptr<AUParameter> parameterWithAddress(AUParameterAddress address) const;
    // Look-up by identifier; nullptr when no parameter has it.
    std::shared_ptr<AUParameter> valueForKey(const std::string& identifier) const;

    // Replaces any earlier observer; an empty function sends writes back to the parameter's own
    // field. Neither setter locks, so call them before other threads use the parameters.
    void setImplementorValueObserver(ValueObserver observer) { observer_ = std::move(observer); }
    // One function serves the whole tree and can tell parameters apart by address or identifier.
    void setImplementorValueProvider(ValueProvider provider) { provider_ = std::move(provider); }

private:
    friend class AUParameter;
    explicit AUParameterTree(std::vector<std::shared_ptr<AUParameter>> children);
    std::vector<std::shared_ptr<AUParameter>> children_;
    ValueObserver observer_;
    ValueProvider provider_;
};

} // namespace AudioToolbox
