/*
 * Turns added texts into quads in the node's own buffer and draws from that buffer alone. The
 * node's lock guards the buffer, the font's lock the glyphs and atlas that several nodes may
 * share.
 */
#include "plugins/ftgl/ftgl_text_data.h"

#include <utility>

#include "core/base/utils.h"
#include "plugins/ftgl/ftgl/texture_atlas.h"
#include "plugins/ftgl/ftgl_font_texture.h"
#include "plugins/ftgl/text_layout.h"
#include "plugins/ftgl/vertex_buffer.h"

FTGLTextData::FTGLTextData(vertex_buffer_t* buffer, std::shared_ptr<FTGLFontTexture> font)
    : id_(vyk::GenId()), buffer_(buffer), font_(std::move(font))
{
}

FTGLTextData::~FTGLTextData() { vertex_buffer_delete(buffer_); }

void FTGLTextData::add(const vyk::vec3& pen, const vyk::vec4& colour, const wchar_t* text)
{
    // The node's lock comes before the font's; code taking both must keep this order, or two
    // threads could deadlock.
    std::lock_guard<std::mutex> texts(lock_);
    std::lock_guard<std::mutex> glyphs(font_->glyph_lock());
    ftgl_plugin::layout_text(buffer_, font_->font(), text, pen, colour);
}

void FTGLTextData::clear()
{
    std::lock_guard<std::mutex> texts(lock_);
    vertex_buffer_clear(buffer_);
}

unsigned int FTGLTextData::atlas_texture()
{
    // A text of another node may be loading glyphs into this atlas meanwhile.
    std::lock_guard<std::mutex> glyphs(font_->glyph_lock());
    return font_->atlas()->id;
}

void FTGLTextData::draw()
{
    std::lock_guard<std::mutex> texts(lock_);
    vertex_buffer_render(buffer_, GL_TRIANGLES);
}
