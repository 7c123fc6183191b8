#pragma once

#include "AudioGraph/AVAudioNode.h"
#include "AudioGraph/BufferTap.h"

namespace OVBasePackage {

// Takes `tap` (when there is one) off its node, and logs "The tapped node isn't attached to the
// engine" when `node` is absent or not part of an engine's graph.
void removeNodeTap(AudioGraph::BufferTap* tap, const AudioGraph::AVAudioNode* node);

} // namespace OVBasePackage
