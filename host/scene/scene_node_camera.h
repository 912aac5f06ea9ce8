// A scene node bound to an engine camera, with the navigation settings that the scene gives
// the camera.
#pragma once

#include "core/base/vec4.h"
#include "host/scene/scene_node.h"

namespace qoz {

enum CAMERA_NAV_MODE : int {
    CAMERA_NAV_MODE_NONE = 0,
};

class SceneNodeCamera : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_CAMERA;

    SceneNodeCamera();
    ~SceneNodeCamera() override;

    // Field of view 60 by 60, at (0, 10, 20) looking at the origin, up along y.
    bool init() override;

    void set_navigation_mode(CAMERA_NAV_MODE mode) { navigation_mode = mode; }
    CAMERA_NAV_MODE get_navigation_mode() const { return navigation_mode; }
    void set_fov_x(float value) { fov_x = value; }
    float get_fov_x() const { return fov_x; }
    void set_fov_y(float value) { fov_y = value; }
    float get_fov_y() const { return fov_y; }
    void set_position(const vyk::vec4& value) { position = value; }
    vyk::vec4 get_position() const { return position; }
    void set_lookat(const vyk::vec4& value) { lookat = value; }
    vyk::vec4 get_lookat() const { return lookat; }

private:
    CAMERA_NAV_MODE navigation_mode = CAMERA_NAV_MODE_NONE;
    float fov_x = 0.0f;
    float fov_y = 0.0f;
    vyk::vec4 position;
    vyk::vec4 lookat;
    vyk::vec4 up;
};

}  // namespace qoz
