// The helper-object functions of the script API: splines, grids and the axis tripods. The wire
// objects are in capi_utils_helpers_wire.cpp.
#include "host/capi/capi_utils_helpers.h"

#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/scene/camera.h"
#include "core/scene/grid.h"
#include "core/scene/mini_spline.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Grid;
using vyk::MiniSpline;

// A node of the core's default kind filed in the window. Unlike most creators, a window id that
// names no window is a failure: the helpers belong to a window's scene.
template <class Kind>
int create_in_window(int window_id, int* id, Kind* (qoz::Core3D::*make)(qoz::Scene3D*))
{
    // Each step runs only when the one before it gave something, so `make` is never called without
    // both a core and a window. A missing core, a missing window and a maker that returns null all
    // end in the one check below.
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = core ? capi::window(window_id) : nullptr;
    // `make` is a pointer to a Core3D member, which lets one body serve every kind of helper; the
    // compiler takes `Kind` from the maker that is passed in.
    Kind* node = window ? (core->*make)(nullptr) : nullptr;
    if (!node)
        return 0;
    // Filed before the id goes out: the other functions look an id up in the window, so an id
    // handed to the caller must already be findable there.
    window->add_scene_node(node);
    // A null `id` does not undo the creation. The node stays in the window and the answer is still
    // 1; the caller just does not learn its id.
    if (id)
        *id = node->getid();
    return 1;
}

// What `change` does with the window's object of that kind; 0 without it.
template <class T, class Change>
int with_node(int window_id, int node_id, vyk::NODE_TYPE kind, Change change)
{
    // `T` and `kind` have to name the same class: `T` fixes the pointer type at compile time,
    // while `kind` is what the lookup is given at run time.
    T* found = capi::node_as<T>(window_id, node_id, kind);
    if (!found)
        return 0;
    // Whatever `change` returns is dropped, so the 1 below says that the object was found and
    // `change` ran, not that anything in the object is different now.
    change(*found);
    return 1;
}

// Ties the MiniSpline type to its node kind in one place, so that the spline functions cannot pair
// them wrongly.
template <class Change>
int with_spline(int window_id, int spline_id, Change change)
{
    return with_node<MiniSpline>(window_id, spline_id, vyk::NODE_TYPE_MINI_SPLINE, change);
}

// The same pairing for Grid; each grid setter below goes through here.
template <class Change>
int with_grid(int window_id, int grid_id, Change change)
{
    return with_node<Grid>(window_id, grid_id, vyk::NODE_TYPE_GRID, change);
}

}  // namespace

extern "C" {

// ---- Splines ----

QOZ_API int qoz_utils_create_spline(int window_id, int* spline_id)
{
    return create_in_window(window_id, spline_id,
                            &qoz::Core3D::_scene_graph_create_default_node_spline);
}

QOZ_API int qoz_utils_spline_add_keyframe(int window_id, int spline_id, float time, float x,
                                          float y, float z, unsigned long* index)
{
    // Capturing by reference is sound because the lambda runs before this call returns and is not
    // kept.
    return with_spline(window_id, spline_id, [&](MiniSpline& spline) {
        // The key is added whether or not the caller wants its index. When the spline is not found
        // this lambda never runs, and `index` keeps its old content.
        const int added = spline.add_keyframe(time, x, y, z);
        if (index)
            *index = static_cast<unsigned long>(added);
    });
}

QOZ_API int qoz_utils_spline_set_keyframe(int window_id, int spline_id, unsigned long index,
                                          float time, float x, float y, float z)
{
    // With three keyframes, index 2 is changed and index 3 is skipped, since 3 < 3 is false; a
    // spline without keyframes skips every index. Where unsigned long has 64 bits, 4294967297
    // would become 1 in the cast and overwrite the second key.
    return with_spline(window_id, spline_id, [&](MiniSpline& spline) {
        // Checked here: the engine counts in int, where a large index would wrap onto a key.
        if (index < spline.get_num_keyframes())
            spline.set_keyframe(static_cast<int>(index), time, x, y, z);
    });
}

QOZ_API int qoz_utils_spline_get_value(int window_id, int spline_id, float time, float* position)
{
    if (!position)
        return 0;
    // Looked up directly instead of through `with_spline`, which answers 1 for any spline it
    // finds; here the number of keyframes decides the answer too.
    MiniSpline* spline = capi::node_as<MiniSpline>(window_id, spline_id, vyk::NODE_TYPE_MINI_SPLINE);
    // A curve needs two keys; the engine writes nothing without them, which must not pass for
    // a position.
    if (!spline || spline->get_num_keyframes() < 2)
        return 0;
    spline->get_value(time, position);
    return 1;
}

// ---- Grids ----

QOZ_API int qoz_utils_grid_create(int window_id, int* grid_id)
{
    return create_in_window(window_id, grid_id, &qoz::Core3D::_scene_graph_create_default_node_grid);
}

QOZ_API int qoz_utils_grid_set_geometry_params(int window_id, int grid_id, float size_x,
                                               float size_z, int subdiv_x, int subdiv_z)
{
    return with_grid(window_id, grid_id, [&](Grid& grid) {
        // Size and subdivisions go to the grid as given, with no range check here, and the answer
        // is 1 whatever they are.
        grid.set_size(size_x, size_z);
        grid.set_num_subdiv(subdiv_x, subdiv_z);
    });
}

QOZ_API int qoz_utils_grid_set_lines_color(int window_id, int grid_id, float r, float g, float b,
                                           float a)
{
    return with_grid(window_id, grid_id, [&](Grid& grid) { grid.set_lines_color(r, g, b, a); });
}

QOZ_API int qoz_utils_grid_set_main_lines_color(int window_id, int grid_id, float r, float g,
                                                float b, float a)
{
    return with_grid(window_id, grid_id,
                     [&](Grid& grid) { grid.set_main_lines_color(r, g, b, a); });
}

QOZ_API int qoz_utils_grid_set_main_x_axis_color(int window_id, int grid_id, float r, float g,
                                                 float b, float a)
{
    return with_grid(window_id, grid_id,
                     [&](Grid& grid) { grid.set_main_x_axis_color(r, g, b, a); });
}

QOZ_API int qoz_utils_grid_set_main_z_axis_color(int window_id, int grid_id, float r, float g,
                                                 float b, float a)
{
    return with_grid(window_id, grid_id,
                     [&](Grid& grid) { grid.set_main_z_axis_color(r, g, b, a); });
}

QOZ_API int qoz_utils_grid_set_display_lines_options(int window_id, int grid_id,
                                                     bool display_main_lines, bool display_lines)
{
    // The main lines come first in both the parameters and the engine call; two bools swapped by
    // mistake would still compile.
    return with_grid(window_id, grid_id, [&](Grid& grid) {
        grid.set_display_lines_options(display_main_lines, display_lines);
    });
}

// ---- Axis tripods ----

QOZ_API int qoz_utils_tripod_visualizer_camera_render(int window_id, int camera_id, int x, int y,
                                                      int width, int height)
{
    // The window is kept in a variable because it is used twice, to find the camera and to draw.
    // It may be null here: no camera is found then, and the && below stops before `window` is
    // dereferenced.
    qoz::Window3D* window = capi::window(window_id);
    auto* camera = capi::node_in_as<vyk::Camera>(window, camera_id, vyk::NODE_TYPE_CAMERA);
    return camera && window->render_tripod_camera(camera, x, y, width, height) ? 1 : 0;
}

QOZ_API int qoz_utils_tripod_visualizer_camera_scale(int window_id, float scale)
{
    // No camera id is taken: the scale is held by the window, so it applies to the tripod of
    // whichever camera is rendered there.
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    window->tripod_camera_set_scale(scale);
    return 1;
}

QOZ_API int qoz_utils_tripod_visualizer_object_render(int window_id, int object_id)
{
    // Same order as the camera's render: a found object implies a window, so the call through
    // `window` is reached only with both. A render that fails turns into 0.
    qoz::Window3D* window = capi::window(window_id);
    auto* object = capi::node_in_as<vyk::Object>(window, object_id, vyk::NODE_TYPE_OBJECT);
    return object && window->render_tripod_object(object) ? 1 : 0;
}

QOZ_API int qoz_utils_tripod_visualizer_object_scale(int window_id, float scale)
{
    qoz::Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    // Set apart from the camera tripod's scale; changing one leaves the other as it was.
    window->tripod_object_set_scale(scale);
    return 1;
}

}  // extern "C"
