#pragma once

#include "AudioToolbox/AudioUnit/AUAudioUnitBus.h"
#include "AudioToolbox/AudioUnit/AUError.h"
#include "AudioToolbox/AudioUnit/AUParameterTree.h"
#include "AudioToolbox/AudioUnit/AURenderBlock.h"
#include "AudioToolbox/AudioUnit/AudioComponentDescription.h"

#include <map>
#include <memory>
#include <string>

namespace AudioToolbox {

// A view size a host offers to show an audio unit's screen in.
struct AUAudioUnitViewConfiguration {
    double width = 0;
    double height = 0;
    bool hostHasController = false;
};

// The saved state of an audio unit: each parameter's value under its identifier.
using AUAudioUnitState = std::map<std::string, AUValue>;

// Base of an audio unit a host loads: render-resource life cycle, the maximum slice, the buses,
// the parameter tree and the render block. Subclasses supply buses, tree and render block.
class AUAudioUnit {
public:
    AUAudioUnit(const AudioComponentDescription& description, AudioComponentInstantiationOptions options);
    virtual ~AUAudioUnit() = default;
    AUAudioUnit(const AUAudioUnit&) = delete;
    AUAudioUnit& operator=(const AUAudioUnit&) = delete;

    const AudioComponentDescription& componentDescription() const { return description_; }

    virtual std::shared_ptr<AUAudioUnitBusArray> inputBusses() const { return nullptr; }
    virtual std::shared_ptr<AUAudioUnitBusArray> outputBusses() const { return nullptr; }
    virtual std::shared_ptr<AUParameterTree> parameterTree() const { return nullptr; }
    virtual AUInternalRenderBlock internalRenderBlock() { return {}; }
    // What the host calls for every slice.
    AUInternalRenderBlock renderBlock() { return internalRenderBlock(); }

    virtual uint32_t maximumFramesToRender() const { return maximumFramesToRender_; }
    virtual void setMaximumFramesToRender(uint32_t frames) { maximumFramesToRender_ = frames; }

    bool renderResourcesAllocated() const { return renderResourcesAllocated_; }
    // Checks that every bus has a usable format; subclasses extend it.
    virtual bool allocateRenderResourcesAndReturnError(AUError* error = nullptr);
    virtual void deallocateRenderResources();

    virtual bool shouldBypassEffect() const { return shouldBypassEffect_; }
    virtual void setShouldBypassEffect(bool bypass) { shouldBypassEffect_ = bypass; }

    // Every parameter's value by identifier; restoring sets each known parameter through the tree.
    virtual AUAudioUnitState fullState() const;
    virtual void setFullState(const AUAudioUnitState& state);

protected:
    void setRenderResourcesAllocated(bool allocated) { renderResourcesAllocated_ = allocated; }

private:
    AudioComponentDescription description_;
    uint32_t maximumFramesToRender_ = 512;
    bool renderResourcesAllocated_ = false;
    bool shouldBypassEffect_ = false;
};

} // namespace AudioToolbox
