#pragma once

namespace AudioGraph::GraphTopology {

// Tells every live engine that some node's inputs or taps changed, so it rebuilds its render plan.
void changed();

} // namespace AudioGraph::GraphTopology
