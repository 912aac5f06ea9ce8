// The kernel's model and scene loading through the model-loader plug-ins, and the CPU
// lighting of one vertex.
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/engine/kernel.h"
#include "core/engine/kernel_data.h"
#include "core/foundation/plugin_mgr.h"
#include "core/gpu/material.h"
#include "core/gpu/object.h"
#include "core/gpu/vertex.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/model.h"
#include "core/plugin_api/loader_3d.h"
#include "core/scene/light.h"

namespace vyk {

namespace {

// Loader plug-in names are compared over the length that a plug-in name keeps.
constexpr size_t LOADER_NAME_COMPARE_LENGTH = 127;
const char* const SCENE_OPTIONS = "material + mesh + camera";

// The listed plug-ins, each held for the length of one load: another thread may unload a
// loader meanwhile, and it must outlive the load that uses it.
class HeldPlugins {
public:
    HeldPlugins() : plugins_(PluginMgr::get()->hold_all_plugins()) {}
    ~HeldPlugins()
    {
        for (Plugin* plugin : plugins_)
            plugin->release();
    }
    HeldPlugins(const HeldPlugins&) = delete;
    HeldPlugins& operator=(const HeldPlugins&) = delete;

    // The model loaders, in list order.
    std::vector<Loader3D*> loaders() const
    {
        std::vector<Loader3D*> out;
        for (Plugin* plugin : plugins_)
            if (plugin->get_type() == PLUGIN_TYPE_LOADER_3D)
                if (Loader3D* loader = dynamic_cast<Loader3D*>(plugin))
                    out.push_back(loader);
        return out;
    }

    Loader3D* first_loader_named(const char* name) const
    {
        for (Loader3D* loader : loaders())
            if (strncmp(loader->get_name(), name, LOADER_NAME_COMPARE_LENGTH) == 0)
                return loader;
        return nullptr;
    }

    // The kernel forgets a built-in loader before taking it off the list, so a slot read
    // after the list was held names a held plug-in or none; a slot left over from an unload
    // that bypassed the kernel names none.
    Loader3D* core_loader(const std::atomic<Loader3D*>& slot) const
    {
        Loader3D* loader = slot.load();
        for (Plugin* plugin : plugins_)
            if (loader && plugin == static_cast<Plugin*>(loader))
                return loader;
        return nullptr;
    }

private:
    std::vector<Plugin*> plugins_;
};

struct ModelRequest {
    const MeshDataVertexAttribsAllocParams& params;
    const char* filename;
    const char* model_dir;
    const char* resource_dir;
    // Null or empty: the loader's first load entry.
    const char* options;
};

// The loaders keep their folders between loads: a null folder is set as none, or the folder
// of an earlier caller, perhaps another window's, would be used.
void set_loader_dirs(Loader3D* loader, const char* model_dir, const char* resource_dir)
{
    loader->set_model_dir(model_dir ? model_dir : "");
    loader->set_resource_dir(resource_dir ? resource_dir : "");
}

Model* new_model(const MeshDataVertexAttribsAllocParams& params)
{
    try {
        Model* model = new Model;
        model->set_mesh_vertex_alloc_params(params);
        return model;
    } catch (const std::bad_alloc&) {
        LogMgr::get()->trace_error("vyk::Kernel - model allocation failed (bad alloc).");
        return nullptr;
    }
}

// One attempt with a fresh model. A loader that fails may already have attached meshes and
// materials: they go with the model, so that nothing leaks and the next loader starts clean.
Model* load_model_with(Loader3D* loader, const ModelRequest& request, ThreadLock& load_lock)
{
    Model* model = new_model(request.params);
    if (!model)
        return nullptr;
    bool loaded;
    {
        ThreadLockGuard guard(load_lock);
        set_loader_dirs(loader, request.model_dir, request.resource_dir);
        if (request.options && request.options[0])
            loaded = loader->load_from_file_v2(model, request.filename, request.options);
        else
            loaded = loader->load_from_file(model, request.filename);
    }
    if (loaded)
        return model;
    model->release(nullptr, nullptr);
    return nullptr;
}

bool load_scene_with(Loader3D* loader, Scene* scene, const char* filename,
                     const char* model_dir, const char* resource_dir, ThreadLock& load_lock)
{
    ThreadLockGuard guard(load_lock);
    set_loader_dirs(loader, model_dir, resource_dir);
    return loader->load_scene_from_file(scene, filename, SCENE_OPTIONS);
}

// ---- Vertex lighting ----
// Products, sums and scaling over all four components, w included.

vec4 product(const vec4& a, const vec4& b) { return vec4(a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w); }

vec4 sum(const vec4& a, const vec4& b) { return vec4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }

vec4 scaled(const vec4& v, float s) { return vec4(v.x * s, v.y * s, v.z * s, v.w * s); }

// Falls linearly from 1 at the light to 0 at its radius. A light of radius 0 reaches nothing:
// the division would give an infinite falloff, and a vertex on the light a NaN colour.
float attenuation(float radius, float distance)
{
    if (radius == 0.0f)
        return 0.0f;
    const float a = 1.0f - (1.0f / radius) * distance;
    return a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

// Where the transform and the light position come from; the object's and the light's own are
// asked for only when a light is given.
struct LightingFrame {
    const mat4* transform;
    const vec4* light_position;
};

bool lit_vertex_color(Object* object, unsigned long index, vec4& color, Material* material,
                      Light* light, const LightingFrame& frame, bool clamp)
{
    if (!object)
        return false;
    const Vertex* vertex = object->get_vertex(index);
    if (!vertex)
        return false;

    const vec4 one(1.0f, 1.0f, 1.0f, 1.0f);
    float a = 1.0f;
    float f = 1.0f;
    vec4 light_ambient = one;
    vec4 light_diffuse = one;
    if (light) {
        light_ambient = light->get_ambient();
        light_diffuse = light->get_diffuse();
        const mat4 m = frame.transform ? *frame.transform : object->get_absolute_transform();
        const vec4 p = m * vertex->position;
        const vec4 light_position =
            frame.light_position ? *frame.light_position : light->get_absolute_position();
        vec4 l(p.x - light_position.x, p.y - light_position.y, p.z - light_position.z,
               p.w - light_position.w);
        a = attenuation(light->get_radius(), std::sqrt(l.dot(l)));
        l.normalize();
        vec4 n = m * vertex->normal;
        n.normalize();
        f = -n.dot(l);
    }
    const vec4 material_ambient = material ? material->get_ambient() : one;
    const vec4 material_diffuse = material ? material->get_diffuse() : one;

    vec4 r = sum(product(product(vertex->color, material_ambient), light_ambient),
                 scaled(product(material_diffuse, light_diffuse), f));
    r = scaled(r, a);
    if (clamp)
        r.clamp(0.0f, 1.0f);
    color = r;
    return true;
}

}  // namespace

// ---- Models ----

Model* Kernel::load_model_from_file(const MeshDataVertexAttribsAllocParams& params,
                                    const char* filename, const char* model_dir,
                                    const char* resource_dir)
{
    if (!filename)
        return nullptr;
    const ModelRequest request{params, filename, model_dir, resource_dir, nullptr};
    const HeldPlugins held;
    for (Loader3D* loader : held.loaders())
        if (Model* model = load_model_with(loader, request, d->load_lock))
            return model;
    return nullptr;
}

Model* Kernel::load_model_from_core_loader(LoaderSlot& slot,
                                           const MeshDataVertexAttribsAllocParams& params,
                                           const char* filename, const char* model_dir,
                                           const char* resource_dir)
{
    if (!filename)
        return nullptr;
    const HeldPlugins held;
    Loader3D* loader = held.core_loader(slot);
    if (!loader)
        return nullptr;
    return load_model_with(loader, {params, filename, model_dir, resource_dir, nullptr},
                           d->load_lock);
}

Model* Kernel::load_model_from_file_lib3ds(const MeshDataVertexAttribsAllocParams& params,
                                           const char* filename, const char* model_dir,
                                           const char* resource_dir)
{
    return load_model_from_core_loader(loader_3ds_, params, filename, model_dir, resource_dir);
}

Model* Kernel::load_model_from_file_stl(const MeshDataVertexAttribsAllocParams& params,
                                        const char* filename, const char* model_dir,
                                        const char* resource_dir)
{
    return load_model_from_core_loader(loader_stl_, params, filename, model_dir, resource_dir);
}

Model* Kernel::load_model_from_file_obj(const MeshDataVertexAttribsAllocParams& params,
                                        const char* filename, const char* model_dir,
                                        const char* resource_dir)
{
    if (!filename)
        return nullptr;
    const char* name = get_current_3d_obj_loader_name();
    const HeldPlugins held;
    for (LoaderSlot* slot : {&loader_obj_, &loader_obj_v2_}) {
        Loader3D* loader = held.core_loader(*slot);
        if (loader && strcmp(loader->get_name(), name) == 0)
            return load_model_with(loader, {params, filename, model_dir, resource_dir, nullptr},
                                   d->load_lock);
    }
    return nullptr;
}

Model* Kernel::load_model_from_file_v2(const char* loader_name,
                                       const MeshDataVertexAttribsAllocParams& params,
                                       const char* filename, const char* model_dir,
                                       const char* resource_dir, const char* options)
{
    if (!filename || !filename[0] || !loader_name || !loader_name[0])
        return nullptr;
    const HeldPlugins held;
    Loader3D* loader = held.first_loader_named(loader_name);
    if (!loader)
        return nullptr;
    return load_model_with(loader, {params, filename, model_dir, resource_dir, options},
                           d->load_lock);
}

Model* Kernel::load_model_from_file_fbx(const MeshDataVertexAttribsAllocParams& params,
                                        const char* filename, const char* model_dir,
                                        const char* resource_dir)
{
    return load_model_from_file_v2("FBX", params, filename, model_dir, resource_dir, nullptr);
}

Model* Kernel::load_model_from_file_fbx_v2(const MeshDataVertexAttribsAllocParams& params,
                                           const char* filename, const char* model_dir,
                                           const char* resource_dir, const char* options)
{
    return load_model_from_file_v2("FBX", params, filename, model_dir, resource_dir, options);
}

Model* Kernel::load_model_from_file_assimp(const MeshDataVertexAttribsAllocParams& params,
                                           const char* filename, const char* model_dir,
                                           const char* resource_dir)
{
    return load_model_from_file_v2("Assimp", params, filename, model_dir, resource_dir, nullptr);
}

Model* Kernel::load_model_from_file_assimp_v2(const MeshDataVertexAttribsAllocParams& params,
                                              const char* filename, const char* model_dir,
                                              const char* resource_dir, const char* options)
{
    return load_model_from_file_v2("Assimp", params, filename, model_dir, resource_dir, options);
}

// ---- Scenes ----

bool Kernel::load_scene_from_file_lib3ds_v1(Scene* scene, const char* filename,
                                            const char* model_dir, const char* resource_dir)
{
    if (!scene || !filename)
        return false;
    const HeldPlugins held;
    Loader3D* loader = held.core_loader(loader_3ds_);
    return loader &&
           load_scene_with(loader, scene, filename, model_dir, resource_dir, d->load_lock);
}

bool Kernel::load_scene_from_file_fbx_v1(Scene* scene, const char* filename,
                                         const char* model_dir, const char* resource_dir)
{
    if (!scene || !filename)
        return false;
    const HeldPlugins held;
    Loader3D* loader = held.first_loader_named("FBX");
    return loader &&
           load_scene_with(loader, scene, filename, model_dir, resource_dir, d->load_lock);
}

// ---- The OBJ loader name ----

void Kernel::set_current_3d_obj_loader_name(const char* name)
{
    if (!name)
        return;
    ThreadLockGuard guard(d->obj_loader_names_lock);
    d->current_obj_loader_name = d->obj_loader_names.insert(name).first->c_str();
}

const char* Kernel::get_current_3d_obj_loader_name() { return d->current_obj_loader_name; }

// ---- Vertex lighting ----

bool Kernel::compute_object_vertex_color(Object* object, unsigned long index, vec4& color,
                                         Material* material, Light* light, bool clamp)
{
    return lit_vertex_color(object, index, color, material, light, {nullptr, nullptr}, clamp);
}

bool Kernel::compute_object_vertex_color_v2(Object* object, const mat4& transform,
                                            unsigned long index, vec4& color,
                                            Material* material, Light* light,
                                            const vec4& light_position, bool clamp)
{
    return lit_vertex_color(object, index, color, material, light,
                            {&transform, &light_position}, clamp);
}

}  // namespace vyk
