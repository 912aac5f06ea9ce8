// Font: bitmap fonts. A character set described in the BMFont XML layout, one page texture, and
// the layout of the queued 8-bit strings into quads of the bitmap text mesh.
#include <tinyxml2.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/font_bm_data.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_data.h"
#include "core/scene/font.h"

namespace vyk {

namespace {

// Bitmap text grows its vertex buffer with this many characters of headroom.
const unsigned long BM_HEADROOM = 1000;
// Element names are compared on at most this many characters.
const size_t NAME_LENGTH = 64;

bool is_named(const tinyxml2::XMLElement* element, const char* name)
{
    return std::strncmp(element->Name(), name, NAME_LENGTH) == 0;
}

// Stores an integer attribute that is present; anything else leaves the field as it is.
template <class Field>
void read_int(const tinyxml2::XMLElement* element, const char* name, Field& field)
{
    int value = 0;
    if (element->QueryIntAttribute(name, &value) == tinyxml2::XML_SUCCESS)
        field = static_cast<Field>(value);
}

void read_info(const tinyxml2::XMLElement* info, Font::BmCharset& charset)
{
    // sscanf stops at the first value it cannot read, so a list such as "1,2" sets padding[0] and
    // padding[1] and leaves the other two as they were.
    if (const char* padding = info->Attribute("padding"))
        std::sscanf(padding, "%d,%d,%d,%d", &charset.padding[0], &charset.padding[1],
                    &charset.padding[2], &charset.padding[3]);
    if (const char* spacing = info->Attribute("spacing"))
        std::sscanf(spacing, "%d,%d", &charset.spacing[0], &charset.spacing[1]);
}

void read_common(const tinyxml2::XMLElement* common, Font::BmCharset& charset)
{
    read_int(common, "scaleW", charset.scale_width);
    read_int(common, "scaleH", charset.scale_height);
    read_int(common, "base", charset.base);
    read_int(common, "lineHeight", charset.line_height);
}

// Only the first page is used: a later `pages` does not replace it.
void read_pages(const tinyxml2::XMLElement* pages, Font::BmCharset& charset)
{
    // An empty name counts as not set yet, so a `pages` element that gave no file name leaves the
    // place open for a later one.
    if (charset.page_file[0] != '\0')
        return;
    const tinyxml2::XMLElement* page = pages->FirstChildElement();
    if (!page || !is_named(page, "page"))
        return;
    if (const char* file = page->Attribute("file")) {
        // strncpy writes no terminator when the name fills the space it is given, so the last byte
        // is set by hand; a longer name is cut to fit.
        std::strncpy(charset.page_file, file, sizeof charset.page_file - 1);
        charset.page_file[sizeof charset.page_file - 1] = '\0';
    }
}

void read_chars(const tinyxml2::XMLElement* chars, Font::BmCharset& charset)
{
    for (const tinyxml2::XMLElement* c = chars->FirstChildElement(); c;
         c = c->NextSiblingElement()) {
        if (!is_named(c, "char"))
            continue;
        int id = 0;
        c->QueryIntAttribute("id", &id);
        // The id indexes the glyph table directly, so an id outside the table is dropped before
        // anything is written.
        if (id < 0 || id >= Font::BmCharset::NUM_GLYPHS)
            continue;
        // A repeated id writes into the same glyph, and attributes the later element omits keep
        // the values of the earlier one.
        Font::BmGlyph& glyph = charset.glyphs[id];
        read_int(c, "x", glyph.x);
        read_int(c, "y", glyph.y);
        read_int(c, "width", glyph.width);
        read_int(c, "height", glyph.height);
        read_int(c, "page", glyph.page);
        read_int(c, "xadvance", glyph.x_advance);
        read_int(c, "xoffset", glyph.x_offset);
        read_int(c, "yoffset", glyph.y_offset);
    }
}

}  // namespace

// ---- Description ----

bool Font::bm_load_charset(const char* path)
{
    const char* refusal = nullptr;
    char* xml = utils::read_file_content(path, &refusal);
    if (!xml) {
        // A null path fails without a log line, as there is no file to name in it.
        if (path)
            utils::log_unread_file("Bitmap font charset file", path, refusal);
        return false;
    }
    const bool loaded = bm_load_charset_from_memory(xml);
    // The text can go at once: the readers copy the numbers and the page name into the charset, so
    // nothing in it points back here.
    delete[] xml;
    return loaded;
}

// Replaces the charset only after the text has parsed, has a root element and the new object is
// allocated; on an earlier failure the old charset stays in use. From then on the result is true,
// even when no child element is recognised.
bool Font::bm_load_charset_from_memory(const char* xml)
{
    if (!xml)
        return false;
    // The first argument turns on entity processing, so a page name written with &amp; is stored
    // with a plain ampersand.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(xml) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    if (!root)
        return false;
    BmCharset* charset = new (std::nothrow) BmCharset;
    if (!charset)
        return false;
    delete charset_;
    charset_ = charset;

    // Children of the root are matched against this table in document order. The names differ, so
    // at most one reader takes an element, and an element with another name is skipped.
    const struct {
        const char* name;
        void (*read)(const tinyxml2::XMLElement*, BmCharset&);
    } readers[] = {
        {"info", read_info},
        {"common", read_common},
        {"pages", read_pages},
        {"chars", read_chars},
    };
    for (const tinyxml2::XMLElement* element = root->FirstChildElement(); element;
         element = element->NextSiblingElement())
        for (const auto& reader : readers)
            if (is_named(element, reader.name))
                reader.read(element, *charset_);
    return true;
}

// The pointer leads to the font's own charset, which the next successful load deletes, so callers
// must fetch it again after loading.
const Font::BmCharset* Font::bm_get_charset() const { return charset_; }

// The name lies inside the charset itself and goes away with it on the next successful load.
const char* Font::bm_get_charset_image_filename() { return charset_ ? charset_->page_file : ""; }

// ---- Page texture ----

bool Font::bm_load_charset_texture(Renderer* renderer, const char* path)
{
    return bm_load_charset_texture_v2(renderer, path, PIXEL_FORMAT_RGB_U8, false);
}

bool Font::bm_load_charset_texture_v2(Renderer* renderer, const char* path, PIXEL_FORMAT format,
                                      bool gpu_compression)
{
    if (!path)
        return false;
    // The old page is let go before the new one is created, so a failed load does not bring it
    // back.
    bm_release_charset_texture(renderer);
    Texture* texture = TextureMgr::get()->create_texture_2d_from_file(path, false, format);
    return load_charset_texture(renderer, texture, gpu_compression);
}

bool Font::bm_load_charset_texture_from_memory(Renderer* renderer, unsigned char* data,
                                               unsigned long size)
{
    return bm_load_charset_texture_from_memory_v2(renderer, data, size, PIXEL_FORMAT_RGB_U8,
                                                  false);
}

bool Font::bm_load_charset_texture_from_memory_v2(Renderer* renderer, unsigned char* data,
                                                  unsigned long size, PIXEL_FORMAT format,
                                                  bool gpu_compression)
{
    if (!data)
        return false;
    bm_release_charset_texture(renderer);
    Texture* texture = TextureMgr::get()->create_texture_2d_from_memory(data, size, false, format);
    return load_charset_texture(renderer, texture, gpu_compression);
}

// Shared last step of the file and memory loaders. The font takes its reference before the upload,
// so a texture whose upload fails is still held until it is released or replaced.
bool Font::load_charset_texture(Renderer* renderer, Texture* texture, bool gpu_compression)
{
    if (!texture)
        return false;
    texture->add_ref();
    charset_texture_.set(texture);
    texture->set_gpu_compression_state(gpu_compression);
    texture->gen_mipmaps(true);
    return texture->upload(renderer, 0, false);
}

Texture* Font::bm_get_charset_texture() { return charset_texture_.get(); }

bool Font::bm_release_charset_texture(Renderer* renderer)
{
    release_texture(renderer, charset_texture_);
    return true;
}

// ---- Vertex buffer ----

bool Font::bm_alloc_vb(Renderer* renderer, unsigned long num_chars)
{
    // Enough room already means success, even without a renderer, charset or texture; those are
    // needed only to grow.
    if (bm_capacity_ >= num_chars)
        return true;
    if (!renderer || !charset_texture_ || !charset_)
        return false;
    const unsigned long capacity = text_mesh_capacity(num_chars, BM_HEADROOM);
    if (capacity == 0)
        return false;
    // Cleared before the reallocation, so that after a failure the next call for one or more
    // characters tries again instead of relying on the old count.
    bm_capacity_ = 0;
    if (!realloc_text_mesh(renderer, bm_mesh_, capacity))
        return false;
    bm_capacity_ = capacity;
    return true;
}

bool Font::bm_update_vb(Renderer* renderer, bool map)
{
    if (!renderer)
        return false;
    if (bm_get_num_strings() == 0)
        return true;
    const unsigned long n = bm_get_num_chars();
    // A mesh that did not grow keeps what it holds: nothing is written past it.
    if (!bm_alloc_vb(renderer, n) || !holds(bm_mesh_, n) || !charset_)
        return false;
    MeshData* core = bm_mesh_->get_mesh_data();
    // A character is two triangles, so 10 characters give a range of 60 vertices.
    core->set_vertex_draw_range(0, static_cast<int>(6 * n));

    // When mapping is not asked for or fails, the quads go to the mesh's own vertex memory
    // instead; `mapped` records which of the two was written, for the unmap call at the end.
    void* target = map ? map_text_vertices(renderer, bm_mesh_, n) : nullptr;
    const bool mapped = target != nullptr;
    if (!target)
        target = core->get_vertex_ptr();
    if (!target)
        return false;

    const BmCharset& charset = *charset_;
    const float s = scale_;
    // Kept as floats so that the texture coordinates below are not cut down by integer division.
    const float w = charset.scale_width;
    const float h = charset.scale_height;
    // Counts on across the strings, one slot per character, so each string lands behind the
    // characters of those before it.
    unsigned long slot = 0;
    for (unsigned long i = 0; i < bm_get_num_strings(); ++i) {
        const BmString& string = *strings_->get_string(i);
        // Bitmap fonts lay out 8-bit text only; a wide string keeps its slots as they were.
        if (string.wide_length != 0) {
            slot += string.get_num_chars();
            continue;
        }
        // Each 8-bit string starts at its own x and stays on one line: a newline byte is looked up
        // as a glyph like any other.
        float pen = string.x;
        // Read as unsigned, so that a byte above 127 does not become a negative index.
        for (unsigned char c : string.text) {
            const BmGlyph& glyph = charset.glyphs[c];
            // Offsets and sizes are in page pixels and scaled here: with pen 100, offset 2, width
            // 20 and scale 0.5, left is 101 and right is 111. The y axis points up, so the y
            // offset and the height are subtracted.
            const float left = pen + glyph.x_offset * s;
            const float top = string.y - glyph.y_offset * s;
            const float right = left + glyph.width * s;
            const float bottom = top - glyph.height * s;
            const float s0 = glyph.x / w;
            const float s1 = s0 + glyph.width / w;
            // Glyph rows count down from the top of the page while t counts up, hence the flip: on
            // a page 256 high, y 64 and height 32 give t0 0.75 and t1 0.625. The scale plays no
            // part in texture coordinates.
            const float t0 = 1.0f - glyph.y / h;
            const float t1 = 1.0f - (glyph.y + glyph.height) / h;
            // Both triangles share the diagonal from left top to right bottom and run in the same
            // direction, so they face the same way.
            const Corner corners[6] = {{left, top, s0, t0},     {right, top, s1, t0},
                                       {right, bottom, s1, t1}, {right, bottom, s1, t1},
                                       {left, bottom, s0, t1},  {left, top, s0, t0}};
            put_quad(target, slot++, corners, string.z, string.color);
            pen += glyph.x_advance * s;
            // A space moves the pen by the horizontal spacing as well: advance 8, spacing 2 and
            // scale 1.5 move it by 15.
            if (c == ' ')
                pen += charset.spacing[0] * s;
        }
    }
    unmap_text_vertices(renderer, bm_mesh_, target, mapped);
    return true;
}

void Font::bm_render_vb(Renderer* renderer) { render_text_mesh(renderer, bm_mesh_); }

bool Font::bm_free_vb(Renderer* renderer)
{
    // With the capacity at zero the next update that has characters goes through the reallocation
    // again; the mesh object itself is kept.
    bm_capacity_ = 0;
    if (renderer && bm_mesh_ && bm_mesh_->get_mesh_data())
        renderer->vertex_buffer_gcore_kill(bm_mesh_->get_mesh_data());
    return true;
}

void Font::bm_set_scale(float scale) { scale_ = scale; }

}  // namespace vyk
