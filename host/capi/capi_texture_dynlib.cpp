// Textures from the image files a data library carries, and textures the height-map plug-in
// paints.
#include <cstddef>

#include "core/foundation/node.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/pixel_format.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_datalib.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/core/core_3d.h"
#include "host/core/utils.h"
#include "host/core/window_3d.h"
#include "host/scene/scene_node_texture.h"
#include "plugins/heman/heman_plugin_interface.h"

namespace {

namespace capi = qoz::capi;
using qoz::SceneNodeTexture;
using qoz::Window3D;
using vyk::Texture;

const char* const CREATION_FAILED = "***Texture creation / loading failed";

// ---- A texture node's life: made, then sent and handed out, or discarded ----

// A default texture node, filed in the scene and added to the window; null without a scene.
SceneNodeTexture* new_texture_node(Window3D& window)
{
    qoz::Core3D* core = capi::core();
    SceneNodeTexture* node = core ? core->_scene_graph_create_default_node_texture(nullptr)
                                  : nullptr;
    if (!node || !node->get_VYK_node())
        return nullptr;
    window.add_scene_node(node);
    return node;
}

Texture* texture_of(SceneNodeTexture* node) { return static_cast<Texture*>(node->get_VYK_node()); }

// The pixels go to the GPU on unit 0; a failed upload is no failure of the creation: the texture
// keeps its CPU pixels for a later one.
void hand_out(Window3D& window, SceneNodeTexture* node, int* texture_id)
{
    texture_of(node)->upload(window.get_renderer(), 0, false);
    node->set_compiled(true);
    if (texture_id)
        *texture_id = node->get_VYK_node()->getid();
}

// ---- Data libraries ----

// A resource is there when the library answers a size and then bytes for it.
struct Resource {
    unsigned long size = 0;
    unsigned char* data = nullptr;

    bool present() const { return size != 0 && data != nullptr; }
};

Resource read_resource(capi::DataLibrary& library, const char* name)
{
    Resource resource;
    resource.size = library.get_size(name);
    resource.data = library.get_data(name);
    return resource;
}

const size_t CUBE_FACES = 6;

// Every face in +X, -X, +Y, -Y, +Z, -Z order until the first one missing: false then.
bool read_cube_faces(capi::DataLibrary& library, const char** names, unsigned char** datas,
                     unsigned long* sizes)
{
    for (size_t face = 0; face < CUBE_FACES; ++face) {
        const Resource resource = read_resource(library, names[face]);
        if (!resource.present())
            return false;
        datas[face] = resource.data;
        sizes[face] = resource.size;
    }
    return true;
}

bool all_named(const char** names)
{
    if (!names)
        return false;
    for (size_t face = 0; face < CUBE_FACES; ++face)
        if (!names[face])
            return false;
    return true;
}

// The decoded image, in the format asked for: the image arrives as RGB 8-bit, so an alpha
// channel of the file does not survive.
int convert_and_hand_out(Window3D& window, SceneNodeTexture* node, int pixel_format,
                         int* texture_id)
{
    texture_of(node)->update_pixel_format(static_cast<vyk::PIXEL_FORMAT>(pixel_format));
    hand_out(window, node, texture_id);
    return 1;
}

// ---- The height-map plug-in ----

HemanPluginInterface* heman_plugin(qoz::Core3D& core)
{
    // Only a plug-in built on the interface takes the slot's type and name.
    return static_cast<HemanPluginInterface*>(core.get_plugin_heman());
}

// One new texture node per id out-pointer, each added to the window right after it is made;
// false, with those already made discarded, when one cannot be made.
bool new_texture_nodes(Window3D& window, size_t count, SceneNodeTexture** nodes)
{
    for (size_t i = 0; i < count; ++i) {
        nodes[i] = new_texture_node(window);
        if (!nodes[i]) {
            for (size_t made = 0; made < i; ++made)
                capi::discard_node(window, nodes[made]);
            return false;
        }
    }
    return true;
}

// Runs the plug-in's generator on `count` new textures. On success each is sent without
// mipmaps and its id written; on failure every node goes, in the order they were made.
template <class Generate>
int generate(int window_id, size_t count, int** texture_ids, Generate generate_pixels)
{
    qoz::Core3D* core = capi::core();
    HemanPluginInterface* plugin = core ? heman_plugin(*core) : nullptr;
    Window3D* window = plugin ? capi::window(window_id) : nullptr;
    SceneNodeTexture* nodes[3] = {};
    if (!window || !new_texture_nodes(*window, count, nodes))
        return 0;
    Texture* textures[3] = {};
    for (size_t i = 0; i < count; ++i)
        textures[i] = texture_of(nodes[i]);
    if (!generate_pixels(*plugin, textures)) {
        qoz::Utils::tracef_error("%s", CREATION_FAILED);
        for (size_t i = 0; i < count; ++i)
            capi::discard_node(*window, nodes[i]);
        return 0;
    }
    for (size_t i = 0; i < count; ++i) {
        textures[i]->gen_mipmaps(false);
        hand_out(*window, nodes[i], texture_ids[i]);
    }
    return 1;
}

using MapGenerator = bool (HemanPluginInterface::*)(Texture*, Texture*, Texture*, int, int, int,
                                                    int, int*, unsigned char*);

int generate_map(int window_id, int* first_id, int* second_id, int* third_id, int a, int b,
                 int c, int d, int* values, unsigned char* bytes, MapGenerator generator)
{
    int* ids[3] = {first_id, second_id, third_id};
    return generate(window_id, 3, ids, [&](HemanPluginInterface& plugin, Texture** textures) {
        return (plugin.*generator)(textures[0], textures[1], textures[2], a, b, c, d, values,
                                   bytes);
    });
}

}  // namespace

extern "C" {

// ---- Data libraries ----

int qoz_texture_create_from_dynlib(int window_id, const char* library_filename,
                                   bool absolute_path, const char* resource, int* texture_id,
                                   int pixel_format)
{
    if (!library_filename || !resource || !capi::core())
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    const Resource image = read_resource(library, resource);
    if (!image.present())
        return 0;
    Window3D* window = capi::window(window_id);
    SceneNodeTexture* node = window ? new_texture_node(*window) : nullptr;
    if (!node)
        return 0;
    if (!vyk::TextureMgr::get()->load_texture_2d_from_memory(
            texture_of(node), image.data, image.size, false, vyk::PIXEL_FORMAT_RGB_U8)) {
        qoz::Utils::tracef_error("Unable to load a texture (%s) from dynlib.", resource);
        capi::discard_node(*window, node);
        return 0;
    }
    return convert_and_hand_out(*window, node, pixel_format, texture_id);
}

int qoz_texture_cube_create_from_dynlib(int window_id, const char* library_filename,
                                        bool absolute_path, const char** resources,
                                        int* texture_id, int pixel_format)
{
    if (!library_filename || !all_named(resources) || !capi::core())
        return 0;
    Window3D* window = capi::window(window_id);
    if (!window)
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    unsigned char* datas[CUBE_FACES] = {};
    unsigned long sizes[CUBE_FACES] = {};
    if (!read_cube_faces(library, resources, datas, sizes))
        return 0;
    SceneNodeTexture* node = new_texture_node(*window);
    if (!node)
        return 0;
    if (!vyk::TextureMgr::get()->load_texture_cube_from_memory(texture_of(node), datas, sizes,
                                                               false)) {
        // Kept: the message names the +X face whichever face failed.
        qoz::Utils::tracef_error("Unable to load cube texture (posx name: %s) from dynlib.",
                                 resources[vyk::CUBEMAP_FACE_POSITIVE_X]);
        capi::discard_node(*window, node);
        return 0;
    }
    return convert_and_hand_out(*window, node, pixel_format, texture_id);
}

// ---- The height-map plug-in ----

int qoz_texture_heman_generate_color_gradient(int window_id, int* texture_id, int width,
                                              int num_colors, int* positions,
                                              unsigned char* colors)
{
    int* ids[1] = {texture_id};
    return generate(window_id, 1, ids, [&](HemanPluginInterface& plugin, Texture** textures) {
        return plugin.generate_color_gradient(textures[0], width, num_colors, positions,
                                              colors);
    });
}

int qoz_texture_heman_generate_island_map(int window_id, int* first_id, int* second_id,
                                          int* third_id, int width, int height, int seed,
                                          int detail, int* values, unsigned char* bytes)
{
    return generate_map(window_id, first_id, second_id, third_id, width, height, seed, detail,
                        values, bytes, &HemanPluginInterface::generate_island_map);
}

int qoz_texture_heman_generate_planet_map(int window_id, int* first_id, int* second_id,
                                          int* third_id, int width, int height, int seed,
                                          int detail, int* values, unsigned char* bytes)
{
    return generate_map(window_id, first_id, second_id, third_id, width, height, seed, detail,
                        values, bytes, &HemanPluginInterface::generate_planet_map);
}

}  // extern "C"
