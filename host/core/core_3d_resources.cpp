// Engine resources that belong to the 3D core rather than to one window: model and model-scene
// loading with the core's vertex-allocation parameters, those parameters, the mega
// geometries, the next-scene request, the scene directory and the lookups in the core scene.
#include <libgen.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/resource.h"
#include "core/foundation/resource_mgr.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mega_geometry.h"
#include "core/scene/scene.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"

namespace qoz {

namespace {

using Params = vyk::MeshDataVertexAttribsAllocParams;
using ModelLoader = vyk::Model* (vyk::Kernel::*)(const Params&, const char*, const char*,
                                                  const char*);
using ModelLoaderWithOptions = vyk::Model* (vyk::Kernel::*)(const Params&, const char*,
                                                             const char*, const char*,
                                                             const char*);
using SceneLoader = bool (vyk::Kernel::*)(vyk::Scene*, const char*, const char*, const char*);

// Shared by the model loaders without options; the member pointer selects the kernel function for
// the format. Only the file name is checked here, and the two directories go to the engine as they
// came, null included.
vyk::Model* load_model(const Params& params, ModelLoader loader, const char* filename,
                       const char* model_dir, const char* resource_dir)
{
    if (!filename)
        return nullptr;
    return (vyk::Kernel::get()->*loader)(params, filename, model_dir, resource_dir);
}

// Overload for the loaders that take an options string, which is passed on unread. The type of the
// member pointer and the extra argument decide between the two.
vyk::Model* load_model(const Params& params, ModelLoaderWithOptions loader, const char* filename,
                       const char* model_dir, const char* resource_dir, const char* options)
{
    if (!filename)
        return nullptr;
    return (vyk::Kernel::get()->*loader)(params, filename, model_dir, resource_dir, options);
}

// Scene loaders have no parameter for the vertex allocation, so it is set on the scene before the
// load; afterwards would be too late for the meshes the load creates.
bool load_scene(const Params& params, SceneLoader loader, vyk::Scene* scene,
                const char* filename, const char* model_dir, const char* resource_dir)
{
    if (!scene || !filename)
        return false;
    scene->set_mesh_vertex_alloc_params(params);
    return (vyk::Kernel::get()->*loader)(scene, filename, model_dir, resource_dir);
}

}  // namespace

// ---- Models and model scenes ----

vyk::Model* Core3D::load_model3d(const char* filename, const char* model_dir,
                                 const char* resource_dir)
{
    // The parameters are a copy taken under their lock, which is free again before loading starts.
    // A setter called during a long load therefore affects later loads, not this one. The other
    // loaders below work the same way.
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_3ds(const char* filename, const char* model_dir,
                                     const char* resource_dir)
{
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_lib3ds,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_obj(const char* filename, const char* model_dir,
                                     const char* resource_dir)
{
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_obj,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_fbx(const char* filename, const char* model_dir,
                                     const char* resource_dir)
{
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_fbx,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_fbx_v2(const char* filename, const char* model_dir,
                                        const char* resource_dir, const char* options)
{
    // The options pick the overload of load_model whose kernel function takes a fifth argument.
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_fbx_v2,
                      filename, model_dir, resource_dir, options);
}

vyk::Model* Core3D::load_model3d_stl(const char* filename, const char* model_dir,
                                     const char* resource_dir)
{
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_stl,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_assimp(const char* filename, const char* model_dir,
                                        const char* resource_dir)
{
    return load_model(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_model_from_file_assimp,
                      filename, model_dir, resource_dir);
}

vyk::Model* Core3D::load_model3d_assimp_v2(const char* filename, const char* model_dir,
                                           const char* resource_dir, const char* options)
{
    return load_model(get_mesh_vertex_alloc_params(),
                      &vyk::Kernel::load_model_from_file_assimp_v2, filename, model_dir,
                      resource_dir, options);
}

bool Core3D::load_scene_3ds(vyk::Scene* scene, const char* filename, const char* model_dir,
                            const char* resource_dir)
{
    // Loads into the caller's scene, which keeps the parameters set on it. A null scene or file
    // name gives false and leaves the scene untouched.
    return load_scene(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_scene_from_file_lib3ds_v1,
                      scene, filename, model_dir, resource_dir);
}

bool Core3D::load_scene_fbx(vyk::Scene* scene, const char* filename, const char* model_dir,
                            const char* resource_dir)
{
    return load_scene(get_mesh_vertex_alloc_params(), &vyk::Kernel::load_scene_from_file_fbx_v1,
                      scene, filename, model_dir, resource_dir);
}

// ---- Vertex-allocation parameters ----

vyk::MeshDataVertexAttribsAllocParams Core3D::get_mesh_vertex_alloc_params()
{
    // Returned by value, so the caller gets one consistent set and needs no lock while using it.
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    return mesh_vertex_alloc_params;
}

void Core3D::reset_mesh_vertex_alloc_params()
{
    // Replaces the whole set under one lock, so no loader copies a half-reset one. The setters
    // below each lock for a single field; a loader running between two of them sees the first
    // change without the second.
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.reset();
}

void Core3D::set_mesh_vertex_alloc_params_use_std_attribs(bool state)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.use_std_attribs = state;
}

void Core3D::set_mesh_vertex_alloc_params_use_separate_arrays(bool state)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.use_separate_arrays = state;
}

void Core3D::set_mesh_vertex_alloc_params_force_face_u32(bool state)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.force_face_u32 = state;
}

void Core3D::set_mesh_vertex_alloc_params_alignment(int alignment)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    // Stored as given, with no range check here; the same holds for the counts below.
    mesh_vertex_alloc_params.vertex_alignment = alignment;
}

void Core3D::set_mesh_vertex_alloc_params_set_vertex_attrib_dim(unsigned long index, int dim)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    // Index and dimension are passed on unchecked; this class does not know how many attributes
    // the parameters can hold.
    mesh_vertex_alloc_params.set_vertex_attrib_dim(index, dim);
}

void Core3D::set_mesh_vertex_alloc_params_num_vertices(unsigned long count)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.num_vertices = count;
}

void Core3D::set_mesh_vertex_alloc_params_num_user_attribs(unsigned long count)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.num_user_attribs = count;
}

void Core3D::set_mesh_vertex_alloc_params_use_vertex_particles(bool state)
{
    vyk::ThreadLockGuard guard(mesh_vertex_alloc_params_lock);
    mesh_vertex_alloc_params.use_vertex_particles = state;
}

// ---- Mega geometries ----

bool Core3D::mega_geometry_add(vyk::MegaGeometry* geometry)
{
    // The list takes ownership, since mega_geometry_kill deletes what it finds. The geometry must
    // come from new and be added only once: duplicates are not looked for, and a kill removes just
    // one entry.
    if (!geometry)
        return false;
    vyk::ThreadLockGuard guard(mega_geometries_lock);
    mega_geometries.push_back(geometry);
    return true;
}

// Returns the first geometry with this id, or null. The list still owns it, so the caller must not
// delete it, nor use it after mega_geometry_kill has been called for that id.
vyk::MegaGeometry* Core3D::mega_geometry_get(int geometry_id)
{
    vyk::ThreadLockGuard guard(mega_geometries_lock);
    for (vyk::MegaGeometry* geometry : mega_geometries)
        if (geometry->getid() == geometry_id)
            return geometry;
    return nullptr;
}

// Works in two steps: take the geometry out of the list under the lock, then clean it up without
// the lock, so other threads can use the list meanwhile. An unknown id returns false.
bool Core3D::mega_geometry_kill(int geometry_id)
{
    // Declared outside the locked block so that the object lives through the cleanup below and is
    // deleted on return.
    std::unique_ptr<vyk::MegaGeometry> geometry;
    {
        vyk::ThreadLockGuard guard(mega_geometries_lock);
        auto found = std::find_if(
            mega_geometries.begin(), mega_geometries.end(),
            [geometry_id](vyk::MegaGeometry* entry) { return entry->getid() == geometry_id; });
        if (found == mega_geometries.end())
            return false;
        geometry.reset(*found);
        // Once erased, the geometry can no longer be found by mega_geometry_get, so no new user
        // appears during the cleanup.
        mega_geometries.erase(found);
    }
    geometry->killall_slabs();
    // The cleanup needs a renderer, taken from the first window. Without a window this step is
    // skipped and the geometry is still deleted.
    if (Window3D* window = get_window3d(0))
        geometry->cleanup(window->get_renderer());
    return true;
}

// ---- Next-scene request ----

void Core3D::load_new_scene_set_filename(const char* name)
{
    // Null withdraws the request: the name becomes empty and its length 0.
    vyk::ThreadLockGuard guard(next_scene_filename_lock);
    if (name)
        next_scene_filename = name;
    else
        next_scene_filename.clear();
}

std::string Core3D::load_new_scene_get_filename()
{
    vyk::ThreadLockGuard guard(next_scene_filename_lock);
    // A copy, so the caller's text stays as it is when another thread sets a new name.
    return next_scene_filename;
}

size_t Core3D::load_new_scene_get_filename_len()
{
    // Locks separately from load_new_scene_get_filename, so the name may change between the two
    // calls and the length then belongs to another name.
    vyk::ThreadLockGuard guard(next_scene_filename_lock);
    return next_scene_filename.size();
}

// ---- Scene directory ----

bool Core3D::init_script_directory(const char* scene_path)
{
    // Turns the scene's path into its directory with a closing slash: "data/demo/main.xml" gives
    // "data/demo/", and a bare "main.xml" gives "./" because dirname returns "." for it.
    if (!scene_path)
        return false;
    // dirname may write into its argument.
    std::vector<char> path(scene_path, scene_path + strlen(scene_path) + 1);
    // Copied into a string at once, because dirname may return a pointer into the path buffer or
    // into storage that its next call overwrites.
    std::string directory = dirname(path.data());
    directory += '/';
    return _set_scenegraph_directory(directory.c_str());
}

// ---- Lookups in the core scene ----

SceneNode* Core3D::get_node(int node_id)
{
    // Without a core scene there is nothing to search, so the answer is null, the same as for a
    // lookup that finds no node.
    return scene3d ? scene3d->get_scene_data()->get_node(node_id) : nullptr;
}

bool Core3D::VYK_add_node_to_scene_graph(vyk::Node* node)
{
    // Two things can be absent, the core scene and the engine scene inside it; either one makes
    // the call return false.
    vyk::Scene* scene = scene3d ? scene3d->get_VYK_scene() : nullptr;
    if (!scene)
        return false;
    return scene->add_node(node);
}

bool Core3D::add_vyk_node_to_scene_data_cache(vyk::Node* node)
{
    // Reaches the cache of the core scene only. The windows have their own, which is why
    // update_scenegraph_material_texture_nodes adds to both.
    return scene3d && scene3d->get_scene_data()->add_VYK_node(node);
}

bool Core3D::remove_vyk_node_from_scene_data_cache(vyk::Node* node)
{
    return scene3d && scene3d->get_scene_data()->remove_VYK_node(node);
}

vyk::Node* Core3D::fetch_vyk_node_from_scene_data_cache(int node_id)
{
    return scene3d ? scene3d->get_scene_data()->get_VYK_node(node_id) : nullptr;
}

// Makes textures and materials that the engine's managers hold known to the first window and to
// the core scene. It can be called repeatedly, as resources the window already has are skipped.
// True means there was a window, not that something was added.
bool Core3D::update_scenegraph_material_texture_nodes()
{
    Window3D* window = get_window3d(0);
    if (!window)
        return false;
    // The second parameter is auto because textures and materials each bring their own lookup
    // lambda, and every lambda has its own type.
    auto register_new = [this, window](vyk::ResourceMgr* manager, auto known_to_window) {
        // Resources a loader adds meanwhile wait for the next call.
        const uint64_t count = manager->get_num_resources();
        // With 12 resources of which the window knows 10, the loop visits indexes 0 to 11 and adds
        // 2. An index may give null, which is passed over.
        for (uint64_t i = 0; i < count; ++i) {
            vyk::Resource* resource = manager->get_resource_by_index(i);
            if (!resource || known_to_window(resource->getid()))
                continue;
            // Only the window decides what counts as new. Without a core scene the second call
            // returns false, which is ignored, and the resource is then known to the window alone.
            window->add_VYK_node(resource);
            add_vyk_node_to_scene_data_cache(resource);
        }
    };
    register_new(vyk::TextureMgr::get(),
                 [window](int node_id) { return window->fetch_VYK_texture(node_id) != nullptr; });
    register_new(vyk::MaterialMgr::get(),
                 [window](int node_id) { return window->fetch_VYK_material(node_id) != nullptr; });
    return true;
}

}  // namespace qoz
