// The material functions of the script API: creation, binding, program, textures and colours.
#include "host/capi/capi_material.h"

#include "core/gpu/gpu_program.h"
#include "core/gpu/material.h"
#include "core/gpu/material_mgr.h"
#include "core/gpu/texture.h"
#include "host/capi/capi_default_node.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using vyk::Material;

// ---- Lookups ----

Material* current_material(int material_id)
{
    // Window id 0 stands for the current window, so with two windows open a call from a thread
    // that renders neither finds no material. The kind test runs before the cast in node_as.
    return capi::node_as<Material>(0, material_id, vyk::NODE_TYPE_MATERIAL);
}

// The address comes from a script, so it is looked up among the living nodes before the cast; a
// stale one gives null instead of being dereferenced.
Material* live_material(const void* pointer)
{
    return capi::live_node_as<Material>(pointer, vyk::NODE_TYPE_MATERIAL);
}

vyk::Texture* current_texture(int texture_id)
{
    return capi::node_as<vyk::Texture>(0, texture_id, vyk::NODE_TYPE_TEXTURE);
}

// 1 once there is a material for the change to act on.
template <class Change>
int with_material(Material* material, Change change)
{
    // The 1 says that the change ran, not that the engine accepted it: whatever the change returns
    // is dropped. Changes whose result matters go through with_texture instead.
    if (!material)
        return 0;
    change(*material);
    return 1;
}

int bind(vyk::Renderer* renderer, Material* material)
{
    // Both binding forms end here with whatever their lookups found, so this one test covers a
    // missing window, renderer or material.
    if (!renderer || !material)
        return 0;
    material->bind(renderer);
    return 1;
}

int read_fixed_colors_state(Material* material, bool* state)
{
    // Tested before the material, so a null pointer answers 0 even for a live material. The
    // program getter differs: there a null pointer is skipped and the answer stays 1.
    if (!state)
        return 0;
    return with_material(material, [state](Material& m) {
        *state = m.get_use_fixed_material_colors_state();
    });
}

// The engine's answer, for a texture the current window has.
template <class Change>
int with_texture(int material_id, int texture_id, Change change)
{
    // Both nodes are looked up before the change runs, so it receives two valid references or is
    // not called.
    Material* material = current_material(material_id);
    vyk::Texture* texture = current_texture(texture_id);
    if (!material || !texture)
        return 0;
    return change(*material, *texture) ? 1 : 0;
}

}  // namespace

extern "C" {

// ---- Creation ----

QOZ_API int qoz_material_create(int window_id, int* material_id)
{
    // A local id, because the material must be registered below even when the caller gave no
    // pointer for it.
    int id = 0;
    if (!capi::create_default_node(window_id, &id,
                                   &qoz::Core3D::_scene_graph_create_default_node_material))
        return 0;
    // Every material is registered in the material manager: the object functions find
    // materials there by id, whichever window made them.
    qoz::SceneData* store = capi::scene_data();
    // The node is fetched by id from the scene's store and not from a window, since a material
    // created without a window is in no window's data.
    vyk::MaterialMgr::get()->add_material(
        dynamic_cast<Material*>(store ? store->get_VYK_node(id) : nullptr));
    // Written last, so a failed creation leaves the caller's variable as it was.
    if (material_id)
        *material_id = id;
    return 1;
}

// ---- Binding ----

QOZ_API int qoz_material_bind(int window_id, int material_id)
{
    // The window is resolved once and serves both lookups, so the renderer and the material come
    // from the same window. A null window gives null for both, and bind answers 0.
    qoz::Window3D* window = capi::window(window_id);
    return bind(window ? window->get_renderer() : nullptr,
                capi::node_in_as<Material>(window, material_id, vyk::NODE_TYPE_MATERIAL));
}

QOZ_API int qoz_material_bind_ptr(void* renderer, void* material)
{
    return bind(capi::live_renderer(renderer), live_material(material));
}

// ---- GPU program ----

QOZ_API int qoz_material_set_gpu_program(int material_id, int program_id)
{
    // The result is not tested, because null is what clears the program. An id of another kind of
    // node, or of a program in another window, therefore clears it too.
    auto* program = capi::node_as<vyk::GpuProgram>(0, program_id, vyk::NODE_TYPE_GPU_PROGRAM);
    return with_material(current_material(material_id),
                         [program](Material& m) { m.set_gpu_program(program); });
}

QOZ_API int qoz_material_get_gpu_program(int material_id, int* program_id)
{
    return with_material(current_material(material_id), [program_id](Material& m) {
        if (program_id)
            *program_id = m.get_gpu_program() ? m.get_gpu_program()->getid() : 0;
    });
}

// ---- Textures ----

QOZ_API int qoz_material_add_texture(int material_id, int texture_id)
{
    return with_texture(material_id, texture_id,
                        [](Material& m, vyk::Texture& t) { return m.add_texture(&t); });
}

QOZ_API int qoz_material_remove_texture(int material_id, int texture_id)
{
    // Removal goes by the texture's own id, yet the texture must still be found in the current
    // window: with_texture answers 0 before the material is asked.
    return with_texture(material_id, texture_id,
                        [](Material& m, vyk::Texture& t) { return m.remove_texture(t.getid()); });
}

// ---- Fixed-function colours ----

QOZ_API int qoz_material_use_fixed_colors(int material_id, bool state)
{
    return with_material(current_material(material_id),
                         [state](Material& m) { m.set_use_fixed_material_colors_state(state); });
}

QOZ_API int qoz_material_use_fixed_colors_ptr(void* material, bool state)
{
    return with_material(live_material(material),
                         [state](Material& m) { m.set_use_fixed_material_colors_state(state); });
}

QOZ_API int qoz_material_get_use_fixed_colors_state(int material_id, bool* state)
{
    return read_fixed_colors_state(current_material(material_id), state);
}

QOZ_API int qoz_material_get_use_fixed_colors_state_ptr(void* material, bool* state)
{
    return read_fixed_colors_state(live_material(material), state);
}

// ---- Colours ----

QOZ_API int qoz_material_set_ambient_ptr(void* material, float r, float g, float b, float a)
{
    // Capturing the colour by reference is enough here, as with_material runs the change before
    // this function returns.
    return with_material(live_material(material),
                         [&](Material& m) { m.set_ambient(r, g, b, a); });
}

QOZ_API int qoz_material_set_diffuse_ptr(void* material, float r, float g, float b, float a)
{
    return with_material(live_material(material),
                         [&](Material& m) { m.set_diffuse(r, g, b, a); });
}

QOZ_API int qoz_material_set_specular_ptr(void* material, float r, float g, float b, float a,
                                          float shininess)
{
    // Colour and shininess are set after a single lookup, so either both are applied or neither.
    return with_material(live_material(material), [&](Material& m) {
        m.set_specular(r, g, b, a);
        m.set_shininess(shininess);
    });
}

QOZ_API int qoz_material_set_opacity_ptr(void* material, float opacity)
{
    return with_material(live_material(material),
                         [opacity](Material& m) { m.set_opacity(opacity); });
}

}  // extern "C"
