#pragma once

#include "OVBasePackage/Engine/OVAudioEngine.h"

// The base engine's nodes and state, which the tests look at and set up directly; the application
// reaches them only through the engine's operations.
namespace EngineInternals {

namespace detail {
// Names the engine's protected members from outside: a pointer to a member of the base may be
// formed in a derived class and then applied to any engine.
struct Members : OVBasePackage::OVAudioEngine {
    using OVAudioEngine::audioTracker;
    using OVAudioEngine::booster;
    using OVAudioEngine::engine;
    using OVAudioEngine::outputMixer;
    using OVAudioEngine::playbackTime;
    using OVAudioEngine::player;
    using OVAudioEngine::preGainBooster;
};
} // namespace detail

inline auto& preGainBooster(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::preGainBooster);
}
inline auto& booster(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::booster);
}
inline auto& outputMixer(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::outputMixer);
}
inline auto& audioTracker(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::audioTracker);
}
inline auto& player(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::player);
}
inline auto& engine(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::engine);
}
inline auto& playbackTime(OVBasePackage::OVAudioEngine& e) {
    return e.*(&detail::Members::playbackTime);
}

} // namespace EngineInternals
