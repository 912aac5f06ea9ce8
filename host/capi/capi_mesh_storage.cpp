// The mesh functions of the script API around storage: the core's vertex-allocation parameters
// that every mesh made afterwards takes, and the mega geometries that meshes are copied into and
// drawn from.
#include <memory>

#include "core/foundation/renderer.h"
#include "core/gpu/geometry_core.h"
#include "core/mesh/geometry_slab.h"
#include "core/mesh/mega_geometry.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// ---- Mega geometries ----

// The current window's renderer: the mega geometries work with it whatever window id a script
// passes.
vyk::Renderer* current_renderer()
{
    qoz::Window3D* window = capi::window(0);
    return window ? window->get_renderer() : nullptr;
}

// The pointer stays the core's: qoz_mesh_mega_geometry_free has the core end it, so it must not be
// kept beyond a call.
vyk::MegaGeometry* mega_geometry(int geometry_id)
{
    qoz::Core3D* core = capi::core();
    return core ? core->mega_geometry_get(geometry_id) : nullptr;
}

// Meshes too are looked up in the current window, to match the renderer above.
vyk::Mesh* storage_mesh(int mesh_id)
{
    return capi::node_as<vyk::Mesh>(0, mesh_id, vyk::NODE_TYPE_MESH);
}

// Both stores made, CPU and GPU side, or the mega geometry goes again with whatever it made.
std::unique_ptr<vyk::MegaGeometry> make_mega_geometry(vyk::Renderer* renderer,
                                                      unsigned long num_vertices,
                                                      unsigned long num_faces)
{
    std::unique_ptr<vyk::MegaGeometry> made(new vyk::MegaGeometry);
    const bool vertices = made->alloc_vb(renderer, num_vertices, false);
    // The face store is tried only after the vertex store was made, so this one flag stands for
    // both.
    const bool faces = vertices && made->alloc_ib(renderer, num_faces);
    if (faces)
        return made;
    // Has to run before the pointer goes out of scope: cleanup needs the renderer, which a
    // destructor cannot be given.
    made->cleanup(renderer);
    return nullptr;
}

using GpuStep = void (vyk::MegaGeometry::*)(vyk::Renderer*);

// Runs bind, unbind or upload for a script. The steps return nothing, so 1 means that the step was
// called, not that the GPU accepted it.
int run_gpu_step(int geometry_id, GpuStep step)
{
    vyk::Renderer* renderer = current_renderer();
    // The geometry is looked up only when there is a renderer, so the single test below covers
    // both.
    vyk::MegaGeometry* geometry = renderer ? mega_geometry(geometry_id) : nullptr;
    if (!geometry)
        return 0;
    (geometry->*step)(renderer);
    return 1;
}

}  // namespace

extern "C" {

// ---- Vertex-allocation parameters ----

QOZ_API int qoz_mesh_set_vertex_alloc_params(int, int use_std_attribs,
                                             unsigned long num_user_attribs,
                                             int use_separate_arrays, int force_face_u32,
                                             int alignment, int use_vertex_particles)
{
    qoz::Core3D* core = capi::core();
    if (!core)
        return 0;
    // The setters change the core's one shared record. Meshes that already exist are not touched
    // here; a mesh made from a data library, for example, is handed this record when it is
    // created.
    core->set_mesh_vertex_alloc_params_num_user_attribs(num_user_attribs);
    core->set_mesh_vertex_alloc_params_use_separate_arrays(use_separate_arrays != 0);
    core->set_mesh_vertex_alloc_params_force_face_u32(force_face_u32 != 0);
    core->set_mesh_vertex_alloc_params_use_std_attribs(use_std_attribs != 0);
    core->set_mesh_vertex_alloc_params_use_vertex_particles(use_vertex_particles != 0);
    // The alignment goes through as a number, where the int switches above are reduced to off for
    // 0 and on for anything else.
    core->set_mesh_vertex_alloc_params_alignment(alignment);
    return 1;
}

QOZ_API int qoz_mesh_set_vertex_alloc_params_separate_vertex_arrays(int, int use_separate_arrays)
{
    qoz::Core3D* core = capi::core();
    if (!core)
        return 0;
    // Changes this one switch and leaves the other parameters as the last call set them.
    core->set_mesh_vertex_alloc_params_use_separate_arrays(use_separate_arrays != 0);
    return 1;
}

QOZ_API int qoz_mesh_alloc_params_set_vertex_attrib_dim(int, unsigned long slot, int dimension)
{
    qoz::Core3D* core = capi::core();
    if (!core)
        return 0;
    // Slot and dimension are passed on unchecked, and the setter's outcome is not looked at: the
    // answer is 1 whenever there is a core.
    core->set_mesh_vertex_alloc_params_set_vertex_attrib_dim(slot, dimension);
    return 1;
}

// ---- Mega geometries ----

// Listed and its id written only once both stores exist: a script never holds the id of a
// mega geometry that cannot take a mesh.
QOZ_API int qoz_mesh_mega_geometry_alloc(int, int* geometry_id, unsigned long num_vertices,
                                         unsigned long num_faces)
{
    qoz::Core3D* core = capi::core();
    vyk::Renderer* renderer = core ? current_renderer() : nullptr;
    // Zero counts and counts past the limits are refused before any memory is asked for. A face
    // takes three indices, so the face limit is a third of the index limit: room for 300 indices
    // would allow 100 faces.
    if (!renderer || num_vertices == 0 || num_faces == 0 ||
        !capi::count_fits(__func__, num_vertices, "vertices", vyk::GeometryCore::MAX_VERTICES,
                          "a mega geometry") ||
        !capi::count_fits(__func__, num_faces, "faces", vyk::GeometryCore::MAX_INDICES / 3,
                          "a mega geometry"))
        return 0;
    std::unique_ptr<vyk::MegaGeometry> made =
        make_mega_geometry(renderer, num_vertices, num_faces);
    if (!made)
        return 0;
    // Read before release(), which leaves the smart pointer empty. From mega_geometry_add on, the
    // core holds the geometry.
    const int id = made->getid();
    core->mega_geometry_add(made.release());
    if (geometry_id)
        *geometry_id = id;
    return 1;
}

QOZ_API int qoz_mesh_mega_geometry_free(int, int geometry_id)
{
    qoz::Core3D* core = capi::core();
    // Without a core the kill is not attempted, and the && makes the answer 0 or 1.
    return core && core->mega_geometry_kill(geometry_id);
}

QOZ_API int qoz_mesh_mega_geometry_bind(int, int geometry_id)
{
    return run_gpu_step(geometry_id, &vyk::MegaGeometry::bind);
}

QOZ_API int qoz_mesh_mega_geometry_unbind(int, int geometry_id)
{
    return run_gpu_step(geometry_id, &vyk::MegaGeometry::unbind);
}

QOZ_API int qoz_mesh_mega_geometry_upload(int, int geometry_id)
{
    return run_gpu_step(geometry_id, &vyk::MegaGeometry::upload);
}

QOZ_API int qoz_mesh_mega_geometry_upload_mesh(int, int geometry_id, int mesh_id)
{
    vyk::MegaGeometry* geometry = mega_geometry(geometry_id);
    vyk::Mesh* mesh = storage_mesh(mesh_id);
    // A slab is asked for only when both lookups succeed, so a null slab stands for a missing
    // geometry, a missing mesh or a refused allocation.
    vyk::GeometrySlab* slab =
        geometry && mesh ? geometry->alloc_slab(mesh->get_mesh_data()) : nullptr;
    if (!slab)
        return 0;
    // Links the mesh to its copy: qoz_mesh_mega_geometry_draw_mesh finds the slab through this id.
    // The mesh holds just one, so a later upload, into this or another mega geometry, replaces it.
    mesh->mega_geometry_slab_id = slab->id;
    geometry->upload_slab(slab);
    return 1;
}

QOZ_API int qoz_mesh_mega_geometry_draw_mesh(int, int geometry_id, int mesh_id,
                                             bool bind_uniforms)
{
    vyk::Renderer* renderer = current_renderer();
    vyk::MegaGeometry* geometry = renderer ? mega_geometry(geometry_id) : nullptr;
    vyk::Mesh* mesh = storage_mesh(mesh_id);
    // Relies on the id that the upload stored in the mesh, so the upload has to come first. The
    // test below covers every lookup: renderer, geometry, mesh and slab.
    vyk::GeometrySlab* slab =
        geometry && mesh ? geometry->get_slab(mesh->mega_geometry_slab_id) : nullptr;
    if (!slab)
        return 0;
    // The uniforms go to whichever GPU program is active at this moment, so a script has to
    // activate its program before the call. They are bound ahead of the draw that reads them.
    if (bind_uniforms)
        mesh->bind_gpu_program_uniforms(renderer, renderer->gpu_program_get_active_program(),
                                        mesh->get_use_fixed_mvp_matrices_state());
    geometry->draw_slab(renderer, slab);
    return 1;
}

}  // extern "C"
