// The texture creators of the script API: textures from image files, encoded images in memory,
// six cube faces, TrueType fonts, empty textures, render targets and rectangles of other
// textures, and the loaders beside them (array layers, the codec tried first, compression).
#include <cstdint>
#include <functional>
#include <string>

#include "core/foundation/gpu_render_target.h"
#include "core/foundation/node_type.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_memory_plan.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/texture_type.h"
#include "host/base/utils.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_common.h"
#include "host/capi/capi_texture_sized.h"
#include "host/capi/live_blocks.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::LiveBlocks;
using capi::TextureCreation;
using capi::TextureUpload;
using qoz::SceneNodeTexture;
using qoz::Window3D;

// Bounds the name check, sizes the path arrays of the cube loader and gives the image count of an
// empty cubemap, so the check covers exactly the entries that are read later.
const int CUBE_FACES = 6;

// A bare cast with no range check: a code that matches no enumerator still goes on to the engine
// as it came.
vyk::PIXEL_FORMAT format_of(int code) { return static_cast<vyk::PIXEL_FORMAT>(code); }

// The pointer is tested before the first character, so null is never dereferenced, and an empty
// name counts as no file.
bool names_a_file(const char* filename) { return filename && *filename; }

std::string loading_failed(const std::string& path)
{
    return "***Texture loading failed (" + path + ")";
}

// ---- Images from files ----

// Options of the first generation of file and memory creators.
struct LoadOptions {
    // The callers fill these three by position, as in {gen_mipmaps, gpu_compression,
    // s3tc_compression}. All are bool, so a new order here would swap their meanings without a
    // compile error.
    bool gen_mipmaps;
    bool gpu_compression;
    bool s3tc_compression;
};

std::function<void(vyk::Texture&)> apply(const LoadOptions& options)
{
    // The options are captured by copy because the callers pass a temporary that is gone at the
    // end of their statement, before the closure can run.
    return [options](vyk::Texture& texture) {
        texture.gen_mipmaps(options.gen_mipmaps);
        texture.set_gpu_compression_state(options.gpu_compression);
        // This switch belongs to the texture's data object and not to the texture, so the data has
        // to exist by the time the closure runs.
        texture.get_data_ptr()->set_s3tc_compression_state(options.s3tc_compression);
    };
}

// The texture is named after the name the script passed and records the path it was read from.
std::function<bool(Window3D&, SceneNodeTexture&, vyk::Texture&)>
load_file(const std::string& name, const std::string& path, bool absolute_path, int format)
{
    // Capturing by value gives the closure its own strings. The c_str() pointers below come from
    // those copies, so they hold even where the caller's arguments were temporaries, as in
    // qoz_texture_create_from_file_v3.
    return [=](Window3D&, SceneNodeTexture& node, vyk::Texture& texture) {
        node.absolute_path = absolute_path;
        texture.set_name(name.c_str());
        texture.set_filename(path.c_str());
        // The manager's answer becomes the answer of the whole fill step; the name, the path and
        // the node's flag are already set by then, whether or not the load works.
        return vyk::TextureMgr::get()->load_texture_2d_from_file(&texture, path.c_str(), false,
                                                                 format_of(format));
    };
}

// False for a null array or a name that is null or empty.
bool names_six_files(const char** filenames)
{
    if (!filenames)
        return false;
    // Reads exactly six pointers, so the script's array must have at least six entries. The loop
    // ends at the first bad name.
    for (int face = 0; face < CUBE_FACES; ++face)
        if (!names_a_file(filenames[face]))
            return false;
    return true;
}

// ---- Empty textures ----

// The sides of an empty texture, its kind, and its images: its layers, its six faces or one.
struct EmptySize {
    // Each creator spells out the full shape: a 1D texture of width 256 is 256 x 1 with one image,
    // and a cubemap of side 64 is 64 x 64 with six.
    uint64_t width;
    uint64_t height;
    uint64_t images;
    vyk::TEXTURE_TYPE type;
};

// Within what the window's renderer makes and what a texture may take, checked before the node
// and its pixels are made, with one line for what is past a limit.
bool size_within_limits(const char* function, Window3D& window, const EmptySize& size,
                        int format)
{
    vyk::Renderer* renderer = window.get_renderer();
    // The sides come first, then the layers, then the bytes. The first failure returns at once, so
    // a size that breaks several limits is reported for one of them only.
    if (!capi::sides_fit(function, renderer, {size.width, size.height}))
        return false;
    // Only arrays need a count check: the script chooses their number of layers, while the other
    // creators fix the number of images at one or six.
    if (size.type == vyk::TEXTURE_TYPE_2D_ARRAY &&
        !capi::count_fits(function, size.images, "layers", capi::texture_layer_limit(renderer),
                          "a texture array"))
        return false;
    // Sides and layers can each be within their limits and still multiply to too many bytes, so
    // the plan works out the total from the type, the sides, the images and the format.
    const vyk::TextureMemoryPlan plan = vyk::TextureMemoryPlan::texture(
        size.type, size.width, size.height, size.images, format_of(format));
    // The string built for the message is a temporary that lives until the end of this full
    // expression, so its c_str() is valid for the whole count_fits call.
    return capi::count_fits(function, plan.bytes(), ("bytes for " + plan.description()).c_str(),
                            vyk::TextureMemoryPlan::LIMIT, "a texture");
}

// One engine creation, refused up front when its size is past the renderer's limits or its
// bytes past a texture's; a made texture is listed with the texture manager.
TextureCreation empty_texture(const char* function, const EmptySize& size, int format,
                              std::function<bool(vyk::Texture&)> make, const char* failure)
{
    TextureCreation creation;
    // Only the pointer to the function name is kept. That works because the creators pass
    // __func__, which has static storage and outlives every closure.
    creation.ready = [function, size, format](Window3D& window) {
        return size_within_limits(function, window, size, format);
    };
    creation.fill = [=](Window3D&, SceneNodeTexture&, vyk::Texture& texture) {
        // The texture is listed only when make succeeded, and a failed listing fails the fill as
        // well. The file and memory creators have no such step in their own fill; they go through
        // the manager's loaders.
        return make(texture) && vyk::TextureMgr::get()->add_texture(&texture);
    };
    creation.failure_message = failure;
    return creation;
}

// ---- Render targets ----

// One texture for each colour target the target says it has: past them a texture would hold
// none at all (render-buffer targets have none).
bool has_color_target(const char* function, const vyk::GpuRenderTarget& target,
                      unsigned long index)
{
    // Indices count from zero: with two colour targets 0 and 1 pass and 2 is refused, and with
    // none every index is refused.
    if (index < target.num_color_targets)
        return true;
    qoz::Utils::tracef_error("%s: render target %d has no 2D colour texture %lu: it has %lu "
                             "colour targets",
                             function, target.getid(), index,
                             static_cast<unsigned long>(target.num_color_targets));
    return false;
}

// ---- Rectangles ----

bool rectangle_inside(vyk::Texture& source, int x, int y, int width, int height)
{
    // Negative values must go before the casts below. As an unsigned 64-bit number -1 is the
    // largest value, and adding a width of 1 would wrap it to 0 and let the rectangle pass.
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    // The sums are made in 64 bits because x + width can overflow an int. The far edge may touch
    // the border: in a source 256 wide, x = 192 with width 64 gives 256 and passes, while x = 193
    // gives 257 and fails.
    return static_cast<uint64_t>(x) + static_cast<uint64_t>(width) <= source.get_width() &&
           static_cast<uint64_t>(y) + static_cast<uint64_t>(height) <= source.get_height();
}

}  // namespace

// ---- Images from files, memory and fonts ----

QOZ_API int qoz_texture_create_from_file(int window_id, int* texture_id, const char* filename,
                                         int pixel_format, bool absolute_path, bool gen_mipmaps,
                                         bool gpu_compression, bool s3tc_compression,
                                         bool free_cpu_copy)
{
    TextureCreation creation;
    creation.arguments_valid = names_a_file(filename);
    // Without a usable name no path is built and fill stays an empty function, which throws if
    // called. The creation therefore depends on arguments_valid being looked at before fill is
    // used.
    if (creation.arguments_valid) {
        const std::string path = capi::scene_path(filename, absolute_path);
        // The texture keeps the name as the script wrote it, while the load, the recorded filename
        // and the failure message use the resolved path.
        creation.fill = load_file(filename, path, absolute_path, pixel_format);
        creation.failure_message = loading_failed(path);
    }
    creation.finish = apply({gen_mipmaps, gpu_compression, s3tc_compression});
    creation.free_cpu_copy = free_cpu_copy;
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_from_file_v2(int window_id, int* texture_id, const char* filename,
                                            int pixel_format, bool absolute_path,
                                            bool gen_mipmaps, const char* compression_format,
                                            bool free_cpu_copy)
{
    // The core is required before the path is resolved; without it, or without a name, the answer
    // is 0 and nothing is created.
    if (!names_a_file(filename) || !capi::core())
        return 0;
    const std::string path = capi::scene_path(filename, absolute_path);
    // The path is resolved once here, because v3 takes its filename as it stands. The first true
    // is v3's upload flag, and 0 and false fill its two unnamed parameters. As a result the
    // texture is named after the resolved path and the node is marked absolute, whatever
    // absolute_path was.
    return qoz_texture_create_from_file_v3(window_id, texture_id, path.c_str(), true,
                                           pixel_format, 0, false, gen_mipmaps,
                                           compression_format, free_cpu_copy);
}

// Never resolves the filename against the scene: the same string serves as name and path, and the
// node is always marked absolute. The two unnamed parameters keep their place in the script's call
// and have no effect.
QOZ_API int qoz_texture_create_from_file_v3(int window_id, int* texture_id, const char* filename,
                                            bool upload, int pixel_format, unsigned long,
                                            bool, bool gen_mipmaps,
                                            const char* compression_format, bool free_cpu_copy)
{
    TextureCreation creation;
    creation.arguments_valid = names_a_file(filename);
    if (creation.arguments_valid) {
        creation.fill = load_file(filename, filename, true, pixel_format);
        creation.failure_message = loading_failed(filename);
    }
    // Only the pointer to the compression format is captured, not its text, so the closure is
    // usable only as long as the caller's string is alive.
    creation.finish = [gen_mipmaps, compression_format](vyk::Texture& texture) {
        texture.gen_mipmaps(gen_mipmaps);
        // Null means that the script made no choice, and the texture keeps the compression format
        // it already has.
        if (compression_format)
            texture.set_compression_format(compression_format);
    };
    creation.upload = upload ? TextureUpload::TEXTURE : TextureUpload::NONE;
    // Pixels never sent stay, whatever the script asked: they are all the texture has.
    creation.free_cpu_copy = upload && free_cpu_copy;
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_from_memory(int window_id, int* texture_id, unsigned char* data,
                                           unsigned long size, int pixel_format, bool gen_mipmaps,
                                           bool gpu_compression, bool s3tc_compression,
                                           bool free_cpu_copy)
{
    // A null block or no bytes is the manager's to refuse, with the message scripts know.
    if (data && size != 0 && !capi::block_holds(__func__, data, size))
        return 0;
    TextureCreation creation;
    // The closure holds the script's pointer and not a copy of the bytes, so the block has to stay
    // in place until the load has run. Unlike the file creators, this one sets no name, filename
    // or path flag.
    creation.fill = [=](Window3D&, SceneNodeTexture&, vyk::Texture& texture) {
        return vyk::TextureMgr::get()->load_texture_2d_from_memory(&texture, data, size, false,
                                                                   format_of(pixel_format));
    };
    creation.failure_message = "***Texture loading from memory failed";
    creation.finish = apply({gen_mipmaps, gpu_compression, s3tc_compression});
    creation.free_cpu_copy = free_cpu_copy;
    return capi::create_texture(window_id, texture_id, creation);
}

int qoz::capi::texture_create_from_lent_bytes(int window_id, int* texture_id,
                                              unsigned char* data, unsigned long size,
                                              int pixel_format, bool gen_mipmaps,
                                              bool gpu_compression, bool s3tc_compression,
                                              bool free_cpu_copy)
{
    // The loan has to be a named object: it then lasts until the function returns and covers the
    // whole creation. An unnamed temporary would end with its own statement, before the creator
    // looks at the block.
    const LiveBlocks::Lent lent(data, size);
    return qoz_texture_create_from_memory(window_id, texture_id, data, size, pixel_format,
                                          gen_mipmaps, gpu_compression, s3tc_compression,
                                          free_cpu_copy);
}

QOZ_API int qoz_texture_cube_create_from_file(int window_id, int* texture_id,
                                              const char** filenames, int pixel_format,
                                              bool absolute_path, bool gen_mipmaps)
{
    TextureCreation creation;
    creation.arguments_valid = names_six_files(filenames);
    // The array is read again when fill runs, through the captured pointer and without a new null
    // test, so fill relies on arguments_valid and on the script's array still being there.
    creation.fill = [=](Window3D&, SceneNodeTexture& node, vyk::Texture& texture) {
        node.absolute_path = absolute_path;
        // The strings own the text and faces only points into them. Both arrays live until the
        // load returns, and a path is not touched again once its pointer has been taken.
        std::string paths[CUBE_FACES];
        const char* faces[CUBE_FACES];
        for (int face = 0; face < CUBE_FACES; ++face) {
            paths[face] = capi::scene_path(filenames[face], absolute_path);
            faces[face] = paths[face].c_str();
        }
        return vyk::TextureMgr::get()->load_texture_cube_from_files(&texture, faces, false);
    };
    creation.failure_message = "***Cube texture loading failed";
    // The faces arrive in the codec's format and are converted afterwards.
    creation.finish = [gen_mipmaps, pixel_format](vyk::Texture& texture) {
        texture.gen_mipmaps(gen_mipmaps);
        // The load call takes no format, so this conversion is the one place where the script's
        // pixel_format acts on a cube texture.
        texture.update_pixel_format(format_of(pixel_format));
    };
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_from_truetype_file(int window_id, int* texture_id,
                                                  const char* filename, float pixel_height,
                                                  int width, int height)
{
    TextureCreation creation;
    creation.arguments_valid = names_a_file(filename);
    // The bitmap is made at the texture's size before the font is baked into it.
    creation.ready = [width, height](Window3D& window) {
        // Sizes of zero or less skip the limit check and are left to the font loader. Cast to
        // unsigned, a width of -1 would turn into an enormous side and be reported as past the
        // limit.
        return width <= 0 || height <= 0 ||
               capi::sides_fit("qoz_texture_create_from_truetype_file", window.get_renderer(),
                               {static_cast<unsigned long>(width),
                                static_cast<unsigned long>(height)});
    };
    if (creation.arguments_valid) {
        // A copy that the closure then copies in turn, so the font's name no longer depends on the
        // script's buffer.
        const std::string name = filename;
        creation.fill = [=](Window3D&, SceneNodeTexture& node, vyk::Texture& texture) {
            // The filename is used as given, without scene_path, so the node records it as
            // absolute.
            node.absolute_path = true;
            texture.set_name(name.c_str());
            texture.set_filename(name.c_str());
            return vyk::TextureMgr::get()->load_texture_2d_from_truetype_file(
                &texture, name.c_str(), pixel_height, width, height);
        };
        creation.failure_message = loading_failed(name);
    }
    creation.finish = [](vyk::Texture& texture) {
        texture.gen_mipmaps(false);
        texture.set_compression_format("");
    };
    // The only creator here that asks for WINDOW_GPU; the others set TEXTURE or NONE or leave the
    // default.
    creation.upload = TextureUpload::WINDOW_GPU;
    creation.free_cpu_copy = true;
    return capi::create_texture(window_id, texture_id, creation);
}

// ---- Empty textures ----

QOZ_API int qoz_texture_create_2d(int window_id, int* texture_id, unsigned long width,
                                  unsigned long height, int pixel_format, bool gen_mipmaps)
{
    // The sides are given twice, once for the limit check and once through the captures of the
    // closure that makes the pixels. Both must stay the same, or the check would pass judgement on
    // another size than the one made.
    TextureCreation creation = empty_texture(
        __func__, {width, height, 1, vyk::TEXTURE_TYPE_2D}, pixel_format,
        [=](vyk::Texture& texture) {
            return texture.create_2d(width, height, format_of(pixel_format), true);
        },
        "***Texture creation / loading failed");
    creation.finish = [gen_mipmaps, pixel_format](vyk::Texture& texture) {
        texture.gen_mipmaps(gen_mipmaps);
        texture.update_pixel_format(format_of(pixel_format));
    };
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_2d_array(int window_id, int* texture_id, unsigned long width,
                                        unsigned long height, unsigned long num_layers,
                                        int pixel_format)
{
    TextureCreation creation = empty_texture(
        __func__, {width, height, num_layers, vyk::TEXTURE_TYPE_2D_ARRAY}, pixel_format,
        [=](vyk::Texture& texture) {
            return texture.create_2d_array(width, height, num_layers, format_of(pixel_format),
                                           true);
        },
        "***Texture 2D array creation / loading failed");
    // Nothing goes to the GPU yet. The layers can be filled one at a time with
    // qoz_texture_load_texture_2d_array_layer_from_file, and the whole array sent afterwards with
    // qoz_texture_upload_texture_2d_array.
    creation.upload = TextureUpload::NONE;
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_1d(int window_id, int* texture_id, unsigned long width,
                                  int pixel_format)
{
    // A height and image count of 1 let the shared size check treat a line of texels like any
    // other texture.
    TextureCreation creation = empty_texture(
        __func__, {width, 1, 1, vyk::TEXTURE_TYPE_1D}, pixel_format,
        [=](vyk::Texture& texture) {
            return texture.create_1d(width, format_of(pixel_format), true);
        },
        "***Texture 1D creation / loading failed");
    // The script has no mipmap argument for 1D textures, so the setting is fixed to off here.
    creation.finish = [](vyk::Texture& texture) { texture.gen_mipmaps(false); };
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_cubemap(int window_id, int* texture_id, unsigned long size,
                                       int pixel_format, bool gen_mipmaps)
{
    // One side serves as width and height, and the six faces count as images: a side of 512 is
    // checked as six squares of 512 x 512.
    TextureCreation creation = empty_texture(
        __func__, {size, size, CUBE_FACES, vyk::TEXTURE_TYPE_CUBEMAP}, pixel_format,
        [=](vyk::Texture& texture) {
            return texture.create_cubemap(size, format_of(pixel_format), false);
        },
        "***Texture cubemap creation / loading failed");
    creation.finish = [gen_mipmaps](vyk::Texture& texture) { texture.gen_mipmaps(gen_mipmaps); };
    return capi::create_texture(window_id, texture_id, creation);
}

// ---- Textures of render targets and of other textures ----

QOZ_API int qoz_texture_create_2d_from_rt(int window_id, int* texture_id, int render_target_id,
                                          unsigned long color_index)
{
    // Taken outside the lambdas because __func__ inside one names the lambda's call operator and
    // not this creator.
    const char* const function = __func__;
    // Set by ready and used by fill, so ready has to run first. The lambdas may capture it by
    // reference since the local outlives the create_texture call below.
    vyk::GpuRenderTarget* target = nullptr;
    TextureCreation creation;
    creation.ready = [&](Window3D& window) {
        vyk::Renderer* renderer = window.get_renderer();
        // A window without a renderer gives a null target, which refuses the creation just as an
        // unknown render target id does.
        target = renderer ? renderer->gpu_render_target_get(render_target_id) : nullptr;
        return target && has_color_target(function, *target, color_index);
    };
    // The attachment's GL texture is taken as it is; the renderer refuses a colour target
    // without a 2D texture (a cube's or an array's).
    creation.fill = [&](Window3D& window, SceneNodeTexture&, vyk::Texture& texture) {
        return texture.init_color_texture_from_render_target_v2(window.get_renderer(), target,
                                                                color_index);
    };
    creation.failure_message = std::string(function) + ": render target " +
                               std::to_string(render_target_id) + " has no 2D colour texture " +
                               std::to_string(color_index);
    creation.upload = TextureUpload::NONE;
    creation.mark_compiled = false;
    return capi::create_texture(window_id, texture_id, creation);
}

QOZ_API int qoz_texture_create_from_sub_texture(int window_id, int source_texture_id,
                                                int* texture_id, int x, int y, int width,
                                                int height)
{
    // Passed from ready to fill in the same way as the render target above: fill dereferences it
    // without a test and counts on ready having succeeded.
    vyk::Texture* source = nullptr;
    TextureCreation creation;
    creation.ready = [&](Window3D& window) {
        source = capi::node_in_as<vyk::Texture>(&window, source_texture_id,
                                                vyk::NODE_TYPE_TEXTURE);
        // The order matters: the source and the renderer are tested before rectangle_inside reads
        // the source's size, and fill later uses the renderer without testing it again.
        return source && window.get_renderer() &&
               rectangle_inside(*source, x, y, width, height);
    };
    creation.fill = [&](Window3D& window, SceneNodeTexture&, vyk::Texture& texture) {
        // Source data first, destination second. The new texture receives only the rectangle,
        // which the renderer reads directly from the source texture.
        return window.get_renderer()->texture_2d_read_sub_pixmap(
            source->get_data_ptr(), texture.get_data_ptr(), x, y, width, height);
    };
    creation.upload = TextureUpload::NONE;
    creation.mark_compiled = false;
    // No other creator here sets this flag.
    creation.id_before_fill = true;
    return capi::create_texture(window_id, texture_id, creation);
}

// ---- Loading beside creation ----

QOZ_API int qoz_texture_load_texture_2d_array_layer_from_file(int window_id, int texture_id,
                                                              unsigned long layer,
                                                              const char* filename)
{
    if (!names_a_file(filename))
        return 0;
    auto* texture = capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
    if (!texture)
        return 0;
    // Name and filename change before the load and stay changed if it fails. Each call overwrites
    // them, so after layers 0, 1 and 2 the texture carries the name of the file for layer 2.
    texture->set_name(filename);
    texture->set_filename(filename);
    if (vyk::TextureMgr::get()->load_texture_2d_array_layer_from_file(texture, layer, filename,
                                                                      false))
        return 1;
    // Only a failed load is logged; a missing name or texture returns 0 without a message. The
    // cast makes the unsigned long layer fit the %d.
    qoz::Utils::tracef_error("***Texture 2D array loading failed (%s) for layer %d", filename,
                             static_cast<int>(layer));
    return 0;
}

QOZ_API int qoz_texture_set_current_image_codec_name(int, const char* name)
{
    // The choice is stored in the one shared manager, so it is not tied to a window and the window
    // id is ignored. It stays in force for later loads until it is set again.
    vyk::TextureMgr::get()->set_current_image_codec_name(name);
    return 1;
}

QOZ_API int qoz_texture_set_compression_format(int window_id, int texture_id, const char* name)
{
    auto* texture = capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
    // The && binds before the ?:, so the answer is 1 only when the texture was found and the
    // engine accepted the name.
    return texture && texture->set_compression_format(name) ? 1 : 0;
}
