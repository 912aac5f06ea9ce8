// A scene node that keeps the artifact-scanner plug-in a scene works with; it binds no engine
// object.
#pragma once

#include "host/scene/scene_node.h"

class ArtifactScannerInterface;

namespace qoz {

class SceneNodeArtifactScanner : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_ARTIFACT_SCANNER;

    SceneNodeArtifactScanner();
    ~SceneNodeArtifactScanner() override;

    // Not owned.
    void set_as(ArtifactScannerInterface* scanner) { as = scanner; }
    ArtifactScannerInterface* get_as() const { return as; }

private:
    ArtifactScannerInterface* as = nullptr;
};

}  // namespace qoz
