// The kind code of each scene node class: it selects the store's list for the node.
#pragma once

namespace qoz {

// Scripts and stored scenes test these numbers: never renumber them.
enum SCENE_NODE_TYPE : int {
    SCENE_NODE_TYPE_NONE = 0,
    SCENE_NODE_TYPE_WINDOW = 1,
    SCENE_NODE_TYPE_OBJECT = 2,
    SCENE_NODE_TYPE_CAMERA = 3,
    SCENE_NODE_TYPE_GPU_PROGRAM = 4,
    SCENE_NODE_TYPE_TEXTURE = 5,
    SCENE_NODE_TYPE_MATERIAL = 6,
    SCENE_NODE_TYPE_MESH = 7,
    SCENE_NODE_TYPE_MODEL = 8,
    SCENE_NODE_TYPE_FONT = 9,
    SCENE_NODE_TYPE_SCRIPT = 10,
    SCENE_NODE_TYPE_VERTEX_POOL = 11,
    SCENE_NODE_TYPE_POLYLINE = 12,
    SCENE_NODE_TYPE_SPLINE = 13,
    SCENE_NODE_TYPE_SKYBOX = 14,
    SCENE_NODE_TYPE_ARTIFACT_SCANNER = 15,
    SCENE_NODE_TYPE_PARTICLE_SYSTEM = 16,
    SCENE_NODE_TYPE_LIGHT = 17,
    SCENE_NODE_TYPE_LED_BAR = 18,
    SCENE_NODE_TYPE_GRID = 19,
    SCENE_NODE_TYPE_GPU_BUFFER = 20,
};

constexpr int NUM_SCENE_NODE_TYPES = 20;

}  // namespace qoz
