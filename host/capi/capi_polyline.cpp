// The polyline functions of the script API: creation, vertices, draw ranges and wide lines.
#include "host/capi/capi_polyline.h"
#include "host/capi/capi_polyline_sized.h"

#include <algorithm>
#include <climits>

#include "core/base/vec4.h"
#include "core/foundation/node_type.h"
#include "core/scene/polyline.h"
#include "core/scene/polyline_data.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Polyline;
using vyk::vec4;

// Colour given to a wide-line point whose caller passes a null color pointer.
const vec4 WHITE(1.0f, 1.0f, 1.0f, 1.0f);

// Window id 0 stands for the current window, so the functions built on this take no window id. The
// result is null when the lookup finds no polyline of that id, and every caller tests it before
// use.
vyk::Polyline* current_polyline(int polyline_id)
{
    return capi::node_as<Polyline>(0, polyline_id, vyk::NODE_TYPE_POLYLINE);
}

// Reads exactly four floats, so the pointer must be non-null and have four behind it. Callers test
// for null before they come here; the length is the script's responsibility.
vec4 vec4_of(const float* v) { return vec4(v[0], v[1], v[2], v[3]); }

// The engine counts vertices in int: larger script values stay at the largest, which still
// lies past every vertex.
int as_vertex_count(unsigned long value)
{
    // The minimum is taken in unsigned long, before the cast: 3000000000 becomes 2147483647
    // instead of turning into a negative int, while 12 stays 12.
    return static_cast<int>(std::min<unsigned long>(value, INT_MAX));
}

// ---- Creation ----

// A new polyline filed in the scene and, when it exists, the window; `set_up` gives it what it
// holds. One that could not be set up is taken out again.
template <class SetUp>
int create_polyline(int window_id, int* polyline_id, SetUp set_up)
{
    // A missing core gives a null node, and a null node gives a null polyline, so the single test
    // below covers all three cases.
    qoz::Core3D* core = capi::core();
    qoz::SceneNodePolyline* node =
        core ? core->_scene_graph_create_default_node_polyline(nullptr) : nullptr;
    // The cast is unchecked: it relies on the node just made holding a Polyline.
    auto* polyline = node ? static_cast<Polyline*>(node->get_VYK_node()) : nullptr;
    if (!polyline)
        return 0;
    // The window is optional here. With an id that matches none, the polyline stays in the scene
    // only and set_up receives a null window, which it must be ready for.
    qoz::Window3D* window = capi::window(window_id);
    if (window)
        window->add_scene_node(node);
    // This runs after the node was filed, so a refusal has to undo the filing. discard_node gets
    // the same window pointer that was used above, null included.
    if (!set_up(*polyline, window)) {
        capi::discard_node(window, node);
        return 0;
    }
    // Written last, so a failed call leaves the caller's variable as it was.
    if (polyline_id)
        *polyline_id = polyline->getid();
    return 1;
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int qoz_polyline_create(int window_id, int* polyline_id)
{
    // There is nothing to set up, so this form answers 0 only when no core, node or polyline could
    // be had.
    return create_polyline(window_id, polyline_id, [](Polyline&, qoz::Window3D*) { return true; });
}

QOZ_API int qoz_polyline_create_v2(int window_id, int* polyline_id, unsigned long num_vertices,
                                   int render_mode)
{
    // Checked ahead of create_polyline, so a count that is too large makes no node and leaves
    // nothing to take out again.
    if (!capi::count_fits("qoz_polyline_create_v2", num_vertices, "vertices",
                          Polyline::MAX_VERTICES, "a polyline"))
        return 0;
    return create_polyline(window_id, polyline_id, [&](Polyline& polyline, qoz::Window3D*) {
        // The script's integer is cast without a range check, so a value outside the enumeration
        // travels on into initialize().
        return polyline.initialize(num_vertices, static_cast<vyk::LINE_RENDER_MODE>(render_mode));
    });
}

QOZ_API int qoz_polyline_wideline_create(int window_id, int* polyline_id,
                                         unsigned long num_points, float line_width)
{
    // Checked before anything is made: without a renderer the line would have no program.
    qoz::Window3D* window = capi::window(window_id);
    if (!window || !window->get_renderer())
        return 0;
    if (!capi::count_fits("qoz_polyline_wideline_create", num_points, "points",
                          Polyline::MAX_VERTICES, "a polyline"))
        return 0;
    return create_polyline(window_id, polyline_id, [&](Polyline& polyline, qoz::Window3D* in) {
        // The window comes from create_polyline's own lookup of the same id, separate from the one
        // above, so it is tested again before its renderer is taken.
        return in && polyline.wideline_initialize(in->get_renderer(), num_points, line_width);
    });
}

// ---- Vertices ----

QOZ_API int qoz_polyline_set_vertex_color(int polyline_id, unsigned long index, float r, float g,
                                          float b, float a)
{
    Polyline* polyline = current_polyline(polyline_id);
    // The conditional takes the whole && as its test, so an unknown polyline and a refused index
    // both answer 0.
    return polyline && polyline->set_vertex_color(index, vec4(r, g, b, a)) ? 1 : 0;
}

QOZ_API int qoz_polyline_set_vertex_position(int polyline_id, unsigned long index, float x,
                                             float y, float z, float w)
{
    Polyline* polyline = current_polyline(polyline_id);
    return polyline && polyline->set_vertex_position(index, x, y, z, w) ? 1 : 0;
}

QOZ_API int qoz_polyline_set_vertex_position_color(int polyline_id, unsigned long index,
                                                   float* position, float* color)
{
    // A null array skips the lookup, so one test answers for a missing pointer and for an unknown
    // id.
    Polyline* polyline = position && color ? current_polyline(polyline_id) : nullptr;
    if (!polyline)
        return 0;
    // Both setters run before either result is read: a refused position does not keep the colour
    // from being tried, and the answer is 1 only when both were accepted.
    const bool placed = polyline->set_vertex_position(index, vec4_of(position));
    const bool coloured = polyline->set_vertex_color(index, vec4_of(color));
    return placed && coloured ? 1 : 0;
}

// The array holds four floats per vertex, so a count of 100 within the polyline needs 400 floats.
// The length cannot be checked from here.
QOZ_API int qoz_polyline_set_vertices_position(int polyline_id, float* positions,
                                               unsigned long first_vertex, unsigned long count)
{
    Polyline* polyline = positions ? current_polyline(polyline_id) : nullptr;
    return polyline && polyline->set_vertices_position(positions, as_vertex_count(first_vertex),
                                                       as_vertex_count(count))
               ? 1
               : 0;
}

QOZ_API int qoz_polyline_set_vertices_color(int polyline_id, float* colors,
                                            unsigned long first_vertex, unsigned long count)
{
    Polyline* polyline = colors ? current_polyline(polyline_id) : nullptr;
    return polyline && polyline->set_vertices_color(colors, as_vertex_count(first_vertex),
                                                    as_vertex_count(count))
               ? 1
               : 0;
}

// ---- Draw range ----

QOZ_API int qoz_polyline_set_vertex_offsets(int polyline_id, int start_offset, int end_offset)
{
    Polyline* polyline = current_polyline(polyline_id);
    if (!polyline)
        return 0;
    // The end offset becomes a count from the start just set.
    polyline->set_vertex_start_offset(start_offset);
    // The order matters: setting the end first would count it from the previous start offset.
    polyline->set_vertex_end_offset(end_offset);
    return 1;
}

QOZ_API int qoz_polyline_set_vertex_draw_range(int polyline_id, int first_vertex,
                                               int num_vertices)
{
    Polyline* polyline = current_polyline(polyline_id);
    // The draw range belongs to the polyline's data object, so a polyline that has none answers 0
    // as an unknown id does.
    vyk::PolylineData* data = polyline ? polyline->get_polyline_data() : nullptr;
    if (!data)
        return 0;
    data->set_vertex_draw_range(first_vertex, num_vertices);
    return 1;
}

// ---- Wide-line points ----

QOZ_API int qoz_polyline_wideline_reset_points(int polyline_id)
{
    Polyline* polyline = current_polyline(polyline_id);
    return polyline && polyline->wideline_reset_points() ? 1 : 0;
}

QOZ_API int qoz_polyline_wideline_add_point(int polyline_id, float* position, float* color,
                                            int* index)
{
    Polyline* polyline = position ? current_polyline(polyline_id) : nullptr;
    if (!polyline)
        return 0;
    // Unlike position, color may be null, so it is tested before the four floats are read.
    const int newest = polyline->wideline_add_point(vec4_of(position), color ? vec4_of(color) : WHITE);
    if (index)
        *index = newest;
    return 1;
}

QOZ_API int qoz_polyline_wideline_set_line_width(int polyline_id, float width)
{
    Polyline* polyline = current_polyline(polyline_id);
    return polyline && polyline->wideline_set_line_width(nullptr, width) ? 1 : 0;
}

}  // extern "C"

// `count` is written without a test and must not be null, unlike the optional out pointers of the
// exported functions.
bool qoz::capi::polyline_get_num_vertices(int polyline_id, unsigned long* count)
{
    Polyline* polyline = current_polyline(polyline_id);
    *count = polyline ? static_cast<unsigned long>(polyline->get_num_vertices(nullptr)) : 0;
    // A polyline without vertices and an unknown id both leave `count` at 0; only this answer
    // tells them apart.
    return polyline != nullptr;
}
