// The mesh functions of the script API beyond single vertices: instancing, sharing one mesh's
// data with another, freeing a mesh's CPU or GPU copies, material subsets, the wireframe-quad
// state, tweening and voxels.
#include "core/base/vec4.h"
#include "core/mesh/instancing_init_params.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Mesh;
using vyk::vec4;

// ---- Lookups ----

Mesh* mesh_in(int window_id, int mesh_id)
{
    // The node kind and the cast type are passed separately, so they have to be changed together.
    return capi::node_as<Mesh>(window_id, mesh_id, vyk::NODE_TYPE_MESH);
}

// Window id 0 stands for the current window. The subset counts, the wireframe-quad state, tweening
// and voxels, whose functions take no window id, find their meshes this way.
Mesh* instancing_mesh(int mesh_id) { return mesh_in(0, mesh_id); }

// Turns the untyped pointer of a _ptr function into a mesh. Callers test what comes back, not the
// pointer they were handed.
Mesh* live_instancing_mesh(void* pointer)
{
    return capi::live_node_as<Mesh>(pointer, vyk::NODE_TYPE_MESH);
}

// A mesh of the window and the window's renderer, both or neither: the functions that draw
// or free GPU copies need the renderer.
struct MeshAndRenderer {
    Mesh* mesh = nullptr;
    vyk::Renderer* renderer = nullptr;
};

// Looks for the renderer first and for the mesh only when there is one. A found mesh therefore
// implies a renderer, and callers need to test the mesh alone.
MeshAndRenderer drawable_mesh(int window_id, int mesh_id)
{
    qoz::Window3D* window = capi::window(window_id);
    MeshAndRenderer found;
    found.renderer = window ? window->get_renderer() : nullptr;
    found.mesh = found.renderer ? capi::node_in_as<Mesh>(window, mesh_id, vyk::NODE_TYPE_MESH)
                                : nullptr;
    return found;
}

// ---- Instancing ----

// The host's record: the first four flags on, five arrays under their built-in names.
vyk::InstancingInitParams default_instancing_params()
{
    vyk::InstancingInitParams params;
    // Has to come first: the flags and counts below are set on top of the cleared record.
    params.disable_all();
    params.use_position = params.use_rotation = params.use_scale = params.use_color = true;
    params.reserved_count = 0;
    // Set by hand, not derived from the flags: four are on above while five arrays are declared. A
    // change to the flags does not carry over to this count.
    params.num_vertex_attribs = 5;
    params.use_built_in_names = true;
    params.reserved_location = -1;
    return params;
}

// The common end of the id and the pointer form. Both refuse a count of 0 before they call it, so
// only the mesh is tested here.
int init_instancing(Mesh* mesh, unsigned long num_instances)
{
    if (!mesh)
        return 0;
    vyk::InstancingInitParams params = default_instancing_params();
    return mesh->instancing_init(num_instances, params);
}

using InstanceSetter = void (Mesh::*)(unsigned long, const vec4&);

// The engine ignores an instance past the count: that answers 0 here, not a write that never
// happened.
int set_instance(Mesh* mesh, unsigned long instance, InstanceSetter setter, const vec4& value)
{
    // The mesh is tested first because the count is read through it. Instances are numbered from
    // 0: with 100 of them, 99 is written and 100 answers 0.
    if (!mesh || instance >= mesh->get_num_instances())
        return 0;
    (mesh->*setter)(instance, value);
    return 1;
}

// ---- Subsets ----

using SubsetDraw = void (Mesh::*)(vyk::Renderer*, unsigned long);

// A subset past the table draws nothing: 0.
int draw_subset(int mesh_id, unsigned long subset, SubsetDraw draw)
{
    // Id 0 again: subsets are drawn with the current window's renderer and looked up among its
    // nodes.
    const MeshAndRenderer found = drawable_mesh(0, mesh_id);
    // Testing the mesh covers the renderer too, since drawable_mesh gives no mesh without one.
    // With 3 subsets, 0 to 2 are drawn and 3 answers 0.
    if (!found.mesh || subset >= found.mesh->get_num_subsets())
        return 0;
    (found.mesh->*draw)(found.renderer, subset);
    return 1;
}

// A null out is accepted and still answers 1, so a script can build the subsets without asking for
// their number.
int put_count(unsigned long* out, unsigned long count)
{
    if (out)
        *out = count;
    return 1;
}

}  // namespace

extern "C" {

// ---- Instancing ----

// A count of 0 is refused before anything is looked up.
QOZ_API int QOZ_C_Mesh_InitInstancing(int window_id, int mesh_id, unsigned long num_instances)
{
    // The && also narrows the engine's answer to exactly 0 or 1.
    return num_instances != 0 && init_instancing(mesh_in(window_id, mesh_id), num_instances);
}

QOZ_API int QOZ_C_Mesh_InitInstancing_ptr(void* mesh, unsigned long num_instances)
{
    return num_instances != 0 && init_instancing(live_instancing_mesh(mesh), num_instances);
}

// Limits how many of the instances are drawn without changing how many the mesh has.
QOZ_API int qoz_mesh_set_num_instances_to_render(int window_id, int mesh_id, unsigned long count)
{
    Mesh* mesh = mesh_in(window_id, mesh_id);
    // This is a count and not an index, hence > where set_instance has >=. With 1000 instances, 0
    // to 1000 are accepted and 1001 answers 0.
    if (!mesh || count > mesh->get_num_instances())
        return 0;
    mesh->instancing_set_num_instances_to_render(count);
    return 1;
}

// The fourth component is fixed at 1 here; the v2 form below lets the script choose it.
QOZ_API int QOZ_C_Mesh_SetInstancePosition(int window_id, int mesh_id, unsigned long instance,
                                           float x, float y, float z)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_position,
                        vec4(x, y, z, 1.0f));
}

QOZ_API int qoz_mesh_set_instance_position_v2(int window_id, int mesh_id, unsigned long instance,
                                              float x, float y, float z, float w)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_position,
                        vec4(x, y, z, w));
}

QOZ_API int QOZ_C_Mesh_SetInstancePosition_ptr(void* mesh, unsigned long instance, float x,
                                               float y, float z)
{
    return set_instance(live_instancing_mesh(mesh), instance, &Mesh::set_instance_position,
                        vec4(x, y, z, 1.0f));
}

// Kept: the id form stores 0 as the fourth component and the pointer form 1; GPU programs
// that read the angles may rely on either.
QOZ_API int QOZ_C_Mesh_SetInstanceOrientation(int window_id, int mesh_id, unsigned long instance,
                                              float pitch, float yaw, float roll)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_rotation,
                        vec4(pitch, yaw, roll, 0.0f));
}

QOZ_API int QOZ_C_Mesh_SetInstanceOrientation_ptr(void* mesh, unsigned long instance,
                                                  float pitch, float yaw, float roll)
{
    return set_instance(live_instancing_mesh(mesh), instance, &Mesh::set_instance_rotation,
                        vec4(pitch, yaw, roll, 1.0f));
}

// Writes through the same setter as the angle and axis forms, so the last call for an instance
// decides its rotation. Nothing here records which form was used: the GPU program that reads the
// four values has to know their meaning.
QOZ_API int qoz_mesh_set_instance_orientation_v2(int window_id, int mesh_id,
                                                 unsigned long instance, float x, float y,
                                                 float z, float w)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_rotation,
                        vec4(x, y, z, w));
}

// The axis goes into the first three components and the angle into the fourth, both as given: no
// normalizing and no change of unit takes place here.
QOZ_API int QOZ_C_Mesh_SetInstanceAxisAngle(int window_id, int mesh_id, unsigned long instance,
                                            float x, float y, float z, float angle)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_rotation,
                        vec4(x, y, z, angle));
}

// The components are passed on unclamped, so values above 1 reach the engine as they are.
QOZ_API int QOZ_C_Mesh_SetInstanceColor(int window_id, int mesh_id, unsigned long instance,
                                        float r, float g, float b, float a)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_color,
                        vec4(r, g, b, a));
}

QOZ_API int QOZ_C_Mesh_SetInstanceScale(int window_id, int mesh_id, unsigned long instance,
                                        float x, float y, float z)
{
    return set_instance(mesh_in(window_id, mesh_id), instance, &Mesh::set_instance_scale,
                        vec4(x, y, z, 1.0f));
}

// ---- Sharing and clearing ----

QOZ_API int qoz_mesh_share_mesh_data(int window_id, int mesh_id, int shared_mesh_id)
{
    qoz::Window3D* window = capi::window(window_id);
    Mesh* mesh = capi::node_in_as<Mesh>(window, mesh_id, vyk::NODE_TYPE_MESH);
    Mesh* shared = capi::node_in_as<Mesh>(window, shared_mesh_id, vyk::NODE_TYPE_MESH);
    // The order of the && matters: the renderer is read through the window only after both meshes
    // have been found in it.
    return mesh && shared && mesh->share_mesh_data(window->get_renderer(), shared);
}

// A null renderer shares without releasing GPU buffers; any other must be a live window's.
QOZ_API int qoz_mesh_share_mesh_data_ptr(void* renderer, void* mesh, void* shared_mesh)
{
    vyk::Renderer* live = capi::live_renderer(renderer);
    // The first mesh receives the data and the second one lends it, in the same order as in the id
    // form.
    Mesh* to = live_instancing_mesh(mesh);
    Mesh* from = live_instancing_mesh(shared_mesh);
    // A null live renderer alone is no error, because null is a permitted argument. Only a pointer
    // that was passed and did not resolve is refused.
    if ((renderer && !live) || !to || !from)
        return 0;
    return to->share_mesh_data(live, from);
}

// Freeing the GPU copy needs the window's renderer: without it nothing is freed and the answer
// is 0.
QOZ_API int qoz_mesh_clear_cpu_gpu_data(int window_id, int mesh_id, bool clear_cpu,
                                        bool clear_gpu)
{
    qoz::Window3D* window = capi::window(window_id);
    Mesh* mesh = capi::node_in_as<Mesh>(window, mesh_id, vyk::NODE_TYPE_MESH);
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    // The renderer is demanded only for the GPU copy: a call that clears just the CPU copy goes
    // through without one, and the null is passed on.
    if (!mesh || (clear_gpu && !renderer))
        return 0;
    return mesh->clear_cpu_gpu_data(renderer, clear_cpu, clear_gpu);
}

// ---- Subsets ----

QOZ_API int qoz_mesh_init_subsets(int mesh_id, unsigned long* count)
{
    Mesh* mesh = instancing_mesh(mesh_id);
    if (!mesh)
        return 0;
    // Built before the count is read, so that the number handed out is the one after this call.
    mesh->init_subsets();
    return put_count(count, mesh->get_num_subsets());
}

QOZ_API int qoz_mesh_get_num_subsets(int mesh_id, unsigned long* count)
{
    // Unlike qoz_mesh_init_subsets, this function does nothing but report the count, so a null
    // target is refused.
    if (!count)
        return 0;
    Mesh* mesh = instancing_mesh(mesh_id);
    return mesh ? put_count(count, mesh->get_num_subsets()) : 0;
}

// The three subset draws differ only in the engine method they pass on; the lookup and the range
// check are shared in draw_subset.
QOZ_API int qoz_mesh_render_subset(int mesh_id, unsigned long subset)
{
    return draw_subset(mesh_id, subset, &Mesh::render_subset);
}

QOZ_API int qoz_mesh_render_subset_geometry(int mesh_id, unsigned long subset)
{
    return draw_subset(mesh_id, subset, &Mesh::render_subset_geometry);
}

QOZ_API int qoz_mesh_render_subset_geometry_draw(int mesh_id, unsigned long subset)
{
    return draw_subset(mesh_id, subset, &Mesh::render_subset_geometry_draw);
}

// ---- Drawing state, tweening and voxels ----

QOZ_API int qoz_mesh_set_render_wireframe_quad_state(int mesh_id, int state)
{
    Mesh* mesh = instancing_mesh(mesh_id);
    if (!mesh)
        return 0;
    // Any value other than 0 switches the state on: 2 does the same as 1.
    mesh->set_render_wireframe_quad_state(state != 0);
    return 1;
}

QOZ_API int qoz_mesh_get_render_wireframe_quad_state(int mesh_id, int* state)
{
    Mesh* mesh = instancing_mesh(mesh_id);
    if (!mesh)
        return 0;
    // A null target skips the write but still answers 1, since the mesh was found.
    if (state)
        *state = mesh->get_render_wireframe_quad_state() ? 1 : 0;
    return 1;
}

// The tween mesh is the one the engine method is called on, with the start and end meshes as its
// sources. All three are looked up in the current window, and alpha is passed on without being
// limited to 0 to 1.
QOZ_API int qoz_mesh_do_linear_tweening(int start_mesh_id, int end_mesh_id, int tween_mesh_id,
                                        float alpha)
{
    Mesh* start = instancing_mesh(start_mesh_id);
    Mesh* end = instancing_mesh(end_mesh_id);
    Mesh* tween = instancing_mesh(tween_mesh_id);
    return start && end && tween && tween->do_linear_tweening(start, end, alpha);
}

QOZ_API int qoz_mesh_voxelize(int mesh_id, float size_x, float size_y, float size_z,
                              float precision)
{
    Mesh* mesh = instancing_mesh(mesh_id);
    // The sizes and the precision go to the engine as given; the answer is 0 for a missing mesh as
    // well as for a refusal by the engine.
    return mesh && mesh->voxelize(size_x, size_y, size_z, precision);
}

}  // extern "C"
