// Textures from the image files a data library carries, and textures the height-map plug-in
// paints.
#include <cstddef>
#include <string>

#include "core/foundation/pixel_format.h"
#include "core/gpu/cubemap_face.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_datalib.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_common.h"
#include "host/core/core_3d.h"
#include "host/plugin_api/heman_plugin_interface.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::TextureCreation;
using qoz::SceneNodeTexture;
using qoz::Window3D;
using vyk::Texture;

const char* const CREATION_FAILED = "***Texture creation / loading failed";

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

const size_t DYNLIB_CUBE_FACES = 6;

// Every face in +X, -X, +Y, -Y, +Z, -Z order until the first one missing: false then.
bool read_cube_faces(capi::DataLibrary& library, const char** names, unsigned char** datas,
                     unsigned long* sizes)
{
    for (size_t face = 0; face < DYNLIB_CUBE_FACES; ++face) {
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
    for (size_t face = 0; face < DYNLIB_CUBE_FACES; ++face)
        if (!names[face])
            return false;
    return true;
}

// A library image is decoded as RGB 8-bit and converted to the format asked for afterwards, so
// an alpha channel of the file does not survive. No mipmaps are asked for and the CPU copy stays.
TextureCreation library_image(int pixel_format)
{
    TextureCreation creation;
    creation.finish = [pixel_format](Texture& texture) {
        texture.update_pixel_format(static_cast<vyk::PIXEL_FORMAT>(pixel_format));
    };
    return creation;
}

// ---- The height-map plug-in ----

HemanPluginInterface* heman_plugin(qoz::Core3D& core)
{
    // Only a plug-in built on the interface takes the slot's type and name.
    return static_cast<HemanPluginInterface*>(core.get_plugin_heman());
}

// The positions and colours a script asked for; a count below 1 passes no arrays at all.
bool heman_count_fits(const char* function, int count)
{
    return count < 1 || capi::count_fits(function, static_cast<unsigned long>(count),
                                         "positions and colours", capi::HEMAN_MAX_COUNT,
                                         "a height map");
}

// Runs the plug-in's generator on `textures` new textures, each sent without mipmaps, once
// the count of positions and colours fits.
template <class Generate>
int generate(const char* function, int count, int window_id, size_t textures,
             int* const* texture_ids, Generate generate_pixels)
{
    qoz::Core3D* core = capi::core();
    HemanPluginInterface* plugin = core ? heman_plugin(*core) : nullptr;
    TextureCreation creation;
    // An empty slot answers 0 with nothing made and nothing logged.
    creation.arguments_valid = plugin != nullptr && heman_count_fits(function, count);
    creation.fill_together = [plugin, &generate_pixels](Window3D&, Texture* const* textures) {
        return generate_pixels(*plugin, textures);
    };
    creation.finish = [](Texture& texture) { texture.gen_mipmaps(false); };
    creation.failure_message = CREATION_FAILED;
    return capi::create_textures(window_id, texture_ids, textures, creation);
}

using MapGenerator = bool (HemanPluginInterface::*)(Texture*, Texture*, Texture*, int, int, int,
                                                    int, int*, unsigned char*);

int generate_map(const char* function, int window_id, int* first_id, int* second_id,
                 int* third_id, int a, int b, int c, int count, int* values, unsigned char* bytes,
                 MapGenerator generator)
{
    int* ids[3] = {first_id, second_id, third_id};
    return generate(function, count, window_id, 3, ids,
                    [&](HemanPluginInterface& plugin, Texture* const* textures) {
                        return (plugin.*generator)(textures[0], textures[1], textures[2], a, b,
                                                   c, count, values, bytes);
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
    TextureCreation creation = library_image(pixel_format);
    // A missing resource is no failure to report: nothing is made.
    creation.arguments_valid = image.present();
    creation.fill = [&image](Window3D&, SceneNodeTexture&, Texture& texture) {
        return vyk::TextureMgr::get()->load_texture_2d_from_memory(
            &texture, image.data, image.size, false, vyk::PIXEL_FORMAT_RGB_U8);
    };
    creation.failure_message =
        std::string("Unable to load a texture (") + resource + ") from dynlib.";
    return capi::create_texture(window_id, texture_id, creation);
}

int qoz_texture_cube_create_from_dynlib(int window_id, const char* library_filename,
                                        bool absolute_path, const char** resources,
                                        int* texture_id, int pixel_format)
{
    if (!library_filename || !all_named(resources) || !capi::core())
        return 0;
    capi::DataLibrary library(library_filename, absolute_path);
    unsigned char* datas[DYNLIB_CUBE_FACES] = {};
    unsigned long sizes[DYNLIB_CUBE_FACES] = {};
    TextureCreation creation = library_image(pixel_format);
    // The faces are asked for once the window is found; a missing one is no failure to report.
    creation.ready = [&](Window3D&) { return read_cube_faces(library, resources, datas, sizes); };
    creation.fill = [&datas, &sizes](Window3D&, SceneNodeTexture&, Texture& texture) {
        return vyk::TextureMgr::get()->load_texture_cube_from_memory(&texture, datas, sizes,
                                                                     false);
    };
    // Kept: the message names the +X face whichever face failed.
    creation.failure_message = std::string("Unable to load cube texture (posx name: ") +
                               resources[vyk::CUBEMAP_FACE_POSITIVE_X] + ") from dynlib.";
    return capi::create_texture(window_id, texture_id, creation);
}

// ---- The height-map plug-in ----

int qoz_texture_heman_generate_color_gradient(int window_id, int* texture_id, int width,
                                              int num_colors, int* positions,
                                              unsigned char* colors)
{
    int* ids[1] = {texture_id};
    return generate("qoz_texture_heman_generate_color_gradient", num_colors, window_id, 1, ids,
                    [&](HemanPluginInterface& plugin, Texture* const* textures) {
                        return plugin.generate_color_gradient(textures[0], width, num_colors,
                                                              positions, colors);
                    });
}

int qoz_texture_heman_generate_island_map(int window_id, int* first_id, int* second_id,
                                          int* third_id, int width, int height, int seed,
                                          int count, int* values, unsigned char* bytes)
{
    return generate_map("qoz_texture_heman_generate_island_map", window_id, first_id, second_id,
                        third_id, width, height, seed, count, values, bytes,
                        &HemanPluginInterface::generate_island_map);
}

int qoz_texture_heman_generate_planet_map(int window_id, int* first_id, int* second_id,
                                          int* third_id, int width, int height, int seed,
                                          int count, int* values, unsigned char* bytes)
{
    return generate_map("qoz_texture_heman_generate_planet_map", window_id, first_id, second_id,
                        third_id, width, height, seed, count, values, bytes,
                        &HemanPluginInterface::generate_planet_map);
}

}  // extern "C"
