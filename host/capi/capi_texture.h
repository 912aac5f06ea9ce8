// The script API's texture binds: textures on the texture units of a window's renderer before a
// draw, as images for programs that load and store, bindless residency, unit resets and the
// textures of render targets. They run on the render thread of the window, whose GL context is
// current, and log nothing.
//
// The id forms take the window id first (0: the current window) and answer 0 without the window.
// A texture or render-target id that names nothing still acts on the unit: the unit is cleared,
// so that no texture of an earlier bind stays on it. The `_ptr` forms take a renderer pointer,
// 0 unless it is the renderer of a live window, and a texture pointer, treated like an id that
// names nothing unless it is a live texture (null included).
#pragma once

#include "host/base/export.h"

extern "C" {

// ---- Plain binds ----
// The renderer's answer: 0 for a unit the renderer does not have (a negative one included) and
// for a texture that is not on the GPU yet. Pixels changed on the CPU side since the last
// transfer follow a bind that took.
QOZ_API int QOZ_C_Texture_Activate(int window_id, int texture_id, int unit);
QOZ_API int QOZ_C_Texture_Activate_ptr(void* renderer, void* texture, int unit);
// Leaves the unit empty whether or not the texture is found.
QOZ_API int QOZ_C_Texture_Deactivate(int window_id, int texture_id, int unit);
QOZ_API int QOZ_C_Texture_Deactivate_ptr(void* renderer, void* texture, int unit);

// ---- Image binds ----
// Access from a text: one beginning with "GL_WRITE_O" is write only, else one beginning with
// "GL_READ_O" read only; any other text, the empty one and null read and write. The `_ptr`
// forms take the code itself: 1 write only, 2 read only, anything else read and write.
QOZ_API int qoz_texture_image_bind(int window_id, int texture_id, unsigned long unit,
                                   const char* access);
QOZ_API int qoz_texture_image_bind_ptr(void* renderer, void* texture, unsigned long unit,
                                       int access);
// Clears the image unit; the access reaches the renderer only when the texture is not found.
QOZ_API int qoz_texture_image_unbind(int window_id, int texture_id, unsigned long unit,
                                     const char* access);
QOZ_API int qoz_texture_image_unbind_ptr(void* renderer, void* texture, unsigned long unit,
                                         int access);

// ---- Bindless residency, unit resets, explicit-API root ----
// Non-zero `resident` makes the texture's bindless handle resident, 0 non-resident; the
// renderer's answer. 0 for an id that names no texture.
QOZ_API int qoz_texture_bindless_make_resident(int window_id, int texture_id, int resident);
// Empties every target of the unit and clears its image binding and texturing states; 0 for a
// unit the renderer does not have.
QOZ_API int QOZ_C_Texture_ResetTextureUnit(int window_id, unsigned long unit);
QOZ_API int QOZ_C_Texture_ResetTextureUnit_ptr(void* renderer, unsigned long unit);
// Only explicit-API renderers have a texture root; the OpenGL renderer answers 1.
QOZ_API int qoz_texture_d3d12_bind_root(int window_id);

// ---- Render-target textures ----
// A render-target id that names none of the window renderer's targets (0 included: the script
// libraries unbind that way) resets the unit and answers 0. A found target answers 1: the
// renderer's binds of a target's textures give no answer, and a colour index of 8 or more
// binds nothing. The rectangle bind answers the renderer's answer.
QOZ_API int QOZ_C_Texture_Activate_RT_Color(int window_id, int render_target_id,
                                            unsigned long color_index, int unit);
QOZ_API int QOZ_C_Texture_Activate_RT_Depth(int window_id, int render_target_id, int unit);
QOZ_API int qoz_texture_bind_rt_color_cubemap(int window_id, int render_target_id, int unit);
QOZ_API int qoz_texture_bind_rt_depth_cubemap(int window_id, int render_target_id, int unit);
// Colour attachment 0 as a rectangle texture.
QOZ_API int QOZ_C_Texture_Activate_Rect_RT_Color(int window_id, int render_target_id, int unit);


// ---- Creation and loading ----
// Creators file a new texture node in the scene and the window (0: the current window), fill
// its texture, send it to the GPU on unit 0 and write its id through the pointer when it is not
// null; that upload's result is not tested. They answer 0, with nothing made, for a null or empty
// file name, without a core or without the window. A texture that cannot be filled logs why and
// is taken out again: 0, and the caller's id keeps its value. Pixel formats are the engine's
// codes, passed on unchanged. A relative name is read from the scene directory where a function
// resolves names; the `_v3`, TrueType and layer loaders take names as they are.

// The flags after the pixel format: name read as it is; mipmaps; GPU compression; S3TC
// compression; the CPU copy freed after the upload. The texture is named after the name passed,
// its file name is the path read.
QOZ_API int qoz_texture_create_from_file(int window_id, int* texture_id, const char* filename,
                                         int pixel_format, bool absolute_path, bool gen_mipmaps,
                                         bool gpu_compression, bool s3tc_compression,
                                         bool free_cpu_copy);
// Resolves the name, then answers as `_v3` with an upload.
QOZ_API int qoz_texture_create_from_file_v2(int window_id, int* texture_id, const char* filename,
                                            int pixel_format, bool absolute_path,
                                            bool gen_mipmaps, const char* compression_format,
                                            bool free_cpu_copy);
// A null compression format leaves it unchanged, an empty one clears it, any other is stored
// (its first 31 characters) and turns GPU compression on. Without the upload the CPU copy
// stays whatever `free_cpu_copy` says. The two arguments before the mipmap flag have no effect.
QOZ_API int qoz_texture_create_from_file_v3(int window_id, int* texture_id, const char* filename,
                                            bool upload, int pixel_format, unsigned long unused,
                                            bool unused_flag, bool gen_mipmaps,
                                            const char* compression_format, bool free_cpu_copy);
// An encoded image file held by the caller; a null buffer or a count of 0 fails the load. The
// texture has no name or file name of its own.
QOZ_API int qoz_texture_create_from_memory(int window_id, int* texture_id, unsigned char* data,
                                           unsigned long size, int pixel_format, bool gen_mipmaps,
                                           bool gpu_compression, bool s3tc_compression,
                                           bool free_cpu_copy);
// Six names, faces +X, -X, +Y, -Y, +Z, -Z; a null array and a null or empty name answer 0 with
// nothing made. The faces are loaded as they are and then converted to the pixel format; the
// CPU copy stays.
QOZ_API int qoz_texture_cube_create_from_file(int window_id, int* texture_id,
                                              const char** filenames, int pixel_format,
                                              bool absolute_path, bool gen_mipmaps);
// Characters 0 to 254 baked at that pixel height into a width × height 8-bit one-channel
// texture; the CPU copy is always freed.
QOZ_API int qoz_texture_create_from_truetype_file(int window_id, int* texture_id,
                                                  const char* filename, float pixel_height,
                                                  int width, int height);

// Empty textures, listed with the texture manager. A size whose bytes would not fit in 64 bits
// fails the creation, as does a format without pixel storage (8 to 10 among them) for the 2D,
// 1D and array textures. The array is not uploaded: its layers are filled and sent later. The
// cube map's faces get no CPU pixels and so take any format.
QOZ_API int qoz_texture_create_2d(int window_id, int* texture_id, unsigned long width,
                                  unsigned long height, int pixel_format, bool gen_mipmaps);
QOZ_API int qoz_texture_create_2d_array(int window_id, int* texture_id, unsigned long width,
                                        unsigned long height, unsigned long num_layers,
                                        int pixel_format);
QOZ_API int qoz_texture_create_1d(int window_id, int* texture_id, unsigned long width,
                                  int pixel_format);
QOZ_API int qoz_texture_create_cubemap(int window_id, int* texture_id, unsigned long size,
                                       int pixel_format, bool gen_mipmaps);

// The texture uses the GL texture of a render target's colour attachment; 0 with nothing made
// for an id that names none of the window renderer's targets. Neither uploaded nor marked
// compiled.
QOZ_API int qoz_texture_create_2d_from_rt(int window_id, int* texture_id, int render_target_id,
                                          unsigned long color_index);
// The source's rectangle (x, y from its first row and column) read back from the GPU into the
// new texture's CPU pixels, in the source's format (8-bit RGB, BGR, RGBA and BGRA only); the
// source is left as it is, and the new texture is not uploaded. A source id that names no texture,
// a window without renderer, and a rectangle that is empty or not inside the source answer 0
// with nothing made. Kept: the id is written as soon as the node exists, and a read that fails
// answers 0 but leaves the node to the scene's clean-up.
QOZ_API int qoz_texture_create_from_sub_texture(int window_id, int source_texture_id,
                                                int* texture_id, int x, int y, int width,
                                                int height);

// Loads the file into one layer of a 2D-array texture, naming the texture after the file; 0 and
// a message when the file does not fit the layer. The texture stays either way; nothing is
// uploaded.
QOZ_API int qoz_texture_load_texture_2d_array_layer_from_file(int window_id, int texture_id,
                                                              unsigned long layer,
                                                              const char* filename);
// The codec tried first by every later load of every window; the window id is not used.
QOZ_API int qoz_texture_set_current_image_codec_name(int window_id, const char* name);
// Null: 0, nothing changed; empty: the format cleared; else stored (its first 31 characters)
// with GPU compression on, for the texture's next upload.
QOZ_API int qoz_texture_set_compression_format(int window_id, int texture_id, const char* name);
// ---- Texture data, sampler and GPU memory ----
// A texture keeps a CPU copy and a GPU copy. The texel setters, flips, noise and alpha
// operations change only the CPU copy and mark it changed: the next bind, or
// qoz_texture_renderer_update, sends it. The GPU-side updates below write only the GPU copy.
// Functions that reach the GPU answer 0 while the window has no renderer. Texel values are four
// floats: the setters of 8-bit formats take 0 to 255 per channel and the getters answer 0 to 1;
// float formats take and answer them unchanged. A null value pointer is refused.

// The upload frees the CPU copy, when asked, only once the GPU took the pixels: a failed upload
// keeps them.
QOZ_API int qoz_texture_upload_to_gpu_memory(int window_id, int texture_id, unsigned long unit,
                                             bool explicit_api, bool free_cpu_copy);
QOZ_API int qoz_texture_unload_from_gpu_memory(int window_id, int texture_id);
// A null compression format leaves the texture's, an empty one clears it. Answers 1 whether or
// not the upload took (kept, scripts may rely on it); the CPU copy is freed only when it took.
QOZ_API int qoz_texture_upload_texture_2d_array(int window_id, int texture_id,
                                                unsigned long unit, bool explicit_api,
                                                bool generate_mipmaps,
                                                const char* compression_format,
                                                bool free_cpu_copy);
// Reads the GPU pixels of an 8-bit RGB, BGR, RGBA or BGRA 2D texture back into its CPU copy;
// 0 for every other format.
QOZ_API int qoz_texture_gpu_mem_to_cpu_mem(int window_id, int texture_id);
// Sends the whole CPU copy now; 1 once the texture is found.
QOZ_API int qoz_texture_renderer_update(int window_id, int texture_id);
// Sends one rectangle of the CPU copy; 1 once the texture is found.
QOZ_API int qoz_texture_renderer_update2d(int window_id, int texture_id, int x, int y, int width,
                                          int height);
QOZ_API int qoz_texture_renderer_update2d_ptr(void* renderer, void* texture, int x, int y,
                                              int width, int height);
// Decodes the image as 8-bit RGB, gives the texture that format and replaces the GPU copy from
// (0, 0); the image must have the texture's size. Without absolute_path (non-zero) the name is
// read in the scene's directory.
QOZ_API int qoz_texture_update_gpu_memory_from_file(int window_id, int texture_id,
                                                    const char* filename, int absolute_path);
// Replaces the whole GPU copy with width x height pixels of the texture's format from the
// buffer; a buffer of fewer bytes than that is refused before anything is read.
QOZ_API int qoz_texture_update_gpu_memory_from_buffer(int window_id, int texture_id,
                                                      void* pixels, unsigned long byte_count);
// Writes a 2D texture through the current image codec, then the fallback one; the file name is
// used as given. read_back first refreshes the CPU copy from the GPU. flip writes the pixels
// upside down from a copy: the texture's own CPU copy is left as it was.
QOZ_API int qoz_texture_write_to_file(int window_id, int texture_id, const char* filename,
                                      bool read_back, bool flip, const char* image_type,
                                      const char* codec_options);

// Texels. An (x, y) position is the offset y x width + x and only the offset is bounded: an x
// past the width reaches into the next row. The layer of a 2D array comes after the position.
// Each answers the engine's answer: 0 for a position or layer out of range, or no CPU pixels.
QOZ_API int qoz_texture_set_texel_1d(int window_id, int texture_id, unsigned long x,
                                     float* rgba);
QOZ_API int qoz_texture_get_texel_1d(int window_id, int texture_id, unsigned long x,
                                     float* rgba);
QOZ_API int qoz_texture_set_texel_2d(int window_id, int texture_id, unsigned long x,
                                     unsigned long y, float* rgba);
QOZ_API int qoz_texture_set_texel_2d_v2(int window_id, int texture_id, unsigned long offset,
                                        float* rgba);
QOZ_API int qoz_texture_get_texel_2d(int window_id, int texture_id, unsigned long x,
                                     unsigned long y, float* rgba);
QOZ_API int qoz_texture_get_texel_2d_v2(int window_id, int texture_id, unsigned long offset,
                                        float* rgba);
QOZ_API int qoz_texture_set_texel_2d_array_v1(int window_id, int texture_id, unsigned long x,
                                              unsigned long y, unsigned long layer, float* rgba);
QOZ_API int qoz_texture_set_texel_2d_array_v2(int window_id, int texture_id,
                                              unsigned long offset, unsigned long layer,
                                              float* rgba);
QOZ_API int qoz_texture_get_texel_2d_array_v1(int window_id, int texture_id, unsigned long x,
                                              unsigned long y, unsigned long layer, float* rgba);
QOZ_API int qoz_texture_get_texel_2d_array_v2(int window_id, int texture_id,
                                              unsigned long offset, unsigned long layer,
                                              float* rgba);

// Flips and sizes, in the current window. A flip marks the CPU copy changed.
QOZ_API int qoz_texture_flip_vertical(int texture_id);
QOZ_API int qoz_texture_flip_horizontal(int texture_id);
QOZ_API int qoz_texture_flip_horizontal_ptr(void* texture);
// Null out-pointers are skipped.
QOZ_API int qoz_texture_get_size(int texture_id, int* width, int* height, int* depth);
QOZ_API int qoz_texture_get_size_ptr(void* texture, int* width, int* height, int* depth);
// Bytes on the GPU, and compressed bytes; null out-pointers are skipped.
QOZ_API int qoz_texture_get_gpu_memory_size(int window_id, int texture_id, unsigned long* size,
                                            unsigned long* compressed_size);

// The first texture lets go of its data and shows the second's from then on.
QOZ_API int qoz_texture_share_texture_data(int window_id, int texture_id, int shared_texture_id);
// Filtering 1 nearest, 2 bilinear, 3 trilinear (others bilinear); addressing 1 repeat, 2 clamp
// to edge, 3 mirrored repeat, 4 clamp to border (others clamp to edge). Stored, and applied at
// once to the texture bound now; 1 once the texture is found.
QOZ_API int qoz_texture_set_sampler_params(int window_id, int texture_id, int filtering_mode,
                                           int addressing_mode, float anisotropy);
// Fills with the background, then puts min(count, width x height) dots at random pixels, the
// same ones for the same seed. A null background is white, a null dot colour transparent
// black. The engine's answer: 0 for a format it cannot fill.
QOZ_API int qoz_texture_fill_with_noise(int window_id, int texture_id, unsigned long dot_count,
                                        float* background_rgba, float* dot_rgba,
                                        unsigned int seed);
// Each pixel's alpha takes the red of the opacity texture's pixel (same size needed).
QOZ_API int qoz_texture_inject_opacity_map(int window_id, int texture_id,
                                           int opacity_texture_id);
// A pixel whose mean of red, green and blue lies below the threshold takes that mean as alpha;
// the others are opaque.
QOZ_API int qoz_texture_update_alpha_channel_smooth(int window_id, int texture_id,
                                                    float threshold);
// A pixel within the tolerance of the key colour on red, green and blue becomes transparent,
// the others opaque. A null key colour is refused.
QOZ_API int qoz_texture_update_alpha_channel_binary(int window_id, int texture_id,
                                                    float* key_rgba, float tolerance);
// Reads the rectangle of the first texture's GPU copy into the second texture's CPU copy, which
// is made width x height in the first's format when it is not; 8-bit RGB(A) and BGR(A) only.
QOZ_API int qoz_texture_copy_sub_texture(int window_id, int texture_id, int second_texture_id,
                                         int x, int y, int width, int height);
// ---- Textures from data libraries and the height-map plug-in ----
// A 2D texture from the image file a data library carries under the resource name
// (capi_datalib.h), decoded as RGB 8-bit and then converted to the pixel format, so an alpha
// channel of the file does not survive; sent to the GPU on unit 0, the CPU copy kept. The cube
// form takes six resource names, faces +X, -X, +Y, -Y, +Z, -Z, and asks for them in that order.
// 0 with no message and no node for a null name (or array), a missing library, window or
// resource (the cube stops at the first face missing); an image that does not decode is
// logged, the cube's message naming its +X resource, and leaves no node. The id out-pointer
// comes after the names and is written only on 1.
QOZ_API int qoz_texture_create_from_dynlib(int window_id, const char* library_filename,
                                           bool absolute_path, const char* resource,
                                           int* texture_id, int pixel_format);
QOZ_API int qoz_texture_cube_create_from_dynlib(int window_id, const char* library_filename,
                                                bool absolute_path, const char** resources,
                                                int* texture_id, int pixel_format);
// New textures the height-map plug-in paints, the numbers and arrays passed to it unchanged;
// sent to the GPU without mipmaps. 0 without a message or node while no such plug-in is
// loaded; a plug-in that answers failure is logged and leaves none of the new nodes behind.
// A count (of positions and colours) past HEMAN_MAX_COUNT is refused with one log line before
// the plug-in is asked. The ids are written only on 1, each where its pointer is not null.
QOZ_API int qoz_texture_heman_generate_color_gradient(int window_id, int* texture_id, int width,
                                                      int num_colors, int* positions,
                                                      unsigned char* colors);
QOZ_API int qoz_texture_heman_generate_island_map(int window_id, int* first_id, int* second_id,
                                                  int* third_id, int width, int height,
                                                  int seed, int count, int* values,
                                                  unsigned char* bytes);
QOZ_API int qoz_texture_heman_generate_planet_map(int window_id, int* first_id, int* second_id,
                                                  int* third_id, int width, int height,
                                                  int seed, int count, int* values,
                                                  unsigned char* bytes);

}  // extern "C"

namespace qoz {
namespace capi {

// The most positions and colours a height-map function passes on: they place colours along the
// plug-in's pictures, and no texture a GL makes has this many texels in a row. A larger count
// could only take memory, in the script library that fills the arrays.
constexpr unsigned long HEMAN_MAX_COUNT = 65536;

}  // namespace capi
}  // namespace qoz
