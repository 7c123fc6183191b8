/*
 * Logs a missing or detached node, then removes the tap all the same; the node's state never
 * prevents the removal.
 */
#include "OVBasePackage/Engine/NodeTapRemoval.h"

#include "Foundation/Log.h"

namespace OVBasePackage {

void removeNodeTap(AudioGraph::BufferTap* tap, const AudioGraph::AVAudioNode* node) {
    if (!node || !node->isAttached())
        Foundation::NSLog("The tapped node isn't attached to the engine");
    if (tap)
        tap->remove();
}

} // namespace OVBasePackage
