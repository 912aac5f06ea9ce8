// The script API's work on the pixels of existing textures: GPU uploads, read-backs and
// updates, texels, flips, sizes, files, shared data, sampler state, noise and alpha. Each finds
// the window and the texture and makes one engine, manager or renderer call.
#include <cstdint>
#include <string>

#include "core/base/vec4.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_sized.h"
#include "host/capi/live_blocks.h"
#include "host/core/core_3d.h"
#include "host/scene/window_3d.h"

namespace {

namespace capi = qoz::capi;
using capi::LiveBlocks;
using qoz::Window3D;
using vyk::PIXEL_FORMAT;
using vyk::Renderer;
using vyk::Texture;
using vyk::TextureData;

// Turns an engine result into the script's convention of 1 for done and 0 for everything else.
int answer_of(bool done) { return done ? 1 : 0; }

// ---- Finding textures ----

Texture* texture_in(Window3D* window, int texture_id)
{
    // The C++ type and the node type code have to agree, since the code is what justifies the
    // cast. Every lookup by texture id in this file comes through here.
    return capi::node_in_as<Texture>(window, texture_id, vyk::NODE_TYPE_TEXTURE);
}

Texture* live_texture_at(const void* pointer)
{
    // Scripts of the _ptr calls hand in a raw address, so it goes through the live node lookup
    // before anything uses it as a texture.
    return capi::live_node_as<Texture>(pointer, vyk::NODE_TYPE_TEXTURE);
}

// Runs `op` on the texture of the window; 0 without it.
template <class Op>
int on_texture(int window_id, int texture_id, Op op)
{
    // The && keeps `op` from running without a texture. `op` runs before this returns, so callers
    // can capture their arguments by reference.
    Texture* texture = texture_in(capi::window(window_id), texture_id);
    return answer_of(texture && op(*texture));
}

// Runs `op` on the texture when the texel values are given; 0 without them.
template <class Op>
int on_texel(int window_id, int texture_id, const float* rgba, Op op)
{
    // Null is the only thing tested, and before any lookup. `op` gets just the texture, so the
    // calling lambda has to capture the values itself.
    return rgba ? on_texture(window_id, texture_id, op) : 0;
}

// Runs `op` on two textures of the window; 0 unless both are there.
template <class Op>
int on_two_textures(int window_id, int texture_id, int second_id, Op op)
{
    // Both ids are looked up in the same window, so textures of two windows cannot be paired.
    // Nothing stops the two ids from being equal, in which case `op` gets one texture twice.
    Window3D* window = capi::window(window_id);
    Texture* texture = texture_in(window, texture_id);
    Texture* second = texture_in(window, second_id);
    return answer_of(texture && second && op(*texture, *second));
}

// Runs `op` with the window, its renderer and the texture; 0 without any of them.
template <class Op>
int on_gpu_texture(int window_id, int texture_id, Op op)
{
    Window3D* window = capi::window(window_id);
    Texture* texture = texture_in(window, texture_id);
    // A missing window is caught here and leaves the renderer null. A renderer that was found
    // therefore proves that the window exists, which makes the dereference of window below valid.
    Renderer* renderer = window ? window->get_renderer() : nullptr;
    return answer_of(texture && renderer && op(*window, *renderer, *texture));
}

// ---- GPU memory ----

// Explicit-API renderers have a load of their own that takes the flag.
bool load_to_gpu(Window3D& window, Renderer& renderer, Texture& texture, unsigned long unit,
                 bool explicit_api)
{
    TextureData* data = texture.get_data_ptr();
    // Only Direct3D 12 goes to the separate load; for every other API explicit_api is dropped.
    if (renderer.get_api_type() == vyk::VYK_API3D_DIRECT3D12)
        return renderer.texture_load_d3d12(window.get_renderer_gpu(), data, unit, explicit_api);
    return renderer.texture_load(window.get_renderer_gpu(), data, unit);
}

// Freeing after a failed load would lose the pixels on both sides.
bool load_then_free(Window3D& window, Renderer& renderer, Texture& texture, unsigned long unit,
                    bool explicit_api, bool free_cpu_copy)
{
    const bool loaded = load_to_gpu(window, renderer, texture, unit, explicit_api);
    // The order is load, then free, and the answer is that of the load alone. With free_cpu_copy
    // set, later work on the CPU pixels needs a read-back first.
    if (loaded && free_cpu_copy)
        vyk::TextureMgr::get()->free_image_resource(&texture);
    return loaded;
}

bool read_back(Renderer& renderer, Texture& texture)
{
    TextureData* data = texture.get_data_ptr();
    // The texture's own format picks the reader, and both channel orders of a size share one:
    // BGRA_U8 is read like RGBA_U8, with 4 bytes per pixel. Any other format, float ones included,
    // returns false without a renderer call.
    switch (texture.get_pixel_format()) {
    case vyk::PIXEL_FORMAT_RGBA_U8:
    case vyk::PIXEL_FORMAT_BGRA_U8: return renderer.texture_2d_read_pixmap_rgba_u8(data);
    case vyk::PIXEL_FORMAT_RGB_U8:
    case vyk::PIXEL_FORMAT_BGR_U8: return renderer.texture_2d_read_pixmap_rgb_u8(data);
    default: return false;
    }
}

// The bytes per pixel that the renderer's pixmap update reads from a caller's buffer: the
// CPU layout of the format, the float layout for the codes kept as 16-bit floats on the GPU,
// and 8-bit RGBA for codes without a CPU layout, which the renderer sends as such.
uint64_t buffer_pixel_size(PIXEL_FORMAT format)
{
    // A scratch image without pixels, used only to ask the engine for the size that belongs to a
    // format.
    vyk::Image layout;
    switch (format) {
    // Scripts hand over 32-bit floats for these formats. An RGBA_F16 texture thus counts 16 bytes
    // per pixel in the buffer, although the GPU keeps 8.
    case vyk::PIXEL_FORMAT_RGB_F16: layout.format = vyk::PIXEL_FORMAT_RGB_F32; break;
    case vyk::PIXEL_FORMAT_RGBA_F16: layout.format = vyk::PIXEL_FORMAT_RGBA_F32; break;
    case vyk::PIXEL_FORMAT_R_F16: layout.format = vyk::PIXEL_FORMAT_R_F32; break;
    default: layout.format = format;
    }
    const uint64_t size = layout.get_pixel_format_size();
    // A size of 0 must not get through: it would make the needed byte count 0, and a buffer of any
    // length would then pass the check.
    return size ? size : 4;
}

// The bytes of every pixel of the texture; false past 64 bits.
bool texture_image_bytes(TextureData& data, uint64_t* bytes)
{
    // The builtin returns true on overflow, hence the negations. The second product starts from
    // the first: 1024 x 512 gives 524288 pixels, and at 4 bytes each 2097152 bytes. After a false
    // return the value in *bytes is truncated and must not be used.
    return !__builtin_mul_overflow(data.get_width(), data.get_height(), bytes) &&
           !__builtin_mul_overflow(*bytes, buffer_pixel_size(data.get_pixel_format()), bytes);
}

bool update_from_buffer(Renderer& renderer, Texture& texture, const void* pixels,
                        unsigned long byte_count)
{
    TextureData* data = texture.get_data_ptr();
    uint64_t needed = 0;
    // The order matters: the data is tested before it is read, and `needed` means something only
    // once texture_image_bytes has returned true. A buffer longer than needed is accepted and its
    // tail ignored.
    if (!data || !texture_image_bytes(*data, &needed) || byte_count < needed)
        return false;
    // The renderer reads the whole image, whatever count the script gave.
    if (!capi::block_holds("qoz_texture_update_gpu_memory_from_buffer", pixels, needed))
        return false;
    // Replaces the full image from corner 0, 0 in the texture's own format, so the caller's pixels
    // must already be in the layout that buffer_pixel_size describes.
    return renderer.texture_2d_update_pixmap(data, 0, 0, static_cast<int>(data->get_width()),
                                             static_cast<int>(data->get_height()),
                                             data->get_pixel_format(), pixels);
}

// The renderer's rectangle update takes the vertical offset first.
bool update_rectangle(Renderer& renderer, Texture& texture, int x, int y, int width, int height)
{
    renderer.texture_2d_update(texture.get_data_ptr(), y, x, width, height, true);
    // The renderer's call gives no result to pass on, so true says only that the update was
    // requested.
    return true;
}

std::string resolved_path(const char* filename, int absolute_path)
{
    if (absolute_path)
        return filename;
    // Without a core or a scenegraph directory the filename is used alone. Null is replaced
    // because a std::string must not be built from a null pointer.
    qoz::Core3D* core = capi::core();
    const char* directory = core ? core->get_scenegraph_directory() : nullptr;
    // Plain concatenation with no separator added: "scenes/" and "a.png" give "scenes/a.png", so
    // the directory has to end in its own slash.
    return std::string(directory ? directory : "") + filename;
}

// ---- Files ----

// The pixels go upside down into the file from a copy, so that the texture's own pixels, and
// with them every later write and upload, stay the right way up.
bool write_flipped(Texture& texture, const char* filename, const char* image_type,
                   const char* codec_options)
{
    // The copy is a local object and goes away on return, whether or not the write worked.
    Texture flipped;
    // Works from the CPU image, so pixels that exist only on the GPU have to be read back first.
    // If the copy cannot be made, no file is written.
    if (!flipped.load_from_image(texture.get_image_ptr()))
        return false;
    // The copy is built from the image alone, so the type is carried over by hand before the flip
    // and the write.
    flipped.get_data_ptr()->type = texture.get_type();
    flipped.flip_vertical(false);
    return vyk::TextureMgr::get()->write_texture_2d_to_file(&flipped, filename, image_type,
                                                           codec_options);
}

// ---- Values in ----

vyk::vec4 colour_or(const float* rgba, const vyk::vec4& otherwise)
{
    // A null pointer selects the default colour; any other pointer must lead to four floats.
    return rgba ? vyk::vec4(rgba[0], rgba[1], rgba[2], rgba[3]) : otherwise;
}

template <class T>
void write_if(T* destination, T value)
{
    // Lets a script pass null for the values it does not want.
    if (destination)
        *destination = value;
}

}  // namespace

// ---- GPU memory ----

int qoz_texture_upload_to_gpu_memory(int window_id, int texture_id, unsigned long unit,
                                     bool explicit_api, bool free_cpu_copy)
{
    return on_gpu_texture(window_id, texture_id, [&](Window3D& w, Renderer& r, Texture& t) {
        return load_then_free(w, r, t, unit, explicit_api, free_cpu_copy);
    });
}

int qoz_texture_unload_from_gpu_memory(int window_id, int texture_id)
{
    // Unloading needs the renderer that holds the GPU side, so without one the answer is 0 and the
    // texture is left as it is.
    return on_gpu_texture(window_id, texture_id,
                          [](Window3D&, Renderer& r, Texture& t) { return t.unload(&r); });
}

int qoz_texture_upload_texture_2d_array(int window_id, int texture_id, unsigned long unit,
                                        bool explicit_api, bool generate_mipmaps,
                                        const char* compression_format, bool free_cpu_copy)
{
    return on_gpu_texture(window_id, texture_id, [&](Window3D& w, Renderer& r, Texture& t) {
        // Mipmaps and compression are set before the load so that they are in place when it runs.
        // A null compression format keeps the texture's current one.
        t.gen_mipmaps(generate_mipmaps);
        if (compression_format)
            t.set_compression_format(compression_format);
        // The answer of 1 means that the window, renderer and texture were found; the load's
        // result does not enter it. A failed load still keeps the CPU pixels, as load_then_free
        // frees only after success.
        load_then_free(w, r, t, unit, explicit_api, free_cpu_copy);
        return true;
    });
}

int qoz_texture_gpu_mem_to_cpu_mem(int window_id, int texture_id)
{
    // Formats that read_back does not cover give 0, and no renderer call is made for them.
    return on_gpu_texture(window_id, texture_id,
                          [](Window3D&, Renderer& r, Texture& t) { return read_back(r, t); });
}

int qoz_texture_renderer_update(int window_id, int texture_id)
{
    return on_gpu_texture(window_id, texture_id, [](Window3D&, Renderer& r, Texture& t) {
        // The update returns nothing that is tested, so 1 means that the call was made.
        t.gpu_memory_update(&r);
        return true;
    });
}

int qoz_texture_renderer_update2d(int window_id, int texture_id, int x, int y, int width,
                                  int height)
{
    return on_gpu_texture(window_id, texture_id, [&](Window3D&, Renderer& r, Texture& t) {
        return update_rectangle(r, t, x, y, width, height);
    });
}

int qoz_texture_renderer_update2d_ptr(void* renderer, void* texture, int x, int y, int width,
                                      int height)
{
    // No window is involved, so each raw pointer is looked up on its own. Both must be live before
    // either is used, and the texture is not checked against the renderer.
    Renderer* live = capi::live_renderer(renderer);
    Texture* found = live_texture_at(texture);
    return answer_of(live && found && update_rectangle(*live, *found, x, y, width, height));
}

int qoz_texture_update_gpu_memory_from_file(int window_id, int texture_id, const char* filename,
                                            int absolute_path)
{
    if (!filename)
        return 0;
    // The path is worked out before the texture is looked up. Only null is refused above; an empty
    // filename resolves to the directory itself and is left to the manager.
    const std::string path = resolved_path(filename, absolute_path);
    return on_gpu_texture(window_id, texture_id, [&](Window3D&, Renderer& r, Texture& t) {
        // The format passed on is fixed to RGB_U8 and does not follow the texture's own format.
        return vyk::TextureMgr::get()->update_gpu_memory_from_file(&r, &t, path.c_str(), false,
                                                                  vyk::PIXEL_FORMAT_RGB_U8);
    });
}

int qoz_texture_update_gpu_memory_from_buffer(int window_id, int texture_id, void* pixels,
                                              unsigned long byte_count)
{
    // A cheap refusal before any lookup. Whether the count is large enough depends on the
    // texture's size and format, so update_from_buffer decides that later.
    if (!pixels || byte_count == 0)
        return 0;
    return on_gpu_texture(window_id, texture_id, [&](Window3D&, Renderer& r, Texture& t) {
        return update_from_buffer(r, t, pixels, byte_count);
    });
}

int qoz::capi::texture_update_gpu_memory_from_lent_bytes(int window_id, int texture_id,
                                                         void* pixels, unsigned long byte_count)
{
    // Kept in a named variable so that the loan lasts through the call below, where
    // update_from_buffer asks whether the block holds the image.
    const LiveBlocks::Lent lent(pixels, byte_count);
    return qoz_texture_update_gpu_memory_from_buffer(window_id, texture_id, pixels, byte_count);
}

int qoz_texture_write_to_file(int window_id, int texture_id, const char* filename,
                              bool read_back_first, bool flip, const char* image_type,
                              const char* codec_options)
{
    Window3D* window = capi::window(window_id);
    Texture* texture = texture_in(window, texture_id);
    if (!texture || !filename)
        return 0;
    // The renderer is needed only for the read-back; without this flag a texture can be written
    // from its CPU pixels even if the window has no renderer.
    if (read_back_first) {
        Renderer* renderer = window->get_renderer();
        if (!renderer)
            return 0;
        // The result is not tested: for a format that read_back does not handle, the file is
        // written from the CPU pixels as they are.
        read_back(*renderer, *texture);
    }
    // Comes after the read-back, so the flipped copy is made from the refreshed pixels.
    if (flip)
        return answer_of(write_flipped(*texture, filename, image_type, codec_options));
    return answer_of(vyk::TextureMgr::get()->write_texture_2d_to_file(texture, filename,
                                                                      image_type, codec_options));
}

// ---- Texels ----

int qoz_texture_set_texel_1d(int window_id, int texture_id, unsigned long x, float* rgba)
{
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.set_texel_1d_v2(x, rgba); });
}

int qoz_texture_get_texel_1d(int window_id, int texture_id, unsigned long x, float* rgba)
{
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.get_texel_1d(x, rgba); });
}

int qoz_texture_set_texel_2d(int window_id, int texture_id, unsigned long x, unsigned long y,
                             float* rgba)
{
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.set_texel_2d_v2(x, y, rgba); });
}

int qoz_texture_set_texel_2d_v2(int window_id, int texture_id, unsigned long offset, float* rgba)
{
    // Takes one ready offset in place of x and y. The version numbers of the two sides differ: the
    // script's v2 is the engine's v3.
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.set_texel_2d_v3(offset, rgba); });
}

int qoz_texture_get_texel_2d(int window_id, int texture_id, unsigned long x, unsigned long y,
                             float* rgba)
{
    // The engine's getters are numbered the other way round from the script's: x and y go to its
    // v2, and the plain offset of qoz_texture_get_texel_2d_v2 goes to its v1.
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.get_texel_2d_v2(x, y, rgba); });
}

int qoz_texture_get_texel_2d_v2(int window_id, int texture_id, unsigned long offset, float* rgba)
{
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.get_texel_2d_v1(offset, rgba); });
}

int qoz_texture_set_texel_2d_array_v1(int window_id, int texture_id, unsigned long x,
                                      unsigned long y, unsigned long layer, float* rgba)
{
    // The script gives the layer last and the engine wants it first. All three are unsigned long,
    // so a wrong order would compile and write to another texel.
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.set_texel_2d_array_v2(layer, x, y, rgba); });
}

int qoz_texture_set_texel_2d_array_v2(int window_id, int texture_id, unsigned long offset,
                                      unsigned long layer, float* rgba)
{
    // The layer moves to the front here too: offset 10 in layer 2 is passed on as 2, 10.
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.set_texel_2d_array_v3(layer, offset, rgba); });
}

int qoz_texture_get_texel_2d_array_v1(int window_id, int texture_id, unsigned long x,
                                      unsigned long y, unsigned long layer, float* rgba)
{
    // The same reordering as in the setter, so that a texel written at x, y, layer is read back
    // from the same place.
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.get_texel_2d_array_v2(layer, x, y, rgba); });
}

int qoz_texture_get_texel_2d_array_v2(int window_id, int texture_id, unsigned long offset,
                                      unsigned long layer, float* rgba)
{
    return on_texel(window_id, texture_id, rgba,
                    [&](Texture& t) { return t.get_texel_2d_array_v1(layer, offset, rgba); });
}

// ---- Flips and sizes ----

int qoz_texture_flip_vertical(int texture_id)
{
    // The script gives no window for the flips, so the id is always looked up in window 0.
    return on_texture(0, texture_id, [](Texture& t) { return t.flip_vertical(true); });
}

int qoz_texture_flip_horizontal(int texture_id)
{
    return on_texture(0, texture_id, [](Texture& t) { return t.flip_horizontal(true); });
}

int qoz_texture_flip_horizontal_ptr(void* texture)
{
    Texture* found = live_texture_at(texture);
    return answer_of(found && found->flip_horizontal(true));
}

int qoz_texture_get_size_ptr(void* texture, int* width, int* height, int* depth)
{
    Texture* found = live_texture_at(texture);
    if (!found)
        return 0;
    // The outputs are written only once the texture is found; on a return of 0 the script's
    // variables keep their old values.
    write_if(width, static_cast<int>(found->get_width()));
    write_if(height, static_cast<int>(found->get_height()));
    write_if(depth, static_cast<int>(found->get_depth()));
    return 1;
}

int qoz_texture_get_size(int texture_id, int* width, int* height, int* depth)
{
    Texture* texture = texture_in(capi::window(0), texture_id);
    // Looks in window 0 only, then hands the found texture to the pointer version, so both calls
    // convert the sizes and treat null outputs alike.
    return texture ? qoz_texture_get_size_ptr(texture, width, height, depth) : 0;
}

int qoz_texture_get_gpu_memory_size(int window_id, int texture_id, unsigned long* size,
                                    unsigned long* compressed_size)
{
    // Either pointer may be null, so a script can ask for one size alone; with both null the call
    // merely tells whether the texture exists.
    return on_texture(window_id, texture_id, [&](Texture& t) {
        write_if(size, static_cast<unsigned long>(t.get_gpu_memory_size()));
        write_if(compressed_size, static_cast<unsigned long>(t.get_gpu_memory_size_compressed()));
        return true;
    });
}

// ---- Sharing, sampler, pixel operations ----

int qoz_texture_share_texture_data(int window_id, int texture_id, int shared_texture_id)
{
    // The data let go of may have to leave the GPU.
    Window3D* window = capi::window(window_id);
    Renderer* renderer = window ? window->get_renderer() : nullptr;
    // The renderer is tested before the textures are looked up, and on_two_textures then finds the
    // window again by its id. The first texture takes over the data of the second.
    return renderer ? on_two_textures(window_id, texture_id, shared_texture_id,
                                      [renderer](Texture& t, Texture& shared) {
                                          return t.share_texture_data(renderer, &shared);
                                      })
                    : 0;
}

int qoz_texture_set_sampler_params(int window_id, int texture_id, int filtering_mode,
                                   int addressing_mode, float anisotropy)
{
    Window3D* window = capi::window(window_id);
    Renderer* renderer = window ? window->get_renderer() : nullptr;
    // Unlike the GPU calls above, this one goes through on_texture, so a missing renderer does not
    // stop it and the setters receive null in its place.
    return on_texture(window_id, texture_id, [&](Texture& t) {
        // All three settings are applied on every call, so a script that changes one has to repeat
        // the other two. The mode numbers are cast without a range check.
        t.set_filtering_mode(renderer, static_cast<vyk::SAMPLER_FILTERING_MODE>(filtering_mode));
        t.set_addressing_mode(renderer,
                              static_cast<vyk::SAMPLER_ADDRESSING_MODE>(addressing_mode));
        t.set_anisotropy(renderer, anisotropy);
        return true;
    });
}

int qoz_texture_fill_with_noise(int window_id, int texture_id, unsigned long dot_count,
                                float* background_rgba, float* dot_rgba, unsigned int seed)
{
    // Without colours from the script the background is opaque white and the dots are black with
    // an alpha of 0.
    const vyk::vec4 background = colour_or(background_rgba, vyk::vec4(1.0f, 1.0f, 1.0f, 1.0f));
    const vyk::vec4 dot = colour_or(dot_rgba, vyk::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    return on_texture(window_id, texture_id, [&](Texture& t) {
        return t.fill_with_noise(dot_count, background, dot, seed);
    });
}

int qoz_texture_inject_opacity_map(int window_id, int texture_id, int opacity_texture_id)
{
    return on_two_textures(window_id, texture_id, opacity_texture_id,
                           [](Texture& t, Texture& opacity) {
                               // The first texture is the one changed: its alpha channel takes the
                               // opacity map, and the second texture supplies it.
                               return t.inject_opacity_map_to_alpha_channel(&opacity);
                           });
}

int qoz_texture_update_alpha_channel_smooth(int window_id, int texture_id, float threshold)
{
    return on_texture(window_id, texture_id,
                      [=](Texture& t) { return t.update_alpha_channel_smooth(threshold); });
}

int qoz_texture_update_alpha_channel_binary(int window_id, int texture_id, float* key_rgba,
                                            float tolerance)
{
    if (!key_rgba)
        return 0;
    // The key has no default, unlike the noise colours, so null is refused above. Four floats are
    // read here, before the texture is looked up.
    const vyk::vec4 key(key_rgba[0], key_rgba[1], key_rgba[2], key_rgba[3]);
    return on_texture(window_id, texture_id,
                      [&](Texture& t) { return t.update_alpha_channel_binary(key, tolerance); });
}

int qoz_texture_copy_sub_texture(int window_id, int texture_id, int second_texture_id, int x,
                                 int y, int width, int height)
{
    Window3D* window = capi::window(window_id);
    Renderer* renderer = window ? window->get_renderer() : nullptr;
    return renderer ? on_two_textures(window_id, texture_id, second_texture_id,
                                      [&](Texture& t, Texture& second) {
                                          // The same renderer call as in
                                          // qoz_texture_create_from_sub_texture, source first and
                                          // destination second, so the rectangle is read from the
                                          // first texture and stored in the second.
                                          return renderer->texture_2d_read_sub_pixmap(
                                              t.get_data_ptr(), second.get_data_ptr(), x, y,
                                              width, height);
                                      })
                    : 0;
}
