// Font: TrueType fonts. A range of characters baked with stb_truetype into a one-channel
// coverage bitmap, the texture made from it, and the layout of every queued string into quads
// of the TrueType text mesh.
#include <stb/stb_truetype.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/buffer_object_usage.h"
#include "core/gpu/font_bm_data.h"
#include "core/gpu/image.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/truetype_file.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/scene/font.h"

namespace vyk {

struct Font::BakedChars {
    std::vector<stbtt_bakedchar> table;
};

namespace {

// TrueType text grows its vertex buffer with this many characters of headroom.
const unsigned long TT_HEADROOM = 512;

// Calls visit with each character code of a queued string: its wide characters taken as 16-bit
// codes, else its bytes.
template <class Visit>
void for_each_code(const Font::BmString& string, Visit visit)
{
    if (string.wide_length != 0) {
        for (uint64_t k = 0; k < string.wide_length; ++k)
            visit(static_cast<uint16_t>(string.wide_text[k]));
    } else {
        for (unsigned char c : string.text)
            visit(static_cast<uint16_t>(c));
    }
}

}  // namespace

// ---- Baking ----

bool Font::stbttf_load_font_texture(Renderer* renderer, const char* path, float pixel_height,
                                    int width, int height)
{
    return stbttf_load_font_texture_v2(renderer, path, pixel_height, width, height,
                                       FIRST_BAKED_CHAR, NUM_BAKED_CHARS);
}

bool Font::stbttf_load_font_texture_v2(Renderer* renderer, const char* path, float pixel_height,
                                       int width, int height, unsigned long first_char,
                                       unsigned long num_chars)
{
    size_t size = 0;
    const char* refusal = nullptr;
    std::unique_ptr<unsigned char[]> data = truetype_read_file(path, &size, &refusal);
    if (!data) {
        if (path)
            utils::log_unread_file("TrueType font file", path, refusal);
        return false;
    }
    return stbttf_load_font_texture_from_memory_v2(renderer, data.get(), size, pixel_height,
                                                   width, height, first_char, num_chars);
}

bool Font::stbttf_load_font_texture_from_memory(Renderer* renderer, unsigned char* data,
                                                unsigned long size, float pixel_height,
                                                int width, int height)
{
    return stbttf_load_font_texture_from_memory_v2(renderer, data, size, pixel_height, width,
                                                   height, FIRST_BAKED_CHAR, NUM_BAKED_CHARS);
}

bool Font::stbttf_load_font_texture_from_memory_v2(Renderer*, unsigned char* data,
                                                   unsigned long size, float pixel_height,
                                                   int width, int height,
                                                   unsigned long first_char,
                                                   unsigned long num_chars)
{
    if (!data || size == 0)
        return false;
    // stb_truetype bakes at any size it is given and counts the bitmap's bytes in an int.
    if (!(pixel_height > 0.0f) || !std::isfinite(pixel_height) || width <= 0 || height <= 0 ||
        static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > INT_MAX) {
        LogMgr::get()->tracef_error(
            "Font %s - TrueType bake refused: pixel height %g, bitmap %d x %d.", get_name(),
            static_cast<double>(pixel_height), width, height);
        return false;
    }
    // Advance widths are kept per 16-bit character code.
    if (num_chars == 0 || first_char > MAX_CHAR_CODES || num_chars > MAX_CHAR_CODES - first_char) {
        LogMgr::get()->tracef_error(
            "Font %s - TrueType bake refused: %lu characters from %lu (codes stay below %lu).",
            get_name(), num_chars, first_char, MAX_CHAR_CODES);
        return false;
    }
    if (!truetype_data_opens(data, size)) {
        LogMgr::get()->tracef_error("Font %s - TrueType bake refused: the data is not a font.",
                                    get_name());
        return false;
    }

    std::unique_ptr<BakedChars> baked;
    std::vector<unsigned char> bitmap;
    std::vector<uint64_t> advance_widths;
    try {
        baked.reset(new BakedChars);
        baked->table.assign(num_chars, stbtt_bakedchar{});
        bitmap.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        advance_widths.assign(MAX_CHAR_CODES, 0);
    } catch (const std::exception&) {
        LogMgr::get()->tracef_error("Font %s - TrueType bake failed: out of memory.", get_name());
        return false;
    }
    // Characters that do not fit stay empty.
    stbtt_BakeFontBitmap(data, 0, pixel_height, bitmap.data(), width, height,
                         static_cast<int>(first_char), static_cast<int>(num_chars),
                         baked->table.data());

    free_baked_chars();
    baked_ = baked.release();
    first_char_ = first_char;
    num_chars_ = num_chars;
    baked_bitmap_.swap(bitmap);
    // Widths of an earlier bake do not describe this one.
    advance_widths_.swap(advance_widths);
    pixel_height_ = pixel_height;
    bitmap_width_ = width;
    bitmap_height_ = height;
    stbtt_update_glyph_sizes();
    return true;
}

void Font::stbtt_update_glyph_sizes()
{
    if (!baked_ || advance_widths_.size() < first_char_ + num_chars_)
        return;
    for (unsigned long c = first_char_; c < first_char_ + num_chars_; ++c) {
        float x = 0.0f;
        float y = 0.0f;
        stbtt_aligned_quad quad;
        stbtt_GetBakedQuad(baked_->table.data(), bitmap_width_, bitmap_height_,
                           static_cast<int>(c - first_char_), &x, &y, &quad, 1);
        advance_widths_[c] = x > 0.0f ? static_cast<uint64_t>(x) : 0;
    }
}

void Font::free_baked_chars()
{
    delete baked_;
    baked_ = nullptr;
}

// ---- Textures ----

bool Font::stbttf_build_font_texture(Renderer* renderer, unsigned long index)
{
    if (baked_bitmap_.empty() || !renderer)
        return false;
    TextureMgr* mgr = TextureMgr::get();
    Texture* texture = mgr->create_texture_2d_from_raw_memory(
        baked_bitmap_.data(), static_cast<unsigned long>(bitmap_width_),
        static_cast<unsigned long>(bitmap_height_), PIXEL_FORMAT_R_U8);
    std::vector<unsigned char>().swap(baked_bitmap_);
    if (!texture)
        return false;
    texture->gen_mipmaps(false);
    texture->set_gpu_compression_state(false);
    if (!texture->upload(renderer, index, true)) {
        // Nothing else holds the new texture: it would stay listed for nothing.
        mgr->release_texture(renderer, texture, nullptr);
        return false;
    }
    release_texture(renderer, tt_texture_);
    texture->add_ref();
    tt_texture_.set(texture);
    return true;
}

bool Font::stbttf_add_layer_to_texture_2d_array(Renderer* renderer, Texture* texture,
                                                unsigned long layer)
{
    if (!texture || baked_bitmap_.empty() || !renderer)
        return false;
    // The layer is filled with its own size's worth of bytes: it may not need more than the
    // bitmap holds.
    const TextureData* data = texture->get_data_ptr();
    if (data && layer < data->texture_array.num_layers) {
        const Image& image = data->texture_array.layers[layer];
        if (image.width * image.height * image.get_pixel_format_size() > baked_bitmap_.size())
            return false;
    }
    const bool loaded =
        TextureMgr::get()->load_texture_2d_array_layer_from_raw_memory(texture, layer,
                                                                       baked_bitmap_.data());
    std::vector<unsigned char>().swap(baked_bitmap_);
    return loaded;
}

bool Font::stbttf_release_font_texture(Renderer* renderer)
{
    release_texture(renderer, tt_texture_);
    return true;
}

Texture* Font::stbttf_get_font_texture() { return tt_texture_.get(); }

// ---- Vertex buffer ----

bool Font::stbttf_alloc_vb(Renderer* renderer, unsigned long num_chars)
{
    if (tt_capacity_ >= num_chars)
        return true;
    if (!baked_)
        return false;
    const unsigned long capacity = text_mesh_capacity(num_chars, TT_HEADROOM);
    if (capacity == 0)
        return false;
    tt_capacity_ = 0;
    if (!realloc_text_mesh(renderer, tt_mesh_, capacity))
        return false;
    tt_mesh_->get_mesh_data()->set_vertex_buffer_usage(BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    // The GPU buffers are made now rather than at the first draw. Their vertex layout waits for
    // the first draw, which has the program it feeds: laid out now, without a program, it would
    // feed fixed-function arrays, which a core-profile context refuses, and stay so.
    if (renderer && renderer->get_api_type() == VYK_API3D_OPENGL)
        renderer->vertex_buffer_gcore_upload(nullptr, tt_mesh_->get_mesh_data());
    tt_capacity_ = capacity;
    return true;
}

bool Font::stbtt_update_vb(Renderer* renderer, bool map)
{
    const unsigned long n = bm_get_num_chars();
    if (n == 0) {
        // Strings without characters draw nothing, not the quads of an earlier frame.
        if (tt_mesh_ && tt_mesh_->get_mesh_data())
            tt_mesh_->get_mesh_data()->set_vertex_draw_range(0, 0);
        return true;
    }
    // The mark moves only once the mesh has grown: a failed growth is tried again next time.
    if (strings_->get_truetype_size_mark() < n || !holds(tt_mesh_, n)) {
        if (!stbttf_alloc_vb(renderer, n))
            return false;
        strings_->set_truetype_size_mark(n);
    }
    if (!holds(tt_mesh_, n) || !baked_)
        return false;
    MeshData* core = tt_mesh_->get_mesh_data();
    core->set_vertex_draw_range(0, static_cast<int>(6 * n));

    void* target = map ? map_text_vertices(renderer, tt_mesh_, n) : core->get_vertex_ptr();
    if (!target)
        return false;

    const stbtt_bakedchar* table = baked_->table.data();
    const float s = scale_;
    float pen_x = -1.0f;
    float pen_y = -1.0f;
    float origin_x = -1.0f;
    float origin_y = -1.0f;
    float origin_z = -1.0f;
    unsigned long slot = 0;
    for (unsigned long i = 0; i < bm_get_num_strings(); ++i) {
        const BmString& string = *strings_->get_string(i);
        if (string.new_origin) {
            origin_x = string.x;
            origin_y = string.y;
            origin_z = string.z;
            pen_x = 0.0f;
            pen_y = 0.0f;
        }
        for_each_code(string, [&](uint16_t c) {
            // A code outside the baked range leaves its slot as it was.
            if (c >= first_char_ && c < first_char_ + num_chars_) {
                stbtt_aligned_quad q;
                stbtt_GetBakedQuad(table, bitmap_width_, bitmap_height_,
                                   static_cast<int>(c - first_char_), &pen_x, &pen_y, &q, 1);
                const float x0 = origin_x + q.x0 * s;
                const float x1 = origin_x + q.x1 * s;
                const float y0 = origin_y - q.y0 * s;
                const float y1 = origin_y - q.y1 * s;
                const Corner corners[6] = {{x0, y1, q.s0, q.t1}, {x0, y0, q.s0, q.t0},
                                           {x1, y1, q.s1, q.t1}, {x1, y1, q.s1, q.t1},
                                           {x0, y0, q.s0, q.t0}, {x1, y0, q.s1, q.t0}};
                put_quad(target, slot, corners, origin_z, string.color);
            }
            ++slot;
        });
    }
    unmap_text_vertices(renderer, tt_mesh_, target, map);
    return true;
}

void Font::stbtt_render_vb(Renderer* renderer) { render_text_mesh(renderer, tt_mesh_); }

bool Font::stbttf_free_vb(Renderer* renderer)
{
    tt_capacity_ = 0;
    if (renderer && tt_mesh_ && tt_mesh_->get_mesh_data())
        renderer->vertex_buffer_gcore_kill(tt_mesh_->get_mesh_data());
    return true;
}

// ---- String widths ----

unsigned long Font::stbttf_get_string_width_v1(const char* text)
{
    if (!text || advance_widths_.empty())
        return 0;
    unsigned long width = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
        width += advance_widths_[*c];
    return width;
}

unsigned long Font::stbttf_get_string_width_v2(unsigned long index)
{
    if (index >= bm_get_num_strings())
        return 0;
    BmString& string = *strings_->get_string(index);
    unsigned long width = 0;
    if (!advance_widths_.empty())
        for_each_code(string, [&](uint16_t c) { width += advance_widths_[c]; });
    string.width = width;
    return width;
}

}  // namespace vyk
