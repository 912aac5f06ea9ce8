// The scene nodes that add nothing to the base but their kind: one template keyed by the kind
// code, and a class under each kind's own name, which the scene files, the script API and the
// forward declarations elsewhere use. A kind with behaviour of its own has a file of its own
// (scene_node_camera.h, scene_node_texture.h, ...).
#pragma once

#include "host/scene/scene_node.h"

namespace qoz {

template <SCENE_NODE_TYPE KIND>
class SceneNodeOfKind : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = KIND;

    SceneNodeOfKind()
    {
        set_type(TYPE);
        init();
    }
    ~SceneNodeOfKind() override { cleanup(); }
};

// ---- Each bound to the engine object of its kind ----

// A plain engine object.
class SceneNodeObject : public SceneNodeOfKind<SCENE_NODE_TYPE_OBJECT> {};
class SceneNodeMaterial : public SceneNodeOfKind<SCENE_NODE_TYPE_MATERIAL> {};
class SceneNodeMesh : public SceneNodeOfKind<SCENE_NODE_TYPE_MESH> {};
class SceneNodeModel : public SceneNodeOfKind<SCENE_NODE_TYPE_MODEL> {};
class SceneNodeFont : public SceneNodeOfKind<SCENE_NODE_TYPE_FONT> {};
class SceneNodePolyline : public SceneNodeOfKind<SCENE_NODE_TYPE_POLYLINE> {};
class SceneNodeSpline : public SceneNodeOfKind<SCENE_NODE_TYPE_SPLINE> {};
class SceneNodeSkybox : public SceneNodeOfKind<SCENE_NODE_TYPE_SKYBOX> {};
// The store forgets the system's emitters and actions when it is torn down.
class SceneNodeParticleSystem : public SceneNodeOfKind<SCENE_NODE_TYPE_PARTICLE_SYSTEM> {};
class SceneNodeLight : public SceneNodeOfKind<SCENE_NODE_TYPE_LIGHT> {};
// An LED bar meter.
class SceneNodeLedBar : public SceneNodeOfKind<SCENE_NODE_TYPE_LED_BAR> {};
// A ground grid.
class SceneNodeGrid : public SceneNodeOfKind<SCENE_NODE_TYPE_GRID> {};
class SceneNodeGpuBuffer : public SceneNodeOfKind<SCENE_NODE_TYPE_GPU_BUFFER> {};

}  // namespace qoz
