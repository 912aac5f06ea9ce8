/*
 * Fills textures from image files and memory, raw pixels and TrueType fonts, and saves textures
 * and screenshots, with registered image codecs to decode and encode. A codec load asks the
 * current codec by name, then the fallback; the decoded image is copied into the texture, and lent
 * pixels that it did not take go back to the codec. Creators list each new texture with the
 * resource manager, and a failed create-and-load releases it again. One lock guards the codec list
 * and the chosen names, while a codec at work is kept alive by a reference. Textures must be
 * released before the codecs that lent their pixels.
 */
#include "core/gpu/texture_mgr.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "core/base/replace_file.h"
#include "core/base/thread_lock.h"
#include "core/foundation/plugin_mgr.h"
#include "core/foundation/renderer.h"
#include "core/foundation/renderer_plugin_id.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/truetype_file.h"
#include "core/plugin_api/image_codec.h"

namespace vyk {

namespace {

// Codec names are compared on at most 127 characters.
bool has_name(ImageCodec* codec, const char* name)
{
    return std::strncmp(codec->get_name(), name, 127) == 0;
}

// Gives back one plug-in reference when a hold ends, so a hold may only be built around a codec
// whose count was raised for it just before.
struct ReleasePlugin {
    void operator()(ImageCodec* codec) const { codec->release(); }
};
// A codec held for one operation: another thread may unregister it meanwhile.
using CodecHold = std::unique_ptr<ImageCodec, ReleasePlugin>;

bool is_float_format(PIXEL_FORMAT format)
{
    // This relies on the float codes standing side by side in PIXEL_FORMAT, from RGB_F32 to R_F16.
    // The 16-bit float formats belong here because the CPU image keeps their pixels as floats too.
    return format >= PIXEL_FORMAT_RGB_F32 && format <= PIXEL_FORMAT_R_F16;
}

void* pixels_of(Image& image)
{
    // An image has one getter for bytes and one for floats, and its format tells which buffer is
    // in use. Copies and uploads go through this choice so that they touch the buffer sized for
    // the format.
    if (is_float_format(image.format))
        return image.get_f32_ptr();
    return image.get_u8_ptr();
}

void set_texture_type(Texture* texture, TEXTURE_TYPE type)
{
    if (TextureData* data = texture->get_data_ptr())
        data->type = type;
}

// A decoded image goes into place by copy; codec pixels that the copy did not take over go
// back to the codec that lent them.
void give_back_untaken(Image& decoded, const Image& placed, ImageCodec* codec)
{
    // Equal pointers mean that the placed image now uses the codec's buffer, so giving it back
    // here would leave the texture with freed pixels; free_image_resource returns it later. A
    // refused load leaves the pointers different, and the buffer goes back at once.
    unsigned char* lent = decoded.get_codec_u8_ptr();
    if (lent && placed.get_codec_u8_ptr() != lent)
        codec->free_image_resources(&decoded);
}

// A decoded image becomes the texture's 2D pixels in `format` and the texture is listed;
// answers whether the texture took the image, which it does not when the image would take more
// in `format` than a texture may (a creator's refusal, logged once).
bool place_2d(TextureMgr& mgr, Texture* texture, Image& decoded, ImageCodec* codec,
              PIXEL_FORMAT format)
{
    const bool loaded = texture->load_from_image(&decoded);
    give_back_untaken(decoded, *texture->get_image_ptr(), codec);
    // The size in the new format is asked only after a successful load, since a refused load has
    // already logged its line. For example, 8192 × 8192 texels of 4 bytes take 341 MiB with
    // mipmaps and load, but in a 16-byte float format they would take 1365 MiB, past the 512 MiB
    // limit: the texture then keeps the decoded format and the answer is false.
    const bool fits = !loaded || texture->pixel_format_fits(format);
    if (fits)
        texture->update_pixel_format(format);
    mgr.add_texture(texture);
    return loaded && fits;
}

bool place_cube_face(Texture* texture, CUBEMAP_FACE face, Image& decoded, ImageCodec* codec)
{
    // The face is filled before the comparison below it, which reads the face's codec pointer to
    // learn whether the buffer was taken over. The caller has already checked that this face
    // exists.
    texture->load_cubemap_face_image(face, &decoded);
    give_back_untaken(decoded, *texture->get_cubemap_image_ptr(face), codec);
    return true;
}

}  // namespace

// ---- Private state ----

struct TextureMgr::Data {
    ThreadLock registry_lock;
    std::vector<ImageCodec*> image_codecs;  // each entry holds one plug-in reference
    // Every name ever made current, never removed, so that a name handed out stays valid
    // while another thread changes the current one.
    std::set<std::string> names{"stb"};
    // Both pointers are set while the set holds nothing but "stb", so the set has to be declared
    // before them. Elements of a std::set stay where they are when others are added, which keeps
    // the pointers valid through later insertions.
    const std::string* current_name = &*names.begin();
    const std::string* fallback_name = &*names.begin();

    ThreadLock screenshot_lock;
    Image screenshot_image;

    template <class Match>
    CodecHold hold_first(Match match)
    {
        // The reference is taken while the list is locked. Unregistering removes the entry under
        // the same lock before it releases the codec, so a codec found here cannot be destroyed
        // between the match and add_ref.
        ThreadLockGuard guard(registry_lock);
        for (ImageCodec* codec : image_codecs) {
            if (match(codec)) {
                codec->add_ref();
                return CodecHold(codec);
            }
        }
        return nullptr;
    }

    CodecHold hold_codec(const char* name)
    {
        return hold_first([name](ImageCodec* codec) { return has_name(codec, name); });
    }

    CodecHold hold_codec_by_id(int id)
    {
        // Images remember the id of the codec that decoded them, and this finds that codec again
        // when their pixels are to be freed. The answer is null once the codec has been
        // unregistered.
        return hold_first([id](ImageCodec* codec) { return codec->getid() == id; });
    }

    std::vector<CodecHold> hold_all_codecs(const std::string& name)
    {
        // Several codecs may be registered under one name. Holding them all first lets the caller
        // try them in registration order without keeping the registry locked while a file is
        // encoded.
        std::vector<CodecHold> held;
        ThreadLockGuard guard(registry_lock);
        for (ImageCodec* codec : image_codecs) {
            if (has_name(codec, name.c_str())) {
                codec->add_ref();
                held.emplace_back(codec);
            }
        }
        return held;
    }

    // The named codec decodes into `image` and is recorded in it; null when there is no such
    // codec or it refuses.
    template <class Decode>
    CodecHold decode_with(const char* codec_name, Image* image, Decode decode)
    {
        if (!codec_name)
            return nullptr;
        CodecHold codec = hold_codec(codec_name);
        // On a refusal the hold ends here and its reference goes back. A caller that gets a codec
        // keeps the hold until the lent pixels have been placed or returned, since returning them
        // needs the codec alive.
        if (!codec || !decode(codec.get(), image))
            return nullptr;
        // The id is recorded before the image is copied into a texture, because
        // free_image_resource later looks the codec up by the id it finds in the texture's image.
        image->set_codec_id(codec->getid());
        return codec;
    }

    template <class Attempt>
    bool current_then_fallback(Attempt attempt)
    {
        // The names are copied under the lock and the lock is let go before any attempt: attempts
        // look up codecs, which takes the same lock, and decoding can be slow. A change of the
        // current codec during an operation therefore affects the next one only.
        std::string current;
        std::string fallback;
        {
            ThreadLockGuard guard(registry_lock);
            current = *current_name;
            fallback = *fallback_name;
        }
        // One codec is not asked twice: its refusal would only be logged again.
        return attempt(current.c_str()) || (fallback != current && attempt(fallback.c_str()));
    }
};

// ---- Singleton and life cycle ----

TextureMgr* TextureMgr::get()
{
    // Never destroyed: textures may still be released while the process ends.
    static TextureMgr* instance = new TextureMgr;
    return instance;
}

TextureMgr::TextureMgr() : d(new Data) {}

TextureMgr::~TextureMgr()
{
    // Each list entry owns a codec reference, which deleting a vector of plain pointers would not
    // give back.
    unregister_all_image_codec_plugins();
    delete d;
}

bool TextureMgr::start(Renderer* renderer)
{
    ResourceMgr::start(renderer);
    return true;
}

bool TextureMgr::stop(Renderer* renderer)
{
    // The textures go first: freeing their pixels looks up the codec that lent them, and after the
    // codecs are unregistered that lookup would find nothing.
    release_all_textures(renderer, nullptr);
    unregister_all_image_codec_plugins();
    {
        // A later start, in the same process, begins with the default choice as a first does.
        ThreadLockGuard guard(d->registry_lock);
        d->current_name = d->fallback_name;
    }
    ResourceMgr::stop(renderer);
    return true;
}

// ---- Codec registry ----

bool TextureMgr::register_image_codec_plugin(ImageCodec* codec)
{
    if (!codec)
        return false;
    // The reference belongs to the list entry. There is no check for duplicates: a codec
    // registered twice has two entries and two references, and each unregister call removes one of
    // both.
    codec->add_ref();
    ThreadLockGuard guard(d->registry_lock);
    d->image_codecs.push_back(codec);
    return true;
}

// release, not a bare drop: a codec whose library the plug-in manager has unloaded meanwhile
// lives on only through the registry's reference, and must go with it.
bool TextureMgr::unregister_image_codec_plugin(ImageCodec* codec)
{
    if (!codec)
        return false;
    {
        ThreadLockGuard guard(d->registry_lock);
        auto found = std::find(d->image_codecs.begin(), d->image_codecs.end(), codec);
        if (found == d->image_codecs.end())
            return false;
        d->image_codecs.erase(found);
    }
    // The codec is released after the lock is gone, so whatever its last release does holds up no
    // thread that is looking for a codec. Only a codec found in the list gets here, which keeps an
    // unknown one from losing a reference that the registry never took.
    codec->release();
    return true;
}

bool TextureMgr::unregister_all_image_codec_plugins()
{
    std::vector<ImageCodec*> registered;
    {
        ThreadLockGuard guard(d->registry_lock);
        // The swap empties the list in one step under the lock. From then on no lookup can find
        // these codecs, while operations that already hold one keep it alive through their own
        // references.
        registered.swap(d->image_codecs);
    }
    for (ImageCodec* codec : registered)
        codec->release();
    return true;
}

int TextureMgr::register_all_image_codec_plugins()
{
    int registered = 0;
    // Every plug-in in this list comes with a reference that the loop gives back. Registration
    // takes its own first, so a registered codec outlives that release; a plug-in that is no image
    // codec becomes null, which registration refuses and the count leaves out.
    for (Plugin* plugin : PluginMgr::get()->hold_all_plugins()) {
        ImageCodec* codec = plugin->get_type() == PLUGIN_TYPE_IMAGE_CODEC
                                ? dynamic_cast<ImageCodec*>(plugin)
                                : nullptr;
        if (register_image_codec_plugin(codec))
            ++registered;
        plugin->release();
    }
    return registered;
}

void TextureMgr::set_current_image_codec_name(const char* name)
{
    if (!name)
        return;
    ThreadLockGuard guard(d->registry_lock);
    // No codec of this name has to be registered. Loads and saves then find nothing under it and
    // go on to the fallback "stb". Inserting a name that is already in the set answers the
    // existing element, so the set grows only with new names.
    d->current_name = &*d->names.insert(name).first;
}

const char* TextureMgr::get_current_image_codec_name()
{
    ThreadLockGuard guard(d->registry_lock);
    // The pointer is still good after the guard ends, because names are never taken out of the
    // set.
    return d->current_name->c_str();
}

// ---- Creation ----

namespace {

// A new texture, made by `create` (whatever it answers) and listed.
template <class Create>
Texture* listed_texture(TextureMgr* mgr, Create create)
{
    Texture* texture = new Texture;
    // The result is dropped on purpose of the interface: a refused size still answers a listed
    // texture, so a caller who has to know must look at the texture itself, not for null.
    create(texture);
    mgr->add_texture(texture);
    return texture;
}

}  // namespace

Texture* TextureMgr::create_texture()
{
    return listed_texture(this, [](Texture*) {});
}

Texture* TextureMgr::create_texture_1d(unsigned long width, PIXEL_FORMAT format, bool allocate)
{
    return listed_texture(this, [&](Texture* t) { t->create_1d(width, format, allocate); });
}

Texture* TextureMgr::create_texture_2d(unsigned long width, unsigned long height,
                                       PIXEL_FORMAT format, bool allocate)
{
    return listed_texture(this, [&](Texture* t) { t->create_2d(width, height, format, allocate); });
}

Texture* TextureMgr::create_texture_2d_array(unsigned long width, unsigned long height,
                                             unsigned long num_layers, PIXEL_FORMAT format,
                                             bool allocate)
{
    return listed_texture(this, [&](Texture* t) {
        t->create_2d_array(width, height, num_layers, format, allocate);
    });
}

Texture* TextureMgr::create_texture_2d_rectangle(unsigned long width, unsigned long height,
                                                 PIXEL_FORMAT format, bool allocate)
{
    return listed_texture(this, [&](Texture* t) {
        t->create_2d_rectangle(width, height, format, allocate);
    });
}

Texture* TextureMgr::create_texture_cube(unsigned long size, PIXEL_FORMAT format, bool allocate)
{
    return listed_texture(this, [&](Texture* t) { t->create_cubemap(size, format, allocate); });
}

Texture* TextureMgr::create_color_texture_from_render_target(GpuRenderTarget* target,
                                                             unsigned long index)
{
    return listed_texture(this, [&](Texture* t) {
        set_texture_type(t, TEXTURE_TYPE_2D);
        t->init_color_texture_from_render_target(target, index);
    });
}

Texture* TextureMgr::create_depth_texture_from_render_target(GpuRenderTarget* target)
{
    return listed_texture(this, [&](Texture* t) {
        set_texture_type(t, TEXTURE_TYPE_2D);
        t->init_depth_texture_from_render_target(target);
    });
}

bool TextureMgr::add_texture(Texture* texture)
{
    if (!texture)
        return false;
    add_resource(texture);
    return true;
}

// A texture made here that fails to load is released again before null is answered.
template <class Load>
Texture* TextureMgr::create_and_load(Load load)
{
    // The texture is already listed when the load runs, so a failure has to release it through the
    // resource manager rather than delete it. No renderer is passed, since these loads fill CPU
    // pixels and upload nothing.
    Texture* texture = create_texture();
    if (load(texture))
        return texture;
    release_resource(nullptr, texture, nullptr);
    return nullptr;
}

// ---- Release ----

bool TextureMgr::free_image_resource(Texture* texture)
{
    TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    if (!data)
        return false;
    auto free_image = [this](Image& image) {
        // The codec is given the image before cleanup, while the image still refers to the pixels
        // it lent. When no registered codec has that id, only the image's own cleanup runs.
        if (CodecHold codec = d->hold_codec_by_id(image.get_codec_id()))
            codec->free_image_resources(&image);
        image.cleanup();
    };
    if (data->get_num_layers() > 0) {
        for (uint64_t i = 0; i < data->get_num_layers(); ++i)
            free_image(data->texture_array.layers[i]);
    } else {
        free_image(data->image);
    }
    return true;
}

int32_t TextureMgr::release_texture(Renderer* renderer, Texture* texture, Thread* thread)
{
    if (!texture)
        return 0;
    // Pixels of a data record that another texture shares still serve that texture.
    TextureData* data = texture->get_data_ptr();
    // Pixels are freed early only for the last reference to the texture and to its record. With
    // two textures on one record the record's count is 2, so releasing the first leaves the pixels
    // alone; the count is then 1, and releasing the second frees them.
    if (texture->get_ref() <= 1 && (!data || data->get_ref() <= 1))
        free_image_resource(texture);
    return release_resource(renderer, texture, thread);
}

bool TextureMgr::release_all_textures(Renderer* renderer, Thread* thread)
{
    const int32_t renderer_id = renderer_plugin_id(renderer);
    // Freeing pixels takes nothing out of the list, so the index stays right until a null resource
    // marks the end. The resources themselves are released only after this pass.
    for (unsigned long i = 0; Resource* resource = get_resource_by_index(i); ++i) {
        Texture* texture = dynamic_cast<Texture*>(resource);
        if (!texture)
            continue;
        const int32_t id = texture->get_renderer_id();
        // With a renderer given, pixels are freed for textures that it uploaded and for those with
        // no renderer recorded, an id of 0 or less. A texture uploaded by another renderer keeps
        // its pixels.
        if (!renderer || id <= 0 || id == renderer_id)
            free_image_resource(texture);
    }
    return release_all_resources(renderer, thread);
}

// ---- 2D textures from image files and memory ----

bool TextureMgr::load_texture_2d_from_file(Texture* texture, const char* filename, bool flag,
                                           PIXEL_FORMAT format)
{
    // The type changes only after a successful load, so a failed file leaves the texture's kind as
    // it was. Loading from memory differs: it sets the type before decoding.
    if (!load_image_from_file(texture, filename, flag, format))
        return false;
    set_texture_type(texture, TEXTURE_TYPE_2D);
    return true;
}

bool TextureMgr::load_image_from_file(Texture* texture, const char* filename, bool flag,
                                      PIXEL_FORMAT format)
{
    if (!texture || !filename)
        return false;
    return d->current_then_fallback([&](const char* codec_name) {
        return _load_image_from_file(codec_name, texture, filename, flag, format);
    });
}

bool TextureMgr::_load_image_from_file(const char* codec_name, Texture* texture,
                                       const char* filename, bool flag, PIXEL_FORMAT format)
{
    // place_2d reads the image inside the texture's record, so a texture without a record is
    // refused before any decoding.
    if (!texture || !filename || !texture->get_data_ptr())
        return false;
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        return c->load_image_from_file(i, filename, flag, format);
    });
    // The && keeps the order: only a decoded image is placed, and the codec is still held while
    // place_2d hands back the pixels that the texture did not take.
    return codec && place_2d(*this, texture, image, codec.get(), format);
}

Texture* TextureMgr::create_texture_2d_from_file(const char* filename, bool flag,
                                                 PIXEL_FORMAT format)
{
    if (!filename)
        return nullptr;
    return create_and_load([&](Texture* texture) {
        return load_texture_2d_from_file(texture, filename, flag, format);
    });
}

bool TextureMgr::load_texture_2d_from_memory(Texture* texture, unsigned char* data,
                                             unsigned long length, bool flag, PIXEL_FORMAT format)
{
    if (!texture || !data || length == 0)
        return false;
    // The type is set before any codec runs, so the texture counts as 2D even when both codecs
    // refuse the data.
    set_texture_type(texture, TEXTURE_TYPE_2D);
    return d->current_then_fallback([&](const char* codec_name) {
        return _load_texture_2d_from_memory(codec_name, texture, data, length, flag, format);
    });
}

bool TextureMgr::_load_texture_2d_from_memory(const char* codec_name, Texture* texture,
                                              unsigned char* data, unsigned long length,
                                              bool flag, PIXEL_FORMAT format)
{
    if (!texture || !data || length == 0 || !texture->get_data_ptr())
        return false;
    set_texture_type(texture, TEXTURE_TYPE_2D);
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        return c->load_image_from_memory(i, data, length, flag, format);
    });
    return codec && place_2d(*this, texture, image, codec.get(), format);
}

Texture* TextureMgr::create_texture_2d_from_memory(unsigned char* data, unsigned long length,
                                                   bool flag, PIXEL_FORMAT format)
{
    if (!data || length == 0)
        return nullptr;
    // The lambda passes `length` on unchanged: it is the size of the encoded data, not of the
    // pixels, whose size the codec finds out.
    return create_and_load([&](Texture* texture) {
        return load_texture_2d_from_memory(texture, data, length, flag, format);
    });
}

bool TextureMgr::update_gpu_memory_from_file(Renderer* renderer, Texture* texture,
                                             const char* filename, bool flag, PIXEL_FORMAT format)
{
    if (!renderer || !texture || !filename)
        return false;
    return d->current_then_fallback([&](const char* codec_name) {
        return _update_gpu_memory_from_file(codec_name, renderer, texture, filename, flag, format);
    });
}

bool TextureMgr::_update_gpu_memory_from_file(const char* codec_name, Renderer* renderer,
                                              Texture* texture, const char* filename, bool flag,
                                              PIXEL_FORMAT format)
{
    TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    if (!renderer || !data || !filename)
        return false;
    // The decoded pixels go straight to the renderer and are not kept: the record's CPU pixels are
    // converted to the new format but still show the old picture.
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        return c->load_image_from_file(i, filename, flag, format);
    });
    if (!codec)
        return false;
    // Not through the texture: marking the CPU pixels for the next bind would send the old
    // pixels over the ones sent here.
    data->update_pixel_format(format);
    // The renderer writes the pixels as the texture's own layout and size.
    bool updated = false;
    // The sizes must match exactly: a 512 × 256 file for a 256 × 256 texture sends nothing and
    // answers false. The image is converted to the format that the record has now, not to
    // `format`, because the record's own conversion may have been refused.
    if (image.width == data->get_width() && image.height == data->get_height() &&
        image.update_pixel_format(data->get_pixel_format()))
        updated = renderer->texture_2d_update_pixmap(data, 0, 0, static_cast<int>(image.width),
                                                     static_cast<int>(image.height), image.format,
                                                     pixels_of(image));
    // Nothing has taken over the decoded pixels here, so they go back to the codec whether or not
    // the upload happened.
    codec->free_image_resources(&image);
    return updated;
}

bool TextureMgr::load_texture_2d_from_raw_memory(Texture* texture, unsigned char* data,
                                                 unsigned long width, unsigned long height,
                                                 PIXEL_FORMAT format)
{
    if (!texture || !data || width == 0 || height == 0)
        return false;
    // A format without a CPU layout has no pixels to take.
    Image image;
    if (!image.create(width, height, 1, format, true, true))
        return false;
    // There is no length to check against, so `data` must hold width × height texels without gaps:
    // 640 × 480 in 8-bit RGBA reads 1,228,800 bytes.
    std::memcpy(pixels_of(image), data, width * height * image.get_pixel_format_size());
    // The texture gets a copy, so the caller's buffer and the local image can both go after this
    // call.
    const bool loaded = texture->load_from_image(&image);
    set_texture_type(texture, TEXTURE_TYPE_2D);
    return loaded;
}

Texture* TextureMgr::create_texture_2d_from_raw_memory(unsigned char* data, unsigned long width,
                                                       unsigned long height, PIXEL_FORMAT format)
{
    return create_and_load([&](Texture* texture) {
        return load_texture_2d_from_raw_memory(texture, data, width, height, format);
    });
}

// ---- 2D-array layers ----

bool TextureMgr::load_texture_2d_array_layer_from_file(Texture* texture, unsigned long layer,
                                                       const char* filename, bool flag)
{
    return d->current_then_fallback([&](const char* codec_name) {
        return _load_2d_array_layer_from_file(codec_name, texture, layer, filename, flag);
    });
}

bool TextureMgr::_load_2d_array_layer_from_file(const char* codec_name, Texture* texture,
                                                unsigned long layer, const char* filename,
                                                bool flag)
{
    TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    // The layer must already exist, made by create_2d_array: loading fills layers but never adds
    // one. For a texture of 4 layers, 0 to 3 are accepted.
    if (!data || !filename || layer >= data->get_num_layers())
        return false;
    Image& target = data->texture_array.layers[layer];
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        // The codec is asked for the layer's own format, which usually leaves nothing to convert
        // in the check below.
        return c->load_image_from_file(i, filename, flag, target.format);
    });
    if (!codec)
        return false;
    // Every layer is uploaded at the first layer's size and format.
    if (image.width != target.width || image.height != target.height ||
        !image.update_pixel_format(target.format)) {
        // A picture of the wrong size is not scaled. The layer keeps its old pixels, and the
        // codec's buffer is returned before the fallback codec gets its turn.
        codec->free_image_resources(&image);
        return false;
    }
    target = image;
    // This has to follow the assignment, since it compares the layer's codec pointer with the
    // decoded image's.
    give_back_untaken(image, target, codec.get());
    add_texture(texture);
    return true;
}

bool TextureMgr::load_texture_2d_array_layer_from_raw_memory(Texture* texture,
                                                             unsigned long layer,
                                                             unsigned char* src)
{
    TextureData* data = texture ? texture->get_data_ptr() : nullptr;
    if (!data || !src || layer >= data->get_num_layers())
        return false;
    // `src` must hold the whole layer in the layer's format: 256 × 256 in 8-bit RGB reads 196,608
    // bytes.
    Image& image = data->texture_array.layers[layer];
    // Only the buffer of the layer's own layout is sized for these bytes.
    if (void* pixels = pixels_of(image))
        std::memcpy(pixels, src, image.width * image.height * image.get_pixel_format_size());
    return true;
}

// ---- Cube maps ----

bool TextureMgr::load_cubemap_face_from_file(Texture* texture, CUBEMAP_FACE face,
                                             const char* filename, bool flag)
{
    if (!texture || !filename)
        return false;
    // The texture becomes a cube map even if the file then fails. From here on its pixel format is
    // read from face 0.
    set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
    return d->current_then_fallback([&](const char* codec_name) {
        return _load_cubemap_face_from_file(codec_name, texture, face, filename, flag);
    });
}

bool TextureMgr::_load_cubemap_face_from_file(const char* codec_name, Texture* texture,
                                              CUBEMAP_FACE face, const char* filename, bool flag)
{
    // The face pointer is null for a face outside 0 to 5, so this test also protects
    // place_cube_face, which uses the pointer unchecked.
    if (!texture || !filename || !texture->get_cubemap_image_ptr(face))
        return false;
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
        // Faces are always requested as 8-bit RGB. Unlike the 2D loads, the caller has no say in
        // the format.
        return c->load_image_from_file(i, filename, flag, PIXEL_FORMAT_RGB_U8);
    });
    return codec && place_cube_face(texture, face, image, codec.get());
}

bool TextureMgr::load_texture_cube_from_files(Texture* texture, const char** filenames, bool flag)
{
    if (!texture || !filenames)
        return false;
    set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
    // `filenames` must have six entries in face order. The first face that fails ends the loop,
    // and the faces before it stay loaded; a null entry counts as a failure.
    for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
        if (!load_cubemap_face_from_file(texture, static_cast<CUBEMAP_FACE>(face), filenames[face],
                                         flag))
            return false;
    return true;
}

bool TextureMgr::load_texture_cube_from_files(Texture* texture, const char* posx,
                                              const char* negx, const char* posy,
                                              const char* negy, const char* posz,
                                              const char* negz, bool flag)
{
    if (!texture)
        return false;
    // The loop turns each index into a CUBEMAP_FACE, so this order has to agree with that enum:
    // index 0 is posx and index 5 is negz.
    const char* filenames[] = {posx, negx, posy, negy, posz, negz};
    return load_texture_cube_from_files(texture, filenames, flag);
}

Texture* TextureMgr::create_texture_cube_from_files(const char** filenames, bool flag)
{
    if (!filenames)
        return nullptr;
    // A cube with a missing face is not handed out: one failure releases the texture together with
    // the faces already loaded.
    return create_and_load([&](Texture* texture) {
        return load_texture_cube_from_files(texture, filenames, flag);
    });
}

bool TextureMgr::load_cubemap_face_from_memory(Texture* texture, CUBEMAP_FACE face,
                                               unsigned char* data, unsigned long length,
                                               bool flag)
{
    if (!texture || !data || length == 0)
        return false;
    set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
    return d->current_then_fallback([&](const char* codec_name) {
        return _load_cubemap_face_from_memory(codec_name, texture, face, data, length, flag);
    });
}

bool TextureMgr::_load_cubemap_face_from_memory(const char* codec_name, Texture* texture,
                                                CUBEMAP_FACE face, unsigned char* data,
                                                unsigned long length, bool flag)
{
    // A bad face number is refused here before decoding. Since the fallback codec gets the same
    // number, both attempts fail.
    if (!texture || !data || length == 0 || !texture->get_cubemap_image_ptr(face))
        return false;
    Image image;
    CodecHold codec = d->decode_with(codec_name, &image, [&](ImageCodec* c, Image* i) {
        set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
        return c->load_image_from_memory(i, data, length, flag, PIXEL_FORMAT_RGB_U8);
    });
    return codec && place_cube_face(texture, face, image, codec.get());
}

bool TextureMgr::load_texture_cube_from_memory(Texture* texture, unsigned char** datas,
                                               unsigned long* lengths, bool flag)
{
    if (!texture || !datas || !lengths)
        return false;
    set_texture_type(texture, TEXTURE_TYPE_CUBEMAP);
    // `datas` and `lengths` are read in step, six entries each, and a null buffer or a length of 0
    // for one face stops the load there.
    for (int face = 0; face < TextureData::NUM_CUBEMAP_FACES; ++face)
        if (!load_cubemap_face_from_memory(texture, static_cast<CUBEMAP_FACE>(face), datas[face],
                                           lengths[face], flag))
            return false;
    return true;
}

Texture* TextureMgr::create_texture_cube_from_memory(unsigned char** datas,
                                                     unsigned long* lengths, bool flag)
{
    if (!datas || !lengths)
        return nullptr;
    return create_and_load([&](Texture* texture) {
        return load_texture_cube_from_memory(texture, datas, lengths, flag);
    });
}

// ---- TrueType text texture ----

bool TextureMgr::load_texture_2d_from_truetype_file(Texture* texture, const char* filename,
                                                    float pixel_height, int width, int height)
{
    // The baker writes glyphs at any size it is given: nothing here may be empty or negative.
    if (!texture || !filename || width <= 0 || height <= 0 || !(pixel_height > 0.0f) ||
        !std::isfinite(pixel_height))
        return false;
    size_t size = 0;
    // The size found while reading goes to the check on the next line, which must pass before the
    // baker sees the data, because the baker takes only a pointer and no length.
    std::unique_ptr<unsigned char[]> font = truetype_read_file(filename, &size);
    if (!font || !truetype_data_opens(font.get(), size))
        return false;
    Image image;
    // The baker writes one coverage byte per pixel, which is why the image is single-channel and
    // 8-bit, with rows exactly `width` bytes long.
    if (!image.create(width, height, 1, PIXEL_FORMAT_R_U8, true, true))
        return false;
    // The baker fills one entry for each character asked for: the array's 255 entries match the
    // range passed below, characters 0 to 254. Change the two together.
    stbtt_bakedchar glyphs[255];
    std::memset(glyphs, 0, sizeof(glyphs));
    // Characters that do not fit are left out; the glyph table is not kept.
    stbtt_BakeFontBitmap(font.get(), 0, pixel_height, image.get_u8_ptr(), width, height, 0, 255,
                         glyphs);
    const bool loaded = texture->load_from_image(&image);
    set_texture_type(texture, TEXTURE_TYPE_2D);
    return loaded;
}

Texture* TextureMgr::create_texture_from_truetype_file(const char* filename, float pixel_height,
                                                       int width, int height)
{
    return create_and_load([&](Texture* texture) {
        return load_texture_2d_from_truetype_file(texture, filename, pixel_height, width, height);
    });
}

// ---- Saving and screenshots ----

namespace {

// What the log line of a texture that could not be saved calls the file.
constexpr const char* TEXTURE_FILE = "Texture file";

bool is_savable_texture(Texture* texture)
{
    // Saving writes the record's single image, and only 2D textures are let through, since cube
    // maps and arrays keep their pixels in faces and layers.
    return texture && texture->get_data_ptr() && texture->get_type() == TEXTURE_TYPE_2D;
}

}  // namespace

// The first codec of that name writes the texture's picture to the file of that name.
bool TextureMgr::save_with_codec(const char* codec_name, Texture* texture, const char* filename,
                                 const char* file_type, const char* options)
{
    // A name without a codec answers false, just as a failed write does, so the caller moves on to
    // the fallback in both cases.
    CodecHold codec = d->hold_codec(codec_name);
    return codec &&
           codec->save_image_to_file(texture->get_image_ptr(), filename, file_type, options);
}

// Written beside its name and renamed over it, as a screenshot is: the name never holds a
// half-written picture, a failed write leaves the file that was there, and the codecs' turns
// share one new file, so that a refused name is logged once.
bool TextureMgr::write_texture_2d_to_file(Texture* texture, const char* filename,
                                          const char* file_type, const char* options)
{
    if (!is_savable_texture(texture) || !filename)
        return false;
    return utils::replace_file(TEXTURE_FILE, filename, [&](const char* temporary) {
        return d->current_then_fallback([&](const char* codec_name) {
            return save_with_codec(codec_name, texture, temporary, file_type, options);
        });
    });
}

bool TextureMgr::_write_texture_2d_to_file(const char* codec_name, Texture* texture,
                                           const char* filename, const char* file_type,
                                           const char* options)
{
    if (!codec_name || !is_savable_texture(texture) || !filename)
        return false;
    // Only the named codec is asked. There is no fallback here, unlike write_texture_2d_to_file,
    // but the file is replaced in the same way.
    return utils::replace_file(TEXTURE_FILE, filename, [&](const char* temporary) {
        return save_with_codec(codec_name, texture, temporary, file_type, options);
    });
}

// The screenshot image is shared by every thread that takes one: it stays locked from the
// read-back to the end of the save.
template <class Fill>
bool TextureMgr::screenshot(int width, int height, Fill fill, bool flip_vertically,
                            const char* filename, const char* file_type, const char* options)
{
    if (width <= 0 || height <= 0)
        return false;
    // The registry lock is taken further down while this one is held. Code that already holds the
    // registry lock must therefore not start a screenshot, or two threads could wait for each
    // other.
    ThreadLockGuard guard(d->screenshot_lock);
    Image& image = d->screenshot_image;
    const uint64_t w = static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(height);
    // The buffer is kept between screenshots and made anew only when the size changes or there is
    // no buffer. Its four bytes a pixel are what both callers' fills write.
    if ((image.width != w || image.height != h || !image.get_u8_ptr()) &&
        !image.create(w, h, 1, PIXEL_FORMAT_BGRA_U8, false, true))
        return false;
    fill(image.get_u8_ptr());
    // The flip changes the shared image itself, which does no harm to the next screenshot because
    // fill overwrites every pixel first.
    if (flip_vertically)
        image.flip_vertical();
    // A codec writes the file as it encodes: under the final name, a kill or a reader in the
    // meantime would find a truncated picture.
    return utils::replace_file("Screenshot", filename, [&](const char* temporary) {
        // Every codec of the current name is tried in order before the fallback name gets its
        // turn, whereas saving a texture asks only the first codec of a name.
        return d->current_then_fallback([&](const char* codec_name) {
            for (const CodecHold& codec : d->hold_all_codecs(codec_name))
                if (codec->save_image_to_file(&image, temporary, file_type, options))
                    return true;
            return false;
        });
    });
}

bool TextureMgr::do_screenshot(Renderer* renderer, const char* filename, bool flip_vertically,
                               const char* file_type, const char* options)
{
    if (!renderer || !filename)
        return false;
    int bytes = 0;
    int width = 0;
    int height = 0;
    // The product below is worked out in 64 bits, as 4 × 32768 × 32768 is past the range of an
    // int. A 1920 × 1080 window needs 8,294,400 bytes; a renderer that reports three bytes a
    // pixel, 6,220,800, is refused.
    renderer->get_color_buffer_size(&bytes, &width, &height);
    // The renderer fills as many bytes as it reported; they must hold the whole image.
    if (static_cast<int64_t>(bytes) < int64_t{4} * width * height)
        return false;
    return screenshot(
        width, height, [renderer](unsigned char* pixels) { renderer->get_color_buffer(pixels); },
        flip_vertically, filename, file_type, options);
}

bool TextureMgr::do_screenshot_v2(Renderer* renderer, const char* filename, int x, int y,
                                  int width, int height, bool flip_vertically,
                                  const char* file_type, const char* options)
{
    if (!renderer || !filename)
        return false;
    // The caller's rectangle sets the image size here, so screenshot's own test for positive sides
    // is what stops an empty or negative one.
    return screenshot(
        width, height,
        [=](unsigned char* pixels) { renderer->get_color_buffer_v2(pixels, x, y, width, height); },
        flip_vertically, filename, file_type, options);
}

}  // namespace vyk
