// The script API's scene helper objects: keyframed splines, ground grids, wire boxes, spheres,
// circles and single lines, and the axis tripods that show a camera's or an object's
// orientation. Each creator files a node in the window's scene and hands out its id, which is
// the engine object's; the other functions find that object in the window and change it. The
// objects are drawn with the rest of the scene; the tripods only when their render is called.
//
// Each answers 1 when it did its work and 0 when it did nothing: no core, no window (0 names
// the current one), no object of the function's kind under the id, or a required pointer null.
// Nothing is logged. A creator writes the new id only when given somewhere to write it.
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Splines ----
QOZ_API int qoz_utils_create_spline(int window_id, int* spline_id);
// The new keyframe's index goes through `index` when given: 0, 1, 2 ... in the order added.
QOZ_API int qoz_utils_spline_add_keyframe(int window_id, int spline_id, float time, float x,
                                          float y, float z, unsigned long* index);
// An index at or past the keyframes changes nothing and still answers 1.
QOZ_API int qoz_utils_spline_set_keyframe(int window_id, int spline_id, unsigned long index,
                                          float time, float x, float y, float z);
// Three floats: the position at the time, a time outside the keyframes' giving the nearer end
// keyframe. 0, nothing written, for a null `position` (before any lookup) and for a spline of
// fewer than two keyframes, which has no curve.
QOZ_API int qoz_utils_spline_get_value(int window_id, int spline_id, float time, float* position);

// ---- Grids ----
// 10 x 10 in 10 x 10 subdivisions, every line shown, until changed.
QOZ_API int qoz_utils_grid_create(int window_id, int* grid_id);
QOZ_API int qoz_utils_grid_set_geometry_params(int window_id, int grid_id, float size_x,
                                               float size_z, int subdiv_x, int subdiv_z);
// The subdivision lines.
QOZ_API int qoz_utils_grid_set_lines_color(int window_id, int grid_id, float r, float g, float b,
                                           float a);
// The border.
QOZ_API int qoz_utils_grid_set_main_lines_color(int window_id, int grid_id, float r, float g,
                                                float b, float a);
QOZ_API int qoz_utils_grid_set_main_x_axis_color(int window_id, int grid_id, float r, float g,
                                                 float b, float a);
QOZ_API int qoz_utils_grid_set_main_z_axis_color(int window_id, int grid_id, float r, float g,
                                                 float b, float a);
// The first flag shows the border and the two axes, the second the subdivision lines.
QOZ_API int qoz_utils_grid_set_display_lines_options(int window_id, int grid_id,
                                                     bool display_main_lines, bool display_lines);

// ---- Wire objects: each setter refuses an id of another kind of object ----
QOZ_API int qoz_utils_box_create(int window_id, int* box_id, float width, float height,
                                 float depth, float r, float g, float b, float a);
QOZ_API int qoz_utils_box_update_size(int window_id, int box_id, float width, float height,
                                      float depth);
// The size of the other object's world-space bounding box, placed around its centre.
QOZ_API int qoz_utils_box_update_size_from_bv(int window_id, int box_id, int object_id);
QOZ_API int qoz_utils_sphere_create(int window_id, int* sphere_id, float radius,
                                    unsigned long segments, float r, float g, float b, float a);
QOZ_API int qoz_utils_sphere_update_radius(int window_id, int sphere_id, float radius);
// The radius of the other object's world-space bounding sphere.
QOZ_API int qoz_utils_sphere_update_radius_from_bv(int window_id, int sphere_id, int object_id);
// A circle of fewer than 3 segments has 3.
QOZ_API int qoz_utils_circle_create(int window_id, int* circle_id, float radius,
                                    unsigned long segments, float r, float g, float b, float a);
QOZ_API int qoz_utils_circle_update_radius(int window_id, int circle_id, float radius);
// White, from (-5, 0, 0) to (5, 0, 0).
QOZ_API int qoz_utils_line_create(int window_id, int* line_id);
QOZ_API int qoz_utils_line_set_start_position(int window_id, int line_id, float x, float y,
                                              float z);
QOZ_API int qoz_utils_line_set_end_position(int window_id, int line_id, float x, float y, float z);
QOZ_API int qoz_utils_line_set_start_color(int window_id, int line_id, float r, float g, float b,
                                           float a);
QOZ_API int qoz_utils_line_set_end_color(int window_id, int line_id, float r, float g, float b,
                                         float a);

// ---- Axis tripods: one of each kind per window, made on first use, drawn at once ----
// In the rectangle (x, y, width, height) of the window, turned as the camera looks.
QOZ_API int qoz_utils_tripod_visualizer_camera_render(int window_id, int camera_id, int x, int y,
                                                      int width, int height);
// Axes of that length, from the next render on, however soon it comes.
QOZ_API int qoz_utils_tripod_visualizer_camera_scale(int window_id, float scale);
// At the object, through the camera bound.
QOZ_API int qoz_utils_tripod_visualizer_object_render(int window_id, int object_id);
QOZ_API int qoz_utils_tripod_visualizer_object_scale(int window_id, float scale);

}  // extern "C"
