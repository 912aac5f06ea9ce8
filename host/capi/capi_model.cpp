// The model functions of the script API: model and scene files, the textures of a model's
// materials and the material subsets of its meshes.
#include "host/capi/capi_model.h"

#include <cstdint>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/gpu/object.h"
#include "core/mesh/model.h"
#include "core/scene/camera.h"
#include "core/scene/scene.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_camera.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

// Both error messages print the file name through this, because a null pointer given to a %s
// conversion is undefined behaviour.
const char* shown(const char* text) { return text ? text : "(none)"; }

// What a load needs: the core, the window and the scene's store to file the result in.
struct LoadTarget {
    qoz::Core3D* core = nullptr;
    qoz::Window3D* window = nullptr;
    qoz::SceneData* store = nullptr;
};

// The three members are written before they are tested, so after a false answer the target may be
// partly filled and must not be used.
bool find_target(int window_id, LoadTarget* target)
{
    target->core = capi::core();
    target->window = capi::window(window_id);
    target->store = capi::scene_data();
    return target->core && target->window && target->store;
}

// A loaded engine node under a new scene node, in the scene and the window; the scene node
// takes the node's first reference.
void file_loaded(const LoadTarget& target, qoz::SceneNode* node, vyk::Node* loaded)
{
    // The engine node is bound first, so the store and the window receive a scene node that
    // already has it; the header promises filing under the engine node's id.
    node->set_VYK_node(target.window->get_renderer(), loaded);
    target.store->add_node(node);
    target.window->add_scene_node(node);
}

// ---- Models ----

enum LoaderCode { LOADER_3DS = 1, LOADER_OBJ = 2, LOADER_FBX = 3, LOADER_STL = 4, LOADER_ASSIMP = 5 };

// Turns the loader code into one call on the core. The options reach the FBX and Assimp loaders
// alone; with code 2, for example, a given options string is dropped without a message.
vyk::Model* load_model(qoz::Core3D& core, int loader, const char* filename, const char* model_dir,
                       const char* resource_dir, const char* options)
{
    switch (loader) {
    case LOADER_3DS:
        return core.load_model3d_3ds(filename, model_dir, resource_dir);
    case LOADER_OBJ:
        return core.load_model3d_obj(filename, model_dir, resource_dir);
    case LOADER_FBX:
        return core.load_model3d_fbx_v2(filename, model_dir, resource_dir, options);
    case LOADER_STL:
        return core.load_model3d_stl(filename, model_dir, resource_dir);
    case LOADER_ASSIMP:
        return core.load_model3d_assimp_v2(filename, model_dir, resource_dir, options);
    // Codes outside 1 to 5, such as 0 or 9, are not an error here: they let the core choose the
    // loader.
    default:
        return core.load_model3d(filename, model_dir, resource_dir);
    }
}

// ---- Scenes ----

// What a scene file gave: its first model and camera, now owned by the caller.
struct SceneParts {
    bool loaded = false;
    vyk::Model* model = nullptr;
    vyk::Camera* camera = nullptr;
};

// The file goes into a scene of its own, which takes with it everything but the two parts.
SceneParts load_scene(qoz::Core3D& core, int loader, const char* filename, const char* model_dir,
                      const char* resource_dir)
{
    SceneParts parts;
    // This scene lives on the stack and is destroyed on return, so whatever the caller is to keep
    // must be taken out of it before then.
    vyk::Scene scene;
    // Two codes are known here. Any other, such as 2 for OBJ, runs no loader, so loaded stays
    // false and the test below returns with both parts null.
    if (loader == LOADER_3DS)
        parts.loaded = core.load_scene_3ds(&scene, filename, model_dir, resource_dir);
    else if (loader == LOADER_FBX)
        parts.loaded = core.load_scene_fbx(&scene, filename, model_dir, resource_dir);
    if (!parts.loaded)
        return parts;
    // The part is fetched and then removed while the scene still exists. Without the removal the
    // caller would get a pointer into a scene that ends with this function.
    parts.model = scene.model_get_by_index(0);
    if (parts.model)
        scene.model_remove(parts.model);
    // Same steps for the camera. A file without one leaves the pointer null, which the caller has
    // to test.
    parts.camera = scene.camera_get_by_index(0);
    if (parts.camera)
        scene.camera_remove(parts.camera);
    return parts;
}

}  // namespace

extern "C" {

// ---- The OBJ loader name ----

QOZ_API int qoz_model_set_current_3d_obj_loader(int /*window_id*/, const char* name)
{
    if (!name)
        return 0;
    vyk::Kernel::get()->set_current_3d_obj_loader_name(name);
    return 1;
}

// ---- Models ----

QOZ_API int qoz_model_create_from_file(int window_id, int* model_id, const char* model_filename,
                                       const char* model_directory,
                                       const char* resource_directory, int loader)
{
    // The older form is the newer one without options: the FBX and Assimp loaders get a null
    // string.
    return qoz_model_create_from_file_v2(window_id, model_id, model_filename, model_directory,
                                         resource_directory, loader, nullptr);
}

QOZ_API int qoz_model_create_from_file_v2(int window_id, int* model_id,
                                          const char* model_filename,
                                          const char* model_directory,
                                          const char* resource_directory, int loader,
                                          const char* pp_options)
{
    LoadTarget target;
    // The target is checked before the file is read, so a model is not loaded when there is
    // nowhere to file it.
    if (!find_target(window_id, &target))
        return 0;
    vyk::Model* model = load_model(*target.core, loader, model_filename, model_directory,
                                   resource_directory, pp_options);
    if (!model) {
        // The precision 512 caps the file name, so an overlong path cannot flood the log.
        qoz::Utils::tracef_error("Model %.512s (loader %d) could not be loaded: no model created",
                                 shown(model_filename), loader);
        return 0;
    }
    file_loaded(target, new qoz::SceneNodeModel, model);
    // Runs after the filing and before the id is handed out, so that the script can reach the new
    // textures and materials by id as soon as the call returns.
    target.core->update_scenegraph_material_texture_nodes();
    // The id given out is the engine node's. A null model_id is allowed: the model is still filed.
    if (model_id)
        *model_id = model->getid();
    return 1;
}

QOZ_API int qoz_model_load_textures(int window_id, int model_id, const char* texture_directory,
                                    bool is_absolute_path, unsigned long* num_textures)
{
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = capi::window(window_id);
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    // The kind asked for is object, not model, so a plain mesh is accepted here while
    // qoz_model_init_subsets would refuse it.
    auto* object = capi::node_in_as<vyk::Object>(window, model_id, vyk::NODE_TYPE_OBJECT);
    if (!core || !renderer || !object)
        return 0;
    // An empty string is treated like null: "" fails the second test and the scene's directory is
    // used.
    const char* directory = texture_directory && texture_directory[0]
                                ? texture_directory
                                : core->get_scenegraph_directory();
    const uint64_t loaded = object->async_texture_loading_process_all_materials(
        renderer, directory, vyk::PIXEL_FORMAT_NONE, is_absolute_path, object);
    // The 64-bit count is narrowed to unsigned long, which has 32 bits on Windows.
    if (num_textures)
        *num_textures = loaded;
    core->update_scenegraph_material_texture_nodes();
    return 1;
}

QOZ_API int qoz_model_init_subsets(int window_id, int model_id)
{
    // The lookup names the model kind, so another node's id gives null here and is not cast to a
    // model.
    auto* model = capi::node_as<vyk::Model>(window_id, model_id, vyk::NODE_TYPE_MODEL);
    if (!model)
        return 0;
    model->init_meshes_subsets();
    return 1;
}

// ---- Scene files ----

// A load that gives nothing answers 0: 1 would report a failure as success.
QOZ_API int qoz_scene_load_from_file_v1(int window_id, int* model_id, int* camera_id,
                                        const char* filename, const char* model_directory,
                                        const char* resource_directory, int loader)
{
    LoadTarget target;
    if (!find_target(window_id, &target))
        return 0;
    const SceneParts parts =
        load_scene(*target.core, loader, filename, model_directory, resource_directory);
    if (!parts.loaded) {
        qoz::Utils::tracef_error("Scene %.512s (loader %d) could not be loaded", shown(filename),
                                 loader);
        return 0;
    }
    // A scene without a model is still a success. A file with just a camera leaves *model_id as it
    // was, writes *camera_id and answers 1, so a script should preset both ids.
    if (parts.model) {
        file_loaded(target, new qoz::SceneNodeModel, parts.model);
        if (model_id)
            *model_id = parts.model->getid();
        // Belongs to the model branch: a file that gave no model skips it.
        target.core->update_scenegraph_material_texture_nodes();
    }
    if (parts.camera) {
        file_loaded(target, new qoz::SceneNodeCamera, parts.camera);
        if (camera_id)
            *camera_id = parts.camera->getid();
    }
    return 1;
}

}  // extern "C"
