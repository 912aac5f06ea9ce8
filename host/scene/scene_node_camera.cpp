/*
 * Gives a new camera node its starting view before the base setup.
 */
#include "host/scene/scene_node_camera.h"

namespace qoz {

SceneNodeCamera::SceneNodeCamera()
{
    set_type(TYPE);
    init();
}

SceneNodeCamera::~SceneNodeCamera() { cleanup(); }

bool SceneNodeCamera::init()
{
    navigation_mode = CAMERA_NAV_MODE_NONE;
    fov_x = 60.0f;
    fov_y = 60.0f;
    position = vyk::vec4(0.0f, 10.0f, 20.0f, 1.0f);
    lookat = vyk::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // w is 0 for a direction; the two points carry 1.
    up = vyk::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    return SceneNode::init();
}

}  // namespace qoz
