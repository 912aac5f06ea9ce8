// The script API's turns between window pixels and the scene: the ray through a pixel of a
// camera and the nearest point where a ray meets a mesh, the virtual trackball the scripts of
// every window share, and where a 3D point appears in a camera's viewport.
//
// Every function answers 1 when done and 0, unlogged and with no output written, when the
// core, the window, the camera or the object is missing or an input or output pointer it
// needs is null. Vectors go as three floats (x, y, z), points to project as four (x, y, z, w),
// quaternions as (x, y, z, w).
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Picking ----
// The world-space ray through pixel (x, y) of the camera, counted from the viewport's corner
// with rows growing downwards as mouse positions come: along the view of an orthographic
// camera for `orthographic` exactly 1, from the near plane through the pixel for any other
// value. Origin and direction are each written when given; both null still answers 1. 0 when
// the engine builds no ray (a viewport too small to hold one).
QOZ_API int qoz_utils_raycast_get_ray(int window_id, int x, int y, int camera_id, float* origin,
                                      float* direction, int orthographic);
// The nearest face of the mesh, in its absolute transform, that the ray meets in front of its
// origin. On a hit writes the face's index, the ray parameter of the hit (in units of the
// direction's length) and the point origin + distance × direction, each output when given.
// With `bounding_sphere_test` a ray that misses the mesh's bounding sphere is a miss without a
// look at the faces. 0 for a miss, an object that is not a mesh, or a null origin or direction.
QOZ_API int qoz_utils_raycast_object(int window_id, const float* origin, const float* direction,
                                     int object_id, unsigned long* face_index, float* distance,
                                     float* hit_point, bool bounding_sphere_test);

// ---- Trackball ----
// The radius and the window size of the core's one trackball, centred in that size; until
// this is called every position maps to the zero vector. 0 only without a core.
QOZ_API int qoz_utils_trackball_init(float radius, int width, int height);
// The rotation that turns the trackball direction of window position (x2, y2) into that of
// (x1, y1), written into the four floats. 0 without a core or for a null output.
QOZ_API int qoz_utils_trackball_get_orientation(int x1, int y1, int x2, int y2, float* rotation);

// ---- Projection ----
// Where the point appears in the camera's viewport of the current window, in window pixels
// with y growing upwards from the bottom edge: x and y written into the two floats. The first
// form takes the point in the object's own frame, the second in world space. 0 also for a
// point in the camera's eye plane, which has no place in the view.
QOZ_API int qoz_utils_project_3d_to_2d_v1(int camera_id, int object_id, const float* point,
                                          float* position);
QOZ_API int qoz_utils_project_3d_to_2d_v2(int camera_id, const float* point, float* position);
}
