/*
 * Stamps its scene type on a new node, then runs the base setup.
 */
#include "host/scene/scene_node_artifact_scanner.h"

namespace qoz {

SceneNodeArtifactScanner::SceneNodeArtifactScanner()
{
    set_type(TYPE);
    init();
}

SceneNodeArtifactScanner::~SceneNodeArtifactScanner() { cleanup(); }

}  // namespace qoz
