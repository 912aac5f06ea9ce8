// Font: life, platform text, the plug-in's data, the string queue, and what bitmap and
// TrueType text share: their text meshes, the way vertices reach them and drawing.
#include "core/scene/font.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "core/base/log_mgr.h"
#include "core/foundation/renderer.h"
#include "core/gpu/font_bm_data.h"
#include "core/gpu/font_data.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/vertex.h"
#include "core/mesh/mesh.h"
#include "core/mesh/mesh_alloc_params.h"
#include "core/mesh/mesh_data.h"

namespace vyk {

namespace {

// Both sizes are bytes on the stack with the terminator included; a longer formatted text is cut,
// not refused.
const size_t PLATFORM_TEXT_SIZE = 4096;
const size_t QUEUED_TEXT_SIZE = 512;
// One less than the queued text's buffer: the wide formatter is handed that size.
const size_t QUEUED_WIDE_TEXT_SIZE = 511;

// vsnprintf into a zeroed buffer, so that an encoding error leaves an empty text.
void format_into(char* buffer, size_t size, const char* format, va_list args)
{
    std::memset(buffer, 0, size);
    if (std::vsnprintf(buffer, size, format, args) < 0)
        buffer[0] = '\0';
}

// The formatted forms: the text formatted into a buffer of `Size` bytes and handed to `draw`;
// false without a format.
template <size_t Size, class Draw>
bool draw_formatted(const char* format, va_list args, Draw draw)
{
    if (!format)
        return false;
    char text[Size];
    format_into(text, sizeof text, format, args);
    return draw(text);
}

}  // namespace

// ---- Life ----

Font::Font() : font_data_(new FontData), strings_(new BmData)
{
    set_type(NODE_TYPE_FONT);
    strings_->alloc_strings(MAX_STRINGS);
}

Font::~Font()
{
    // Without a renderer the meshes free only their CPU data.
    if (bm_mesh_)
        bm_mesh_->kill(nullptr, nullptr);
    if (tt_mesh_)
        tt_mesh_->kill(nullptr, nullptr);
    // After a clean-up the character set is already null and its delete does nothing. The queue
    // and the font data live until here, so both stay usable on a font that was cleaned up.
    delete charset_;
    free_baked_chars();
    delete strings_;
    delete font_data_;
}

bool Font::_cleanup(Renderer* renderer)
{
    if (renderer) {
        renderer->font_bitmap_windows_kill(font_data_);
        bm_release_charset_texture(renderer);
        // The GPU buffer is given back while the mesh still exists; the mesh itself goes
        // afterwards.
        bm_free_vb(renderer);
        if (bm_mesh_) {
            bm_mesh_->release(renderer, nullptr);
            // Nulled so that the destructor does not kill a mesh already released. Without a
            // renderer this block is skipped and the mesh waits for the destructor.
            bm_mesh_ = nullptr;
        }
        stbttf_release_font_texture(renderer);
        stbttf_free_vb(renderer);
        if (tt_mesh_) {
            tt_mesh_->release(renderer, nullptr);
            tt_mesh_ = nullptr;
        }
    }
    delete charset_;
    charset_ = nullptr;
    free_baked_chars();
    free_font_data();
    return Object::_cleanup(renderer);
}

int32_t Font::get_renderer_id() { return static_cast<int32_t>(font_data_->renderer_id); }

FontData* Font::get_font_data() { return font_data_; }

bool Font::free_font_data() { return true; }

void Font::set_viewport_info(int x, int y, int width, int height)
{
    font_data_->viewport_x = x;
    font_data_->viewport_y = y;
    font_data_->viewport_width = static_cast<uint32_t>(width);
    font_data_->viewport_height = height;
}

// ---- Platform text ----

bool Font::bitmap_font_linux_render(Renderer* renderer, RenderWindow* window, int x, int y,
                                    float r, float g, float b, float a, const char* text,
                                    unsigned long length)
{
    // The window must be non-null but is not passed on; the renderer is handed the font data
    // instead.
    if (!renderer || !window)
        return false;
    return renderer->font_bitmap_linux_render(font_data_, x, y, r, g, b, a, text, length);
}

bool Font::bitmap_font_linux_renderf(Renderer* renderer, RenderWindow* window, int x, int y,
                                     float r, float g, float b, float a, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The answer is held until va_end has run, which must happen in the function that called
    // va_start. The length is measured on the formatted text, so characters cut off by the buffer
    // are not counted.
    const bool drawn = draw_formatted<PLATFORM_TEXT_SIZE>(format, args, [&](const char* text) {
        return bitmap_font_linux_render(renderer, window, x, y, r, g, b, a, text,
                                        std::strlen(text));
    });
    va_end(args);
    return drawn;
}

// ---- The text plug-in's data and the layout target ----

void* Font::get_ftgl_data() { return ftgl_data_; }

void Font::set_ftgl_data(void* data) { ftgl_data_ = data; }

bool Font::map_gpu_memory_for_update(bool map) { return map_on_update_ = map; }

void Font::set_opengl_2_3_rendering_states(bool gl2, Node* node)
{
    if (bm_mesh_)
        bm_mesh_->set_opengl_2_3_rendering_states(gl2, nullptr);
    Object::set_opengl_2_3_rendering_states(gl2, node);
}

void Font::scale_vertices_position(const vec4& scale, Node* node)
{
    if (bm_mesh_)
        bm_mesh_->scale_vertices_position(scale, nullptr);
    Object::scale_vertices_position(scale, node);
}

// ---- The string queue ----

bool Font::bm_draw_text_2d(int x, int y, float r, float g, float b, float a, const char* text)
{
    return bm_draw_text_2d_v2(x, y, r, g, b, a, true, text);
}

bool Font::bm_draw_text_2d_v2(int x, int y, float r, float g, float b, float a, bool new_origin,
                              const char* text)
{
    // A call with x 10 and y 20 queues the string at (10, -20, 0). The cast comes before the
    // minus, so even the lowest int is negated without overflow.
    return strings_->add_string_v2(static_cast<float>(x), -static_cast<float>(y), 0.0f, r, g, b,
                                   a, text, new_origin);
}

bool Font::bm_draw_wtext_2d(int x, int y, float r, float g, float b, float a,
                            const wchar_t* text)
{
    return bm_draw_wtext_2d_v2(x, y, r, g, b, a, true, text);
}

bool Font::bm_draw_wtext_2d_v2(int x, int y, float r, float g, float b, float a,
                               bool new_origin, const wchar_t* text)
{
    return strings_->add_wstring(static_cast<float>(x), -static_cast<float>(y), 0.0f, r, g, b, a,
                                 text, new_origin);
}

bool Font::bm_draw_text_3d(float x, float y, float z, float r, float g, float b, float a,
                           const char* text)
{
    // Unlike in the 2D forms, y keeps its sign here.
    return strings_->add_string_v2(x, y, z, r, g, b, a, text, true);
}

bool Font::bm_draw_text_2df(int x, int y, float r, float g, float b, float a,
                            const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool drawn = draw_formatted<QUEUED_TEXT_SIZE>(
        format, args, [&](const char* text) { return bm_draw_text_2d(x, y, r, g, b, a, text); });
    va_end(args);
    return drawn;
}

bool Font::bm_draw_text_2df_v2(int x, int y, float r, float g, float b, float a,
                               bool new_origin, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool drawn = draw_formatted<QUEUED_TEXT_SIZE>(format, args, [&](const char* text) {
        return bm_draw_text_2d_v2(x, y, r, g, b, a, new_origin, text);
    });
    va_end(args);
    return drawn;
}

bool Font::bm_draw_text_3df(float x, float y, float z, float r, float g, float b, float a,
                            const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool drawn = draw_formatted<QUEUED_TEXT_SIZE>(
        format, args, [&](const char* text) { return bm_draw_text_3d(x, y, z, r, g, b, a, text); });
    va_end(args);
    return drawn;
}

bool Font::bm_draw_wtext_2df(int x, int y, float r, float g, float b, float a,
                             const wchar_t* format, ...)
{
    if (!format)
        return false;
    // Kept: the formatter is told one character less than the buffer holds.
    wchar_t text[QUEUED_TEXT_SIZE] = {};
    va_list args;
    va_start(args, format);
    // A text that does not fit makes vswprintf fail; what it wrote up to then is queued.
    std::vswprintf(text, QUEUED_WIDE_TEXT_SIZE, format, args);
    va_end(args);
    // A failed call need not leave a terminator where it stopped. Index 510 is the last element
    // the formatter may write, so ending the text there bounds it in every case.
    text[QUEUED_WIDE_TEXT_SIZE - 1] = L'\0';
    return bm_draw_wtext_2d(x, y, r, g, b, a, text);
}

void Font::bm_draw_reset()
{
    // The string counter goes back first, so that the character count is updated with the queue
    // already empty.
    strings_->reset_string_counter();
    strings_->update_num_chars();
}

unsigned long Font::bm_get_num_strings() { return strings_->get_string_counter(); }

unsigned long Font::bm_get_num_chars() { return strings_->get_num_chars(); }

// ---- Text meshes ----

bool Font::holds(Mesh* mesh, unsigned long num_chars)
{
    // Quads are written through Vertex pointers, so a mesh whose elements have another size does
    // not qualify, whatever its vertex count. Dividing the count by 6 avoids the overflow that
    // multiplying the characters could bring; 13 vertices hold 2 characters.
    MeshData* core = mesh ? mesh->get_mesh_data() : nullptr;
    return core && core->get_vertex_ptr() && core->get_vertex_elt_size() == sizeof(Vertex) &&
           core->get_num_vertices() / 6 >= num_chars;
}

unsigned long Font::text_mesh_capacity(unsigned long num_chars, unsigned long headroom) const
{
    if (num_chars > MAX_TEXT_CHARS) {
        LogMgr::get()->tracef_error(
            "Font %s - text vertex buffer allocation refused (%lu characters, at most %lu).",
            get_name(), num_chars, MAX_TEXT_CHARS);
        return 0;
    }
    // With a headroom of 1000, 300 characters give 1000, 1500 give 2500, and 262000 are capped at
    // 262144. The cap cannot fall below the characters asked for, because larger requests were
    // refused above.
    const unsigned long wanted = num_chars > headroom ? num_chars + headroom : headroom;
    return std::min(wanted, MAX_TEXT_CHARS);
}

bool Font::realloc_text_mesh(Renderer* renderer, Mesh*& mesh, unsigned long capacity)
{
    if (mesh) {
        // The buffers must go before the mesh data is freed, since the renderer finds them through
        // that data.
        if (renderer && mesh->get_mesh_data())
            renderer->vertex_buffer_gcore_kill(mesh->get_mesh_data());
        mesh->free_mesh_data();
    } else {
        // Stored through the reference at once, so the caller's pointer owns the mesh even when an
        // allocation below fails.
        mesh = new Mesh;
    }
    // A changed copy of the mesh's own parameters is set back, which leaves its other settings
    // alone. Interleaving is required because the layout treats the storage as one array of
    // Vertex; a capacity of 1000 asks for 6000 vertices.
    MeshDataVertexAttribsAllocParams params = mesh->get_vertex_alloc_params();
    params.use_separate_arrays = false;
    params.num_vertices = 6 * capacity;
    mesh->set_vertex_alloc_params(params);
    if (!mesh->alloc_vertex_data())
        return false;
    // Text is drawn without indices.
    return mesh->alloc_face_data(0, false);
}

void* Font::map_text_vertices(Renderer* renderer, Mesh* mesh, unsigned long num_chars)
{
    MeshData* core = mesh->get_mesh_data();
    GpuBufferData* buffer = core->vb();
    // A GPU buffer that is smaller than the text (made before the mesh last grew) is not written.
    if (!renderer || !buffer || buffer->size / (6 * sizeof(Vertex)) < num_chars)
        return nullptr;
    // The mapping stays open until unmap_text_vertices is called with mapped true. The size test
    // above rounds down: at 64 bytes a vertex, a character takes 384 bytes, so a buffer of 1000
    // bytes has room for 2.
    return renderer->vertex_buffer_map(buffer->buffer_object);
}

void Font::unmap_text_vertices(Renderer* renderer, Mesh* mesh, void* target, bool mapped)
{
    MeshData* core = mesh->get_mesh_data();
    // With mapped true, the renderer and the vertex buffer are used unchecked, so it may be passed
    // only after a successful mapping. Otherwise a non-null target means the CPU copy was written,
    // and the mesh data is told so; a null target changes nothing.
    if (mapped)
        renderer->vertex_buffer_unmap(core->vb()->buffer_object);
    else if (target)
        core->update_interleaved_vertex_array_set_state(true);
}

void Font::put_quad(void* target, unsigned long slot, const Corner (&corners)[6], float z,
                    const vec4& color)
{
    // No bounds are checked here: the target needs room for 6 × (slot + 1) vertices. Slot 2 fills
    // vertices 12 to 17.
    Vertex* vertex = static_cast<Vertex*>(target) + 6 * slot;
    for (const Corner& corner : corners) {
        vertex->position.x = corner.x;
        vertex->position.y = corner.y;
        vertex->position.z = z;
        vertex->uv0.x = corner.s;
        vertex->uv0.y = corner.t;
        vertex->color = color;
        ++vertex;
    }
}

void Font::render_text_mesh(Renderer* renderer, Mesh* mesh)
{
    // After a queue reset the mesh can still hold the last layout; the string count keeps that old
    // text from being drawn.
    if (!renderer || !mesh || bm_get_num_strings() == 0)
        return;
    // The mesh is private to the font, so it is given the font's transform before each draw, and a
    // moved font needs no new layout.
    mesh->set_transform(get_transform());
    mesh->render(renderer, nullptr);
}

void Font::release_texture(Renderer* renderer, HeldNode<Texture>& held)
{
    Texture* texture = held.take();
    // With nothing held there is nothing to give back, so releasing an empty holder does nothing.
    if (!texture)
        return;
    texture->remove_ref();
    // The font's own reference is dropped before the count is read. A count of 3 falls to 2 and
    // the texture is left to its other users; a count of 2 falls to 1 and the manager releases it.
    if (texture->get_ref() <= 1)
        TextureMgr::get()->release_texture(renderer, texture, nullptr);
}

}  // namespace vyk
