// The light functions of the script API: creation, slot, binding and colours.
#include "host/capi/capi_light.h"

#include "core/base/vec4.h"
#include "core/foundation/renderer.h"
#include "core/scene/light.h"
#include "host/capi/capi_default_node.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::put;
using vyk::Light;
using vyk::vec4;

// The cast to Light rests on the kind named here. Lights are not among the kinds whose lookup
// accepts derived classes, so the node's type must be exactly this one.
Light* light_of(int window_id, int light_id)
{
    return capi::node_as<Light>(window_id, light_id, vyk::NODE_TYPE_LIGHT);
}

// 1 once there is a light for the change to act on.
template <class Change>
int with_light(int window_id, int light_id, Change change)
{
    Light* light = light_of(window_id, light_id);
    if (!light)
        return 0;
    // The change's own outcome is not looked at: 1 says that the light was found, not that a value
    // took hold. Calls that can fail on the renderer therefore do not go through here.
    change(*light);
    return 1;
}

using SetColour = void (Light::*)(float, float, float, float);
using GetColour = const vec4& (Light::*)() const;

int set_colour(int window_id, int light_id, SetColour set, float r, float g, float b, float a)
{
    // Capturing by reference is fine because the change runs before `with_light` returns. The
    // components go on as given, without clamping.
    return with_light(window_id, light_id, [&](Light& light) { (light.*set)(r, g, b, a); });
}

// Null pointers are skipped one by one: with only `r` given, red is written and the answer is
// still 1.
int get_colour(int window_id, int light_id, GetColour get, float* r, float* g, float* b,
               float* a)
{
    return with_light(window_id, light_id, [&](Light& light) {
        const vec4& colour = (light.*get)();
        put(r, colour.x);
        put(g, colour.y);
        put(b, colour.z);
        put(a, colour.w);
    });
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int qoz_light_create(int window_id, int* light_id)
{
    // Cannot go through `with_light`, as there is no light yet and the window may be missing.
    return capi::create_default_node(window_id, light_id,
                                     &qoz::Core3D::_scene_graph_create_default_node_light);
}

// ---- Slot and binding ----

QOZ_API int qoz_light_set_index(int window_id, int light_id, unsigned int index)
{
    // The slot is not checked against the GL's number of lights here, so a 1 does not promise that
    // a later bind succeeds. Set the slot before the bind that is to use it.
    return with_light(window_id, light_id, [index](Light& light) { light.set_index(index); });
}

QOZ_API int qoz_light_bind(int window_id, int light_id)
{
    // One window lookup serves both the renderer and the light, so the two belong to the same
    // window. A null window leaves both null and ends in the 0 below.
    qoz::Window3D* window = capi::window(window_id);
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    Light* light = capi::node_in_as<Light>(window, light_id, vyk::NODE_TYPE_LIGHT);
    if (!renderer || !light)
        return 0;
    return light->bind(renderer) ? 1 : 0;
}

QOZ_API int qoz_light_model_double_side(int window_id, int state)
{
    vyk::Renderer* renderer = capi::renderer(window_id);
    if (!renderer)
        return 0;
    // Any non-zero state turns two-sided lighting on, so 2 and -1 act like 1.
    return renderer->light_model_double_side(state != 0) ? 1 : 0;
}

// ---- Colours ----

QOZ_API int qoz_light_set_ambient(int window_id, int light_id, float r, float g, float b, float a)
{
    return set_colour(window_id, light_id, &Light::set_ambient, r, g, b, a);
}

QOZ_API int qoz_light_set_diffuse(int window_id, int light_id, float r, float g, float b, float a)
{
    // No renderer is passed along: it is `qoz_light_bind` that sends the light to one.
    return set_colour(window_id, light_id, &Light::set_diffuse, r, g, b, a);
}

QOZ_API int qoz_light_set_specular(int window_id, int light_id, float r, float g, float b,
                                   float a)
{
    return set_colour(window_id, light_id, &Light::set_specular, r, g, b, a);
}

QOZ_API int qoz_light_get_ambient(int window_id, int light_id, float* r, float* g, float* b,
                                  float* a)
{
    return get_colour(window_id, light_id, &Light::get_ambient, r, g, b, a);
}

QOZ_API int qoz_light_get_diffuse(int window_id, int light_id, float* r, float* g, float* b,
                                  float* a)
{
    return get_colour(window_id, light_id, &Light::get_diffuse, r, g, b, a);
}

QOZ_API int qoz_light_get_specular(int window_id, int light_id, float* r, float* g, float* b,
                                   float* a)
{
    // Asks the light, not the GL, so a colour set but not yet bound can be read back.
    return get_colour(window_id, light_id, &Light::get_specular, r, g, b, a);
}

}  // extern "C"
