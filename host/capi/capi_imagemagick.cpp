// The ImageMagick functions over the plug-in in the kernel's ImageMagick slot. Each function
// is one row: its parameters and the plug-in operation of the same name it hands them to.
#include "host/capi/capi_imagemagick.h"

#include <string>

#include "core/gpu/texture.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture_common.h"
#include "host/plugin_api/image_magick_interface.h"
#include "host/scene/scene_node_texture.h"

namespace {

namespace capi = qoz::capi;

// The common entry of the functions that work on files and existing textures: it turns the
// plug-in's answer into exactly 1 or 0. A 0 can therefore mean a missing plug-in as well as a
// failed operation.
template <class Call>
int with_images(Call call)
{
    return capi::with_plugin(capi::image_magick_plugin(), 0,
                             [&call](ImageMagickInterface& images) { return call(images) ? 1 : 0; });
}

// The plug-in with the data record of the window's texture; 0 when one of them is missing.
template <class Call>
int with_texture_data(int window_id, int texture_id, Call call)
{
    // Being nested in with_images, the texture is looked up after the plug-in is known to be
    // there. `call` gets the texture's data record and not the texture, so this helper uploads
    // nothing to the GPU itself.
    return with_images([&](ImageMagickInterface& images) {
        auto* texture = capi::node_as<vyk::Texture>(window_id, texture_id, vyk::NODE_TYPE_TEXTURE);
        // The record belongs to the texture; the pointer is used for this one call and not stored.
        vyk::TextureData* data = texture ? texture->get_data_ptr() : nullptr;
        // The && keeps `call` from running with a null record, so the rows below can use data
        // without a test.
        return data && call(images, data);
    });
}

}  // namespace

// ---- Files ----

// The plug-in writes all three attributes.
QOZ_API int qoz_imagemagick_file_ping(const char* file, size_t* width, size_t* height,
                                      char* format)
{
    // Tested before the plug-in is asked, because it writes through all three pointers; a caller
    // who wants just the size must still pass a format buffer.
    if (!width || !height || !format)
        return 0;
    // Written out instead of being a row of the macro below, since the rows hand their arguments
    // on without testing them.
    return with_images([&](ImageMagickInterface& images) {
        return images.file_ping(file, width, height, format);
    });
}

// The name is used twice: pasted behind qoz_imagemagick_ for the exported function and as the
// plug-in's method. The parameters and arguments come in with their own parentheses, which keeps
// their commas from splitting the macro's arguments. The file_blur row, for example, defines
// qoz_imagemagick_file_blur, which calls images.file_blur(source, destination, radius, sigma).
#define QOZ_IMAGEMAGICK_FILE_FUNCTION(name, params, args)                                       \
    QOZ_API int qoz_imagemagick_##name params                                                   \
    {                                                                                           \
        return with_images([&](ImageMagickInterface& images) { return images.name args; });    \
    }

// In a row the second list repeats the names of the first in the order the plug-in's method takes
// them. The compiler does not notice two swapped arguments of convertible types, such as x and
// width in file_crop, so check the order by eye when adding a row.
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_convert,
                              (const char* source, const char* destination, bool flag),
                              (source, destination, flag))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_resize,
                              (const char* source, const char* destination, size_t width,
                               size_t height, const char* filter),
                              (source, destination, width, height, filter))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_chop,
                              (const char* source, const char* destination, int64_t x,
                               int64_t y, size_t width, size_t height),
                              (source, destination, x, y, width, height))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_crop,
                              (const char* source, const char* destination, int64_t x,
                               int64_t y, size_t width, size_t height),
                              (source, destination, x, y, width, height))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_quantize,
                              (const char* source, const char* destination, size_t colors,
                               const char* color_space, size_t tree_depth, const char* dither),
                              (source, destination, colors, color_space, tree_depth, dither))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_negate,
                              (const char* source, const char* destination, bool grey_only),
                              (source, destination, grey_only))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_posterize,
                              (const char* source, const char* destination, size_t levels,
                               const char* dither),
                              (source, destination, levels, dither))
QOZ_IMAGEMAGICK_FILE_FUNCTION(file_blur,
                              (const char* source, const char* destination, double radius,
                               double sigma),
                              (source, destination, radius, sigma))

#undef QOZ_IMAGEMAGICK_FILE_FUNCTION

// ---- A texture made from a file ----

QOZ_API int qoz_imagemagick_texture_create_from_file(int window_id, int* texture_id,
                                                     const char* file, int format, bool mipmaps,
                                                     bool free_cpu_copy, bool upload)
{
    // Fetched directly instead of through with_images, because the answer of create_texture is
    // returned as it is and the pointer is needed in the fill callback. Without the plug-in no
    // texture is created.
    ImageMagickInterface* images = capi::image_magick_plugin();
    if (!images)
        return 0;
    // Collects what differs between ways of making a texture: how it is filled, what follows, and
    // what happens to the CPU copy. create_texture does the rest.
    capi::TextureCreation creation;
    // The callback captures this function's parameters and locals by reference, so it may run
    // during the create_texture call below but must not be kept after it.
    creation.fill = [&](qoz::Window3D&, qoz::SceneNodeTexture& node, vyk::Texture& texture) {
        node.absolute_path = true;
        // A null file leaves the node's filename and the texture's name as they were. The names
        // are set before the read, so they are there whether or not it succeeds.
        if (file) {
            node.filename = file;
            texture.set_name(file);
        }
        // Reads into the new texture's own data record, and the plug-in's answer becomes the
        // result of the fill. The file is passed on even when it is null.
        return images->texture_read(texture.get_data_ptr(), file, format);
    };
    // gen_mipmaps is called for false too, so the flag is handed to the texture instead of the
    // step being left out.
    creation.finish = [mipmaps](vyk::Texture& texture) { texture.gen_mipmaps(mipmaps); };
    // The flag chooses between uploading as a texture and no upload at all. It also governs the
    // next setting: with upload false and free_cpu_copy true, the CPU copy is still kept.
    creation.upload = upload ? capi::TextureUpload::TEXTURE : capi::TextureUpload::NONE;
    // Without an upload the CPU copy is all the texture has.
    creation.free_cpu_copy = upload && free_cpu_copy;
    // The locals captured by the fill callback are alive here, so this has to remain the place
    // where the creation is carried out.
    return capi::create_texture(window_id, texture_id, creation);
}

// ---- A texture's image and effects on it ----

#define QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name, params, args)                                    \
    QOZ_API int qoz_imagemagick_##name params                                                   \
    {                                                                                           \
        return with_texture_data(window_id, texture_id,                                         \
                                 [&](ImageMagickInterface& images, vyk::TextureData* data) {    \
                                     return images.name args;                                   \
                                 });                                                            \
    }
// The base macro's body uses window_id and texture_id without taking them as macro parameters, so
// a row's parameter list must contain exactly these names. In the same way, data in the argument
// list is the lambda's parameter, the record that with_texture_data found. This shorthand is for
// operations that need nothing else.
#define QOZ_IMAGEMAGICK_TEXTURE_PLAIN(name)                                                     \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name, (int window_id, int texture_id), (data))
// For operations with the common pair of radius and sigma. The shorthands differ only in the two
// lists they give the base macro; lookup and answer are the same for all.
#define QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(name)                                              \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name,                                                      \
                                     (int window_id, int texture_id, double radius,             \
                                      double sigma),                                            \
                                     (data, radius, sigma))
// The second macro argument is the name the double gets in the exported function: the
// texture_sepia row gives (int window_id, int texture_id, double threshold) and calls
// images.texture_sepia(data, threshold).
#define QOZ_IMAGEMAGICK_TEXTURE_DOUBLE(name, value)                                             \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name, (int window_id, int texture_id, double value),       \
                                     (data, value))
// The same with a text. The name chosen must not be data or images, because the lambda's
// parameters would hide it inside the body.
#define QOZ_IMAGEMAGICK_TEXTURE_TEXT(name, text)                                                \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name, (int window_id, int texture_id, const char* text),  \
                                     (data, text))
// The offsets are signed and the sizes unsigned, as in file_chop and file_crop, so a negative x or
// y passes through with its sign while a negative size would arrive as a huge number.
#define QOZ_IMAGEMAGICK_TEXTURE_RECT(name)                                                      \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name,                                                      \
                                     (int window_id, int texture_id, int64_t x, int64_t y,      \
                                      size_t width, size_t height),                             \
                                     (data, x, y, width, height))
// Adds an angle after radius and sigma; the three doubles are interchangeable to the compiler, so
// their order here is the one thing that keeps them apart.
#define QOZ_IMAGEMAGICK_TEXTURE_ANGLE(name)                                                     \
    QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(name,                                                      \
                                     (int window_id, int texture_id, double radius,             \
                                      double sigma, double angle),                              \
                                     (data, radius, sigma, angle))

// From here on a row is a whole exported function. A row works on a texture that already exists
// and creates none, so texture_read loads into the given texture, whereas
// qoz_imagemagick_texture_create_from_file makes a new one first. A row whose parameters fit no
// shorthand uses the base macro directly, as texture_quantize does. The order of the rows has no
// meaning.
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_constitute)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_read,
                                 (int window_id, int texture_id, const char* file, int format),
                                 (data, file, format))
QOZ_IMAGEMAGICK_TEXTURE_TEXT(texture_write, file)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_update)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_cleanup)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_negate, (int window_id, int texture_id, bool grey_only),
                                 (data, grey_only))
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_blur)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_quantize,
                                 (int window_id, int texture_id, size_t colors,
                                  const char* color_space, size_t tree_depth,
                                  const char* dither),
                                 (data, colors, color_space, tree_depth, dither))
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_posterize,
                                 (int window_id, int texture_id, size_t levels,
                                  const char* dither),
                                 (data, levels, dither))
QOZ_IMAGEMAGICK_TEXTURE_RECT(texture_chop)
QOZ_IMAGEMAGICK_TEXTURE_RECT(texture_crop)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_resize,
                                 (int window_id, int texture_id, size_t width, size_t height,
                                  const char* filter),
                                 (data, width, height, filter))
QOZ_IMAGEMAGICK_TEXTURE_DOUBLE(texture_sepia, threshold)
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_oil_paint)
QOZ_IMAGEMAGICK_TEXTURE_TEXT(texture_encipher, pass_phrase)
QOZ_IMAGEMAGICK_TEXTURE_TEXT(texture_decipher, pass_phrase)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_wave,
                                 (int window_id, int texture_id, double amplitude,
                                  double wave_length, const char* method),
                                 (data, amplitude, wave_length, method))
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_transpose)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_swirl,
                                 (int window_id, int texture_id, double degrees,
                                  const char* method),
                                 (data, degrees, method))
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_spread,
                                 (int window_id, int texture_id, double radius,
                                  const char* method),
                                 (data, radius, method))
QOZ_IMAGEMAGICK_TEXTURE_DOUBLE(texture_solarize, threshold)
QOZ_IMAGEMAGICK_TEXTURE_ANGLE(texture_sketch)
QOZ_IMAGEMAGICK_TEXTURE_ANGLE(texture_motion_blur)
QOZ_IMAGEMAGICK_TEXTURE_TEXT(texture_label, label)
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_gaussian_blur)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_flip)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_flop)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_enhance)
QOZ_IMAGEMAGICK_TEXTURE_DOUBLE(texture_deskew, threshold)
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_emboss)
QOZ_IMAGEMAGICK_TEXTURE_DOUBLE(texture_edge, radius)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_despeckle)
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_charcoal)
QOZ_IMAGEMAGICK_TEXTURE_PLAIN(texture_auto_level)
QOZ_IMAGEMAGICK_TEXTURE_FUNCTION(texture_add_noise,
                                 (int window_id, int texture_id, const char* noise,
                                  double attenuation),
                                 (data, noise, attenuation))
QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA(texture_sharpen)

// This file's macros end here: the library compiles its files in batches, one translation
// unit a batch.
#undef QOZ_IMAGEMAGICK_TEXTURE_FUNCTION
#undef QOZ_IMAGEMAGICK_TEXTURE_PLAIN
#undef QOZ_IMAGEMAGICK_TEXTURE_RADIUS_SIGMA
#undef QOZ_IMAGEMAGICK_TEXTURE_DOUBLE
#undef QOZ_IMAGEMAGICK_TEXTURE_TEXT
#undef QOZ_IMAGEMAGICK_TEXTURE_RECT
#undef QOZ_IMAGEMAGICK_TEXTURE_ANGLE
