// The process-wide manager of textures, which also keeps the image codecs that textures are
// read and written through: it turns image files, memory blocks, raw pixels and TrueType
// fonts into textures, saves textures and takes screenshots of the renderer's colour buffer.
#pragma once

#include <cstdint>

#include "core/foundation/pixel_format.h"
#include "core/foundation/resource_mgr.h"
#include "core/gpu/cubemap_face.h"

namespace vyk {

class GpuRenderTarget;
class ImageCodec;
class Texture;

// Every load, save and screenshot tries the codec of the current name first and, when that
// fails, the codec of the fallback name ("stb" both, at first). Codecs are found by plug-in
// name, and an image remembers the codec that decoded it by plug-in id, so that the same codec
// frees it. Nothing here logs: failures are false or null. The codec registry, the current
// name and the screenshot image are guarded; textures are not (Texture).
class TextureMgr : public ResourceMgr {
public:
    static TextureMgr* get();
    ~TextureMgr() override;

    bool start(Renderer* renderer) override;
    // Frees the CPU images of the renderer's textures and releases them, and gives back every
    // codec registered so far; the current codec name is the default again.
    bool stop(Renderer* renderer) override;

    // ---- Codec registry: each entry holds one plug-in reference ----
    // The same codec may be registered twice.
    bool register_image_codec_plugin(ImageCodec* codec);
    // Removes the first entry of the codec; false when it is not registered.
    bool unregister_image_codec_plugin(ImageCodec* codec);
    bool unregister_all_image_codec_plugins();
    // Registers every listed image-codec plug-in, in list order; a codec registered earlier
    // is registered again. Answers how many.
    int register_all_image_codec_plugins();
    // Any name, registered or not; null changes nothing.
    void set_current_image_codec_name(const char* name);
    // Stays valid for the life of the process.
    const char* get_current_image_codec_name();

    // ---- Creation: each new texture is listed here ----
    Texture* create_texture();
    Texture* create_texture_1d(unsigned long width, PIXEL_FORMAT format, bool allocate);
    Texture* create_texture_2d(unsigned long width, unsigned long height, PIXEL_FORMAT format,
                               bool allocate);
    Texture* create_texture_2d_array(unsigned long width, unsigned long height,
                                     unsigned long num_layers, PIXEL_FORMAT format,
                                     bool allocate);
    Texture* create_texture_2d_rectangle(unsigned long width, unsigned long height,
                                         PIXEL_FORMAT format, bool allocate);
    Texture* create_texture_cube(unsigned long size, PIXEL_FORMAT format, bool allocate);
    // A null target gives an empty texture.
    Texture* create_color_texture_from_render_target(GpuRenderTarget* target,
                                                     unsigned long index);
    Texture* create_depth_texture_from_render_target(GpuRenderTarget* target);
    bool add_texture(Texture* texture);

    // ---- Release ----
    // Frees the CPU pixels of the layers, or else of the image, through the codec that
    // decoded them; size, type and GPU copy stay.
    bool free_image_resource(Texture* texture);
    // Frees the CPU pixels first when nothing else holds the texture or its data.
    int32_t release_texture(Renderer* renderer, Texture* texture, Thread* thread);
    bool release_all_textures(Renderer* renderer, Thread* thread);

    // ---- 2D textures from image files and memory; the flag goes to the codec ----
    bool load_texture_2d_from_file(Texture* texture, const char* filename, bool flag,
                                   PIXEL_FORMAT format);
    bool load_image_from_file(Texture* texture, const char* filename, bool flag,
                              PIXEL_FORMAT format);
    // The texture keeps its image when the codec refuses the file.
    bool _load_image_from_file(const char* codec_name, Texture* texture, const char* filename,
                               bool flag, PIXEL_FORMAT format);
    Texture* create_texture_2d_from_file(const char* filename, bool flag, PIXEL_FORMAT format);
    bool load_texture_2d_from_memory(Texture* texture, unsigned char* data, unsigned long length,
                                     bool flag, PIXEL_FORMAT format);
    bool _load_texture_2d_from_memory(const char* codec_name, Texture* texture,
                                      unsigned char* data, unsigned long length, bool flag,
                                      PIXEL_FORMAT format);
    Texture* create_texture_2d_from_memory(unsigned char* data, unsigned long length, bool flag,
                                           PIXEL_FORMAT format);
    bool update_gpu_memory_from_file(Renderer* renderer, Texture* texture, const char* filename,
                                     bool flag, PIXEL_FORMAT format);
    // Sends a file's pixels to the texture's GPU copy, converted to the texture's format; a
    // file of another size is refused. The CPU image keeps its pixels.
    bool _update_gpu_memory_from_file(const char* codec_name, Renderer* renderer,
                                      Texture* texture, const char* filename, bool flag,
                                      PIXEL_FORMAT format);
    // No codec: width × height pixels of the format, copied. Not listed here.
    bool load_texture_2d_from_raw_memory(Texture* texture, unsigned char* data,
                                         unsigned long width, unsigned long height,
                                         PIXEL_FORMAT format);
    Texture* create_texture_2d_from_raw_memory(unsigned char* data, unsigned long width,
                                               unsigned long height, PIXEL_FORMAT format);

    // ---- 2D-array layers ----
    bool load_texture_2d_array_layer_from_file(Texture* texture, unsigned long layer,
                                               const char* filename, bool flag);
    // The file must have the layer's size; its pixels take the layer's format.
    bool _load_2d_array_layer_from_file(const char* codec_name, Texture* texture,
                                        unsigned long layer, const char* filename, bool flag);
    bool load_texture_2d_array_layer_from_raw_memory(Texture* texture, unsigned long layer,
                                                     unsigned char* src);

    // ---- Cube maps: faces always arrive as RGB 8-bit; not listed here ----
    bool load_cubemap_face_from_file(Texture* texture, CUBEMAP_FACE face, const char* filename,
                                     bool flag);
    bool _load_cubemap_face_from_file(const char* codec_name, Texture* texture,
                                      CUBEMAP_FACE face, const char* filename, bool flag);
    // Faces in CUBEMAP_FACE order; stops at the first face that fails, keeping those before.
    bool load_texture_cube_from_files(Texture* texture, const char** filenames, bool flag);
    bool load_texture_cube_from_files(Texture* texture, const char* posx, const char* negx,
                                      const char* posy, const char* negy, const char* posz,
                                      const char* negz, bool flag);
    Texture* create_texture_cube_from_files(const char** filenames, bool flag);
    bool load_cubemap_face_from_memory(Texture* texture, CUBEMAP_FACE face, unsigned char* data,
                                       unsigned long length, bool flag);
    bool _load_cubemap_face_from_memory(const char* codec_name, Texture* texture,
                                        CUBEMAP_FACE face, unsigned char* data,
                                        unsigned long length, bool flag);
    bool load_texture_cube_from_memory(Texture* texture, unsigned char** datas,
                                       unsigned long* lengths, bool flag);
    Texture* create_texture_cube_from_memory(unsigned char** datas, unsigned long* lengths,
                                             bool flag);

    // ---- TrueType text texture: characters 0 to 254 baked into one 8-bit channel ----
    bool load_texture_2d_from_truetype_file(Texture* texture, const char* filename,
                                            float pixel_height, int width, int height);
    Texture* create_texture_from_truetype_file(const char* filename, float pixel_height,
                                               int width, int height);

    // ---- Saving and screenshots ----
    // 2D textures only. Every picture is written through utils::replace_file
    // (core/base/replace_file.h): a name held by anything but a regular file is refused with a
    // logged error.
    bool write_texture_2d_to_file(Texture* texture, const char* filename, const char* file_type,
                                  const char* options);
    bool _write_texture_2d_to_file(const char* codec_name, Texture* texture,
                                   const char* filename, const char* file_type,
                                   const char* options);
    // The colour buffer's bytes in the renderer's order, tagged BGRA 8-bit (kept: codecs have
    // always been handed screenshots with that tag). The buffer is kept from one screenshot to
    // the next of the same size. The picture is written beside its name and renamed over it:
    // the name holds the last whole picture at any moment.
    bool do_screenshot(Renderer* renderer, const char* filename, bool flip_vertically,
                       const char* file_type, const char* options);
    bool do_screenshot_v2(Renderer* renderer, const char* filename, int x, int y, int width,
                          int height, bool flip_vertically, const char* file_type,
                          const char* options);

private:
    TextureMgr();
    struct Data;
    Data* d;

    template <class Load>
    Texture* create_and_load(Load load);
    template <class Fill>
    bool screenshot(int width, int height, Fill fill, bool flip_vertically, const char* filename,
                    const char* file_type, const char* options);
    bool save_with_codec(const char* codec_name, Texture* texture, const char* filename,
                         const char* file_type, const char* options);
};

}  // namespace vyk
