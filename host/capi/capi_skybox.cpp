// The skybox functions of the script API: creation from six face files and resizing.
#include "host/capi/capi_skybox.h"

#include <string>

#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/scene/skybox.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_of_kind.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;

const int NUM_FACES = 6;

// A face needs a name to be found by: an empty relative name would open the scene's directory.
bool names_every_face(const char** face_files)
{
    if (!face_files)
        return false;
    for (int face = 0; face < NUM_FACES; ++face)
        if (!face_files[face] || !face_files[face][0])
            return false;
    return true;
}

// Relative names are appended to the scene's directory as they are: it ends with its separator.
bool load_faces(qoz::Core3D& core, vyk::Renderer* renderer, vyk::Skybox& skybox,
                const char** face_files, bool is_absolute_path, int pixel_format)
{
    const std::string directory = is_absolute_path ? "" : core.get_scenegraph_directory();
    std::string paths[NUM_FACES];
    const char* names[NUM_FACES];
    for (int face = 0; face < NUM_FACES; ++face) {
        paths[face] = directory + face_files[face];
        names[face] = paths[face].c_str();
    }
    if (skybox.load_all_faces_from_files(renderer, names,
                                         static_cast<vyk::PIXEL_FORMAT>(pixel_format)))
        return true;
    qoz::Utils::tracef_error("Skybox (id=%d): its six faces (+X: %.512s) could not be loaded",
                             skybox.getid(), names[vyk::CUBEMAP_FACE_POSITIVE_X]);
    return false;
}

}  // namespace

extern "C" {

QOZ_API int qoz_skybox_create(int window_id, int* skybox_id, const char** face_files,
                              bool is_absolute_path, int pixel_format)
{
    qoz::Core3D* core = capi::core();
    qoz::Window3D* window = capi::window(window_id);
    vyk::Renderer* renderer = window ? window->get_renderer() : nullptr;
    if (!core || !renderer || !names_every_face(face_files))
        return 0;
    qoz::SceneNodeSkybox* node = core->_scene_graph_create_default_node_skybox(nullptr);
    if (!node)
        return 0;
    window->add_scene_node(node);
    auto* skybox = static_cast<vyk::Skybox*>(node->get_VYK_node());
    if (!load_faces(*core, renderer, *skybox, face_files, is_absolute_path, pixel_format)) {
        // Kept: scripts test the id they get for -1.
        if (skybox_id)
            *skybox_id = -1;
        capi::discard_node(*window, node);
        return 0;
    }
    if (skybox_id)
        *skybox_id = skybox->getid();
    return 1;
}

QOZ_API int qoz_skybox_resize(int /*window_id*/, int skybox_id, float width, float height)
{
    auto* skybox = capi::node_as<vyk::Skybox>(0, skybox_id, vyk::NODE_TYPE_SKYBOX);
    if (!skybox)
        return 0;
    skybox->resize(width, height);
    return 1;
}

}  // extern "C"
