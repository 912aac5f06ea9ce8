// Moves of a camera made through the object library, each paired with the same move made
// through the camera library, as script text that Lua and Python both run: the two must show
// one picture. Every move is made on a fresh perspective camera `cam` that looks down -Z at a
// 1 x 1 quad `quad` at the origin; the turns start behind the quad, where only a camera that
// really turned sees it.
#pragma once

#include <string>

namespace camera_moves {

struct CameraMove {
    const char* what;
    const char* by_object;
    const char* by_camera;
};

inline const CameraMove CAMERA_MOVES[] = {
    {"position", "kq_object.set_position(cam, 0.4, 0.3, 2.5)",
     "kq_camera.set_position(cam, 0.4, 0.3, 2.5)"},
    {"setpos", "kq_object.setpos(cam, -0.4, 0.3, 2.5)", "kq_camera.setpos(cam, -0.4, 0.3, 2.5)"},
    {"half a turn by Euler angles",
     "kq_camera.set_position(cam, 0, 0, -2.5)\nkq_object.set_euler_angles(cam, 0, 180, 0)",
     "kq_camera.set_position(cam, 0, 0, -2.5)\nkq_camera.set_yaw(cam, 180)"},
    {"half a turn by a quaternion",
     "kq_camera.set_position(cam, 0, 0, -2.5)\nkq_object.set_orientation(cam, 0, 1, 0, 0)",
     "kq_camera.set_position(cam, 0, 0, -2.5)\nkq_camera.set_yaw(cam, 180)"},
};

// Makes the fresh camera `cam` over a view of that size.
inline std::string fresh_camera(int width, int height)
{
    return "cam = kq_camera.create_persp(60, " + std::to_string(width) + " / " +
           std::to_string(height) + ", 0.1, 100)\n" + "kq_camera.set_viewport(cam, 0, 0, " +
           std::to_string(width) + ", " + std::to_string(height) + ")\n";
}

// Draws `quad` through `cam` with the program bound now.
inline const char* const DRAW_THROUGH_CAMERA = "kq_camera.bind(cam)\nkq_object.render(quad)\n";

}  // namespace camera_moves
