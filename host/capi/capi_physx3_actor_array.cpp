// The physics actor arrays of the script API over the 3D core's list and the plug-in in the
// core's physics slot.
#include "host/capi/capi_physx3_actor_array.h"

#include "core/foundation/renderer.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/core/physx3_actor_array_list.h"
#include "host/plugin_api/physx3_plugin.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using qoz::Physx3ActorArrayList;
using qoz::sPhysX_GRB_Actor;
using qoz::sPhysX_GRB_Actor_Array;

// What `call` answers with the core's list locked, or `absent` without a core.
template <class Answer, class Call>
Answer with_arrays(Answer absent, Call call)
{
    qoz::Core3D* core = capi::core();
    return core ? core->get_physics_actor_arrays().locked(call) : absent;
}

// What `call` answers with the array of that id, the list locked throughout; 0 without it.
template <class Call>
int with_array(int array_id, Call call)
{
    return with_arrays(0, [&](Physx3ActorArrayList& arrays) {
        sPhysX_GRB_Actor_Array* array = arrays.find(array_id);
        return array ? call(*array) : 0;
    });
}

// Stores the value in the field of the entry at the index; 0 past the end, where there is no
// entry to take it.
int set_entry(int array_id, size_t index, int sPhysX_GRB_Actor::*field, int value)
{
    return with_array(array_id, [=](sPhysX_GRB_Actor_Array& array) {
        if (index >= array.num_actors)
            return 0;
        array.actors[index].*field = value;
        return 1;
    });
}

// What the drawing functions draw with: the plug-in, and the renderer of the current window
// with the node of the kind found there; all or nothing.
template <class Node>
struct DrawTools {
    vyk::PhysX3Plugin* physx = nullptr;
    vyk::Renderer* renderer = nullptr;
    Node* node = nullptr;

    bool complete() const { return physx && renderer && node; }
};

template <class Node>
DrawTools<Node> draw_tools(int node_id, vyk::NODE_TYPE kind)
{
    DrawTools<Node> tools;
    qoz::Window3D* window = capi::window(0);
    if (!window)
        return tools;
    tools.node = capi::node_in_as<Node>(window, node_id, kind);
    tools.renderer = window->get_renderer();
    tools.physx = capi::physx3_plugin();
    return tools;
}

int draw_each(const sPhysX_GRB_Actor_Array& array, const DrawTools<vyk::Object>& tools)
{
    vyk::Object& object = *tools.node;
    vyk::Renderer* renderer = tools.renderer;
    // Fetched once: every draw goes through the program active when the call began.
    vyk::GpuProgramData* program = renderer->gpu_program_get_active_program();
    object.render_geometry_prepare(renderer);
    for (size_t i = 0; i < array.num_actors; ++i) {
        const sPhysX_GRB_Actor& actor = array.actors[i];
        if (actor.render_state == 0)
            continue;
        tools.physx->apply_actor_transform_to_object(actor.actor_id, &object);
        object.bind_gpu_program_uniforms(renderer, program, false);
        object.render_geometry_draw(renderer);
    }
    object.render_geometry_finish(renderer);
    return 1;
}

int draw_instances(const sPhysX_GRB_Actor_Array& array, const DrawTools<vyk::Mesh>& tools)
{
    vyk::Mesh& mesh = *tools.node;
    const unsigned long instances = mesh.get_num_instances();
    unsigned long flagged = 0;
    for (size_t i = 0; i < array.num_actors; ++i) {
        const sPhysX_GRB_Actor& actor = array.actors[i];
        if (actor.render_state == 0)
            continue;
        // Each entry writes its own instance, whatever the count of flagged entries before it.
        if (i < instances)
            tools.physx->set_mesh_instance_from_actor(actor.actor_id, &mesh, i);
        ++flagged;
    }
    if (flagged == 0)
        return 1;
    mesh.instancing_set_num_instances_to_render(flagged);
    mesh.render(tools.renderer, nullptr);
    return 1;
}

}  // namespace

extern "C" {

QOZ_API int qoz_physx3_grb_alloc_actors(size_t count)
{
    return with_arrays(0, [=](Physx3ActorArrayList& arrays) { return arrays.alloc(count); });
}

QOZ_API sPhysX_GRB_Actor_Array* qoz_physx3_grb_get_actors_array(int array_id)
{
    return with_arrays(static_cast<sPhysX_GRB_Actor_Array*>(nullptr),
                       [=](Physx3ActorArrayList& arrays) { return arrays.find(array_id); });
}

QOZ_API int qoz_physx3_grb_free_actors(int array_id)
{
    return with_arrays(0, [=](Physx3ActorArrayList& arrays) { return arrays.free(array_id) ? 1 : 0; });
}

QOZ_API int qoz_physx3_grb_set_actor_id(int array_id, size_t index, int actor_id)
{
    return set_entry(array_id, index, &sPhysX_GRB_Actor::actor_id, actor_id);
}

QOZ_API int qoz_physx3_grb_set_actor_render_state(int array_id, size_t index, int state)
{
    return set_entry(array_id, index, &sPhysX_GRB_Actor::render_state, state);
}

QOZ_API int qoz_physx3_grb_render_all_actors(int array_id, int object_id)
{
    return with_array(array_id, [=](const sPhysX_GRB_Actor_Array& array) {
        const auto tools = draw_tools<vyk::Object>(object_id, vyk::NODE_TYPE_OBJECT);
        return tools.complete() ? draw_each(array, tools) : 0;
    });
}

QOZ_API int qoz_physx3_grb_render_all_actors_instancing(int array_id, int mesh_id)
{
    return with_array(array_id, [=](const sPhysX_GRB_Actor_Array& array) {
        const auto tools = draw_tools<vyk::Mesh>(mesh_id, vyk::NODE_TYPE_MESH);
        return tools.complete() ? draw_instances(array, tools) : 0;
    });
}

}  // extern "C"
