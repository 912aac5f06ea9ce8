// The wire objects of the script API's helper objects: boxes, spheres, circles and lines. Each
// lives in an object node whose plain engine object is replaced by the wire shape; every
// function after the creator refuses an id that names an object of another shape, since the
// shapes' parameters mean nothing to one another.
#include <cstddef>

#include "core/foundation/bounding_volume.h"
#include "core/foundation/node_type.h"
#include "core/gpu/object.h"
#include "core/scene/box.h"
#include "core/scene/circle.h"
#include "core/scene/line.h"
#include "core/scene/polyline.h"
#include "core/scene/sphere.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_utils_helpers.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Box;
using vyk::Circle;
using vyk::Line;
using vyk::Sphere;

// ---- Finding a shape ----

// The window's object under that id when it is of the shape's kind (or derived from it).
template <class Shape>
Shape* shape_in(qoz::Window3D* window, int id, vyk::NODE_TYPE kind)
{
    auto* object = capi::node_in_as<vyk::Object>(window, id, vyk::NODE_TYPE_OBJECT);
    return object && object->is_type_of(kind) ? static_cast<Shape*>(object) : nullptr;
}

template <class Shape, class Change>
int with_shape(int window_id, int id, vyk::NODE_TYPE kind, Change change)
{
    Shape* shape = shape_in<Shape>(capi::window(window_id), id, kind);
    if (!shape)
        return 0;
    change(*shape);
    return 1;
}

template <class Change>
int with_line(int window_id, int line_id, Change change)
{
    return with_shape<Line>(window_id, line_id, vyk::NODE_TYPE_LINE, change);
}

// What `change` does with the shape and the other object, any object, of the same window.
template <class Shape, class Change>
int with_shape_and_object(int window_id, int id, vyk::NODE_TYPE kind, int object_id,
                          Change change)
{
    qoz::Window3D* window = capi::window(window_id);
    Shape* shape = shape_in<Shape>(window, id, kind);
    auto* object = capi::node_in_as<vyk::Object>(window, object_id, vyk::NODE_TYPE_OBJECT);
    if (!shape || !object)
        return 0;
    change(*shape, *object);
    return 1;
}

// ---- Creation ----

// A default object node of the window with a new `Shape` bound in place of its plain object,
// so that the node takes the shape's id. The node leaves the scene's store while the plain
// object goes: the store's map would otherwise keep the freed object under the old id.
// `set_up` gives the shape its parameters before its one build. A shape that could not be
// built (its store logs why) is taken out again: it would hold no lines to draw.
template <class Shape, class SetUp>
int create_shape(int window_id, int* id, SetUp set_up)
{
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = core ? capi::window(window_id) : nullptr;
    qoz::SceneData* store = window ? core->_get_scene_data(nullptr) : nullptr;
    qoz::SceneNodeObject* node =
        store ? core->_scene_graph_create_default_node_object(nullptr) : nullptr;
    if (!node)
        return 0;
    Shape* shape = new Shape;
    store->remove_node(node);
    node->set_VYK_node(nullptr, shape);
    store->add_node(node);
    window->add_scene_node(node);
    set_up(*shape);
    if (!shape->build(nullptr)) {
        capi::discard_node(window, node);
        return 0;
    }
    if (id)
        *id = node->getid();
    return 1;
}

// A circle, and the one circle a sphere draws, holds one vertex per segment.
bool segments_fit(const char* function, unsigned long segments)
{
    return capi::count_fits(function, segments, "segments", vyk::Polyline::MAX_VERTICES,
                            "a wire circle");
}

}  // namespace

extern "C" {

// ---- Boxes ----

QOZ_API int qoz_utils_box_create(int window_id, int* box_id, float width, float height,
                                 float depth, float r, float g, float b, float a)
{
    return create_shape<Box>(window_id, box_id, [&](Box& box) {
        box.set_build_params(width, height, depth, r, g, b, a);
    });
}

QOZ_API int qoz_utils_box_update_size(int window_id, int box_id, float width, float height,
                                      float depth)
{
    return with_shape<Box>(window_id, box_id, vyk::NODE_TYPE_BOX,
                           [&](Box& box) { box.update_size(width, height, depth); });
}

QOZ_API int qoz_utils_box_update_size_from_bv(int window_id, int box_id, int object_id)
{
    return with_shape_and_object<Box>(window_id, box_id, vyk::NODE_TYPE_BOX, object_id,
                                      [](Box& box, vyk::Object& object) {
                                          // A copy: the object may be the box itself.
                                          const vyk::BoundingVolume volume =
                                              object.bounding_volume_get();
                                          box.update_size_from_bv(volume);
                                      });
}

// ---- Spheres and circles ----

QOZ_API int qoz_utils_sphere_create(int window_id, int* sphere_id, float radius,
                                    unsigned long segments, float r, float g, float b, float a)
{
    if (!segments_fit("qoz_utils_sphere_create", segments))
        return 0;
    return create_shape<Sphere>(window_id, sphere_id, [&](Sphere& sphere) {
        sphere.set_params(radius, static_cast<size_t>(segments), r, g, b, a);
    });
}

QOZ_API int qoz_utils_sphere_update_radius(int window_id, int sphere_id, float radius)
{
    return with_shape<Sphere>(window_id, sphere_id, vyk::NODE_TYPE_SPHERE,
                              [&](Sphere& sphere) { sphere.update_radius(radius); });
}

QOZ_API int qoz_utils_sphere_update_radius_from_bv(int window_id, int sphere_id, int object_id)
{
    return with_shape_and_object<Sphere>(
        window_id, sphere_id, vyk::NODE_TYPE_SPHERE, object_id,
        [](Sphere& sphere, vyk::Object& object) {
            sphere.update_radius(object.bounding_volume_get().get_absolute_sphere_radius());
        });
}

QOZ_API int qoz_utils_circle_create(int window_id, int* circle_id, float radius,
                                    unsigned long segments, float r, float g, float b, float a)
{
    if (!segments_fit("qoz_utils_circle_create", segments))
        return 0;
    return create_shape<Circle>(window_id, circle_id, [&](Circle& circle) {
        circle.set_params(radius, static_cast<size_t>(segments), r, g, b, a);
    });
}

QOZ_API int qoz_utils_circle_update_radius(int window_id, int circle_id, float radius)
{
    return with_shape<Circle>(window_id, circle_id, vyk::NODE_TYPE_CIRCLE,
                              [&](Circle& circle) { circle.update_radius(radius); });
}

// ---- Lines ----

QOZ_API int qoz_utils_line_create(int window_id, int* line_id)
{
    return create_shape<Line>(window_id, line_id, [](Line& line) {
        line.set_start_position(-5.0f, 0.0f, 0.0f);
        line.set_start_color(1.0f, 1.0f, 1.0f, 1.0f);
        line.set_end_position(5.0f, 0.0f, 0.0f);
        line.set_end_color(1.0f, 1.0f, 1.0f, 1.0f);
    });
}

QOZ_API int qoz_utils_line_set_start_position(int window_id, int line_id, float x, float y,
                                              float z)
{
    return with_line(window_id, line_id, [&](Line& line) {
        line.set_start_position(x, y, z);
        line.build(nullptr);
    });
}

QOZ_API int qoz_utils_line_set_end_position(int window_id, int line_id, float x, float y, float z)
{
    return with_line(window_id, line_id, [&](Line& line) {
        line.set_end_position(x, y, z);
        line.build(nullptr);
    });
}

QOZ_API int qoz_utils_line_set_start_color(int window_id, int line_id, float r, float g, float b,
                                           float a)
{
    return with_line(window_id, line_id, [&](Line& line) { line.set_start_color(r, g, b, a); });
}

QOZ_API int qoz_utils_line_set_end_color(int window_id, int line_id, float r, float g, float b,
                                         float a)
{
    return with_line(window_id, line_id, [&](Line& line) { line.set_end_color(r, g, b, a); });
}

}  // extern "C"
