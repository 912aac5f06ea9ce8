// Fonts on the recording renderer: the font data and platform text, the string queue, bitmap
// font descriptions, page textures and their layout, TrueType bakes, their textures, widths and
// layout, the vertex buffers' growth (and what a failed growth leaves), and clean-up.
#include <gtest/gtest.h>

#include <stb/stb_truetype.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/base/mat4.h"
#include "core/base/vec4.h"
#include "core/foundation/render_window.h"
#include "core/foundation/vyk_api3d.h"
#include "core/gpu/font_bm_data.h"
#include "core/gpu/font_data.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_buffer_data.h"
#include "core/gpu/image.h"
#include "core/gpu/image_codec_stb.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/gpu/texture_mgr.h"
#include "core/gpu/vertex.h"
#include "core/scene/font.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/core/scene/font_test_util.h"
#include "tests/support/recording_renderer.h"

namespace font_test {

namespace {

using fonttest::BMFONT_XML;
using vyk::Font;
using vyk::GeometryCore;
using vyk::RecordingRenderer;
using vyk::Texture;
using vyk::TextureMgr;
using vyk::vec4;
using vyk::Vertex;

// Turns a value into the same text the recorder stores for a call's argument, so recorded calls
// can be compared as strings. Pass the value with the type of the renderer's own parameter, as in
// text(2ul) for a length or text(size_t{0}).
template <class T>
std::string text(T value)
{
    return vyk::RecordingRendererBase::arg_text(value);
}

// The two tinted colours differ from white and from each other, and TEAL has an alpha of 0.25, so
// a string drawn in another string's colour, or with its alpha dropped, fails in expect_slot.
const vec4 WHITE(1, 1, 1, 1);
const vec4 ORANGE(1.0f, 0.5f, 0.0f, 1.0f);
const vec4 TEAL(0.0f, 0.5f, 0.5f, 0.25f);

// One corner as the layout writes it: position x, y and texture coordinate s, t.
struct Corner {
    float x, y, s, t;
};

// The six corners of a bitmap glyph's quad, in the order the layout writes them.
void bitmap_quad(Corner (&out)[6], float left, float top, float right, float bottom, float s0,
                 float s1, float t0, float t1)
{
    // Two triangles that share the diagonal from left top to right bottom. The texture runs
    // upwards, so t0 belongs to the top edge and is the larger value: a glyph at row 0 of a
    // 64-pixel page with height 12 has t0 = 1 and t1 = 1 - 12/64 = 0.8125.
    const Corner corners[6] = {{left, top, s0, t0},     {right, top, s1, t0},
                               {right, bottom, s1, t1}, {right, bottom, s1, t1},
                               {left, bottom, s0, t1},  {left, top, s0, t0}};
    std::memcpy(out, corners, sizeof corners);
}

// Slot `slot` holds the six corners at depth z in the colour; the components the layout does
// not write keep a new vertex's values.
void expect_slot(const std::vector<Vertex>& vertices, size_t slot, const Corner (&corners)[6],
                 float z, const vec4& color)
{
    // Guards the indexing below: slot 2 needs at least 18 vertices. A fatal assertion returns only
    // from this helper, not from the calling test, so callers that read the vertices themselves
    // check the count first.
    ASSERT_GE(vertices.size(), 6 * slot + 6);
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE("slot " + std::to_string(slot) + ", vertex " + std::to_string(k));
        const Vertex& v = vertices[6 * slot + k];
        EXPECT_FLOAT_EQ(v.position.x, corners[k].x);
        EXPECT_FLOAT_EQ(v.position.y, corners[k].y);
        EXPECT_FLOAT_EQ(v.position.z, z);
        EXPECT_FLOAT_EQ(v.position.w, 1.0f);
        EXPECT_FLOAT_EQ(v.uv0.x, corners[k].s);
        EXPECT_FLOAT_EQ(v.uv0.y, corners[k].t);
        EXPECT_FLOAT_EQ(v.uv0.z, 0.0f);
        EXPECT_FLOAT_EQ(v.uv0.w, 1.0f);
        EXPECT_FLOAT_EQ(v.normal.x, 0.0f);
        EXPECT_FLOAT_EQ(v.normal.w, 1.0f);
        EXPECT_FLOAT_EQ(v.color.x, color.x);
        EXPECT_FLOAT_EQ(v.color.y, color.y);
        EXPECT_FLOAT_EQ(v.color.z, color.z);
        EXPECT_FLOAT_EQ(v.color.w, color.w);
    }
}

bool is_new_vertex(const Vertex& v)
{
    // The comparison is on raw bytes, not on values, so writing -0.0 over a 0.0 already makes a
    // vertex count as changed. This is how the tests prove that the layout left a slot alone.
    const Vertex fresh;
    return std::memcmp(&v, &fresh, sizeof v) == 0;
}

// What the renderer is given to draw: the vertices of the draw range, read at the draw.
struct Drawn {
    // Stays 0 until the first draw reaches the renderer, which lets a test tell a skipped draw
    // from a draw with an empty range.
    int draws = 0;
    uint32_t first = 0;
    uint32_t count = 0;
    std::vector<Vertex> vertices;
};

// A recording renderer that also does what the OpenGL one does to a geometry core: an upload
// sizes and names its vertex buffer, an update takes the CPU copy and clears its mark, and a
// mapping hands out memory of the buffer's size.
class FontRenderer : public RecordingRenderer {
public:
    FontRenderer()
    {
        // Setting the size and a non-zero name makes the buffer look uploaded to the font. Before
        // this hook has run, a mapped layout finds no buffer and does not ask for a mapping at
        // all.
        set_hook("vertex_buffer_gcore_upload", [](vyk::RendererGpu*, GeometryCore* core) {
            core->vb()->size = core->get_total_vertex_buffer_size();
            core->vb()->buffer_object = BUFFER_NAME;
        });
        // Clears the mark that says the CPU copy is newer than the GPU buffer. Tests read the mark
        // after a draw to see whether a later layout wrote to the CPU copy.
        set_hook("vertex_buffer_gcore_update", [](GeometryCore* core) {
            core->update_interleaved_vertex_array_set_state(false);
        });
        // The hook captures this, so a FontRenderer must stay where it was built and must not be
        // copied. The vertices are copied out at draw time because the next layout writes into the
        // same mesh.
        set_hook("vertex_buffer_gcore_draw", [this](GeometryCore* core) {
            ++drawn.draws;
            drawn.first = core->draw_range_first;
            drawn.count = core->draw_range_count;
            drawn.vertices.clear();
            for (uint32_t k = 0; k < drawn.count; ++k) {
                const Vertex* v = core->get_vertex(drawn.first + k);
                // A null vertex becomes a default one, so the copied list always has as many
                // entries as the draw range and slot indices keep their meaning.
                drawn.vertices.push_back(v ? *v : Vertex());
            }
            last_core = core;
        });
    }

    // Mapping answers null until a test maps.
    void map_into_memory(size_t num_vertices)
    {
        // The lambda asks for the data pointer at each mapping, so calling this again with another
        // size also works. The memory must hold the whole mesh, since the layout writes through a
        // bare pointer: 6000 vertices for the bitmap mesh's first size, 6 * 512 for the TrueType
        // one.
        mapped.assign(num_vertices, Vertex());
        set_hook("vertex_buffer_map", [this](unsigned int) -> void* { return mapped.data(); });
    }

    // The in-class value is enough without a separate definition, because the code here only reads
    // the value and never binds a reference to it or takes its address.
    static const unsigned int BUFFER_NAME = 42;
    Drawn drawn;
    // Points at the font's own mesh and holds no reference, so it is valid only while that font
    // keeps the mesh. Growth resizes the same object, which is why tests may keep the pointer
    // across it.
    GeometryCore* last_core = nullptr;
    std::vector<Vertex> mapped;
};

// A font held as a scene holds one; the test ends its life with release.
Font* held_font()
{
    Font* font = new Font;
    font->add_ref();
    return font;
}

// Every test has the stb codec registered, so that page textures can be decoded.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        stb_ = new vyk::ImageCodecStb;
        // The fixture's own reference, paired with the release at the end of TearDown.
        stb_->add_ref();
        TextureMgr::get()->register_image_codec_plugin(stb_);
        font_ = held_font();
    }
    // The order matters. The font goes first, while the renderer and the texture manager it gives
    // its textures back to still work; then the manager stops; the codec goes last. font_ is null
    // when a test has already killed the font itself.
    void TearDown() override
    {
        if (font_)
            font_->release(&renderer_, nullptr);
        TextureMgr::get()->stop(nullptr);
        stb_->release();
    }

    // The hand-written description with its page texture.
    bool load_bitmap_font()
    {
        // Loads the description first and stops there if it fails. The bitmap layout needs both
        // parts: the description places the glyphs, and the vertex buffer is refused without a
        // page texture.
        return font_->bm_load_charset_from_memory(BMFONT_XML) &&
               font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size());
    }

    // Characters 32 to 287 of DejaVu Sans at 24 pixels in 256 × 256.
    bool bake_dejavu()
    {
        // This form takes no character range; the tests check its results against a reference bake
        // that starts at 32 and has 256 characters.
        return font_->stbttf_load_font_texture_from_memory(&renderer_, dejavu_.data(),
                                                           dejavu_.size(), 24.0f, 256, 256);
    }

    FontRenderer renderer_;
    Font* font_ = nullptr;
    vyk::ImageCodecStb* stb_ = nullptr;
    // A new fixture is built for each test, so both byte arrays are made afresh each time. They
    // are not const because the font's loading calls are given plain, non-const pointers.
    std::vector<unsigned char> page_ = fonttest::page_png();
    std::vector<unsigned char> dejavu_ = fonttest::read_file(fonttest::DEJAVU);
};

// ---- Font data and platform text ----

TEST_F(FontTest, NewFontIsAnArialFontOfSize14WithNothingLoaded)
{
    EXPECT_EQ(static_cast<vyk::Node*>(font_)->get_type(), vyk::NODE_TYPE_FONT);
    EXPECT_TRUE(font_->is_type_of(vyk::NODE_TYPE_OBJECT));
    // The pointer is to the font's live data, not a copy: the viewport set further down is read
    // back through it, and writing renderer_id through it changes what the font answers.
    vyk::FontData* data = font_->get_font_data();
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(data->name, "Arial");
    EXPECT_EQ(data->size, 14u);
    EXPECT_EQ(data->viewport_x, 0);
    EXPECT_EQ(data->viewport_height, 0);
    EXPECT_EQ(font_->get_renderer_id(), 0);
    EXPECT_EQ(font_->bm_get_num_strings(), 0u);
    EXPECT_EQ(font_->bm_get_charset(), nullptr);
    EXPECT_STREQ(font_->bm_get_charset_image_filename(), "");
    EXPECT_EQ(font_->bm_get_charset_texture(), nullptr);
    EXPECT_EQ(font_->get_ftgl_data(), nullptr);
    EXPECT_TRUE(font_->free_font_data());

    font_->set_viewport_info(5, 6, 640, 480);
    EXPECT_EQ(data->viewport_x, 5);
    EXPECT_EQ(data->viewport_y, 6);
    EXPECT_EQ(data->viewport_width, 640u);
    EXPECT_EQ(data->viewport_height, 480);
    data->renderer_id = 9;
    EXPECT_EQ(font_->get_renderer_id(), 9) << "the font data's, not the node's";
    int plugin_state = 0;
    font_->set_ftgl_data(&plugin_state);
    EXPECT_EQ(font_->get_ftgl_data(), &plugin_state);
    // With no mesh made yet, the call simply answers with the state it was given.
    EXPECT_TRUE(font_->map_gpu_memory_for_update(true));
    EXPECT_FALSE(font_->map_gpu_memory_for_update(false));
}

TEST_F(FontTest, PlatformTextGoesToTheRendererWithTheFontData)
{
    vyk::RenderWindow render_window;
    vyk::RenderWindow* window = &render_window;
    // The recorder stores the font data's address as the first argument, then x, y, the four
    // colour components, the text and its length. That puts the text at index 7 and the length at
    // index 8 in the checks below.
    const std::string data = text(font_->get_font_data());
    EXPECT_FALSE(font_->bitmap_font_linux_render(nullptr, window, 1, 2, 1, 0, 0, 1, "hi", 2));
    EXPECT_FALSE(font_->bitmap_font_linux_render(&renderer_, nullptr, 1, 2, 1, 0, 0, 1, "hi", 2));
    // The two refused calls must stop before the renderer: a null renderer could not be called,
    // and the null window is turned down by the font and not passed on.
    EXPECT_EQ(renderer_.count("font_bitmap_linux_render"), 0u);

    renderer_.set_answer("font_bitmap_linux_render", true);
    EXPECT_TRUE(font_->bitmap_font_linux_render(&renderer_, window, 1, 2, 1, 0, 0, 1, "hi", 2));
    EXPECT_TRUE(font_->bitmap_font_linux_renderf(&renderer_, window, 3, 4, 0, 1, 0, 1, "%d fps", 60));
    // The formatted form keeps 4,095 characters and a terminator. The length handed to the
    // renderer must be that of the cut text; passing on the full length of 5,000 would make it
    // read past the end.
    const std::string long_text(5000, 'x');
    EXPECT_TRUE(font_->bitmap_font_linux_renderf(&renderer_, window, 0, 0, 1, 1, 1, 1, "%s",
                                                 long_text.c_str()));
    const auto calls = renderer_.calls_of("font_bitmap_linux_render");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<std::string>{data, text(1), text(2), text(1.0f),
                                                        text(0.0f), text(0.0f), text(1.0f),
                                                        text("hi"), text(2ul)}));
    EXPECT_EQ(calls[1].args[7], text("60 fps"));
    EXPECT_EQ(calls[1].args[8], text(6ul));
    EXPECT_EQ(calls[2].args[7], text(std::string(4095, 'x').c_str())) << "cut to 4,095";
    EXPECT_EQ(calls[2].args[8], text(4095ul));
}

// ---- The string queue ----

TEST(FontBmDataTest, RecordsKeepTheirTextsAndCountTheirCharacters)
{
    Font::BmData queue;
    EXPECT_FALSE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, "none yet", true)) << "no records";
    ASSERT_TRUE(queue.alloc_strings(3));
    EXPECT_EQ(queue.get_capacity(), 3u);
    // Valid indices run from 0 to 2 here. The bound is the capacity and not the number of queued
    // strings, as the read of record 1 after a reset shows later.
    EXPECT_EQ(queue.get_string(3), nullptr);

    // A refused null text takes no record, so "abc" still lands in record 0 and the counter ends
    // at 2, not 4.
    EXPECT_FALSE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, nullptr, true));
    EXPECT_FALSE(queue.add_wstring(0, 0, 0, 1, 1, 1, 1, nullptr, true));
    EXPECT_TRUE(queue.add_string_v2(1, 2, 3, 0.1f, 0.2f, 0.3f, 0.4f, "abc", false));
    const std::wstring wide(300, L'\x263A');
    EXPECT_TRUE(queue.add_wstring(4, 5, 6, 1, 1, 1, 1, wide.c_str(), true));
    EXPECT_EQ(queue.get_string_counter(), 2u);
    // "abc" gives 3 and the wide text gives 255, the part that was kept, and not its full 300.
    // Vertex buffers are sized from this total, so it has to match what a record really holds.
    EXPECT_EQ(queue.get_num_chars(), 3u + 255u);

    const Font::BmString* first = queue.get_string(0);
    EXPECT_EQ(first->text, "abc");
    EXPECT_EQ(first->wide_length, 0u);
    EXPECT_FLOAT_EQ(first->z, 3.0f);
    EXPECT_FLOAT_EQ(first->color.w, 0.4f);
    EXPECT_FALSE(first->new_origin);
    const Font::BmString* second = queue.get_string(1);
    EXPECT_EQ(second->wide_length, 255u) << "the first 255 wide characters";
    // Building the string from the bare array stops at the terminator, so this also proves that
    // the cut text is terminated within its record.
    EXPECT_EQ(std::wstring(second->wide_text), wide.substr(0, 255));

    // Takes the third and last record, so the next string must be refused.
    EXPECT_TRUE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, "x", true));
    EXPECT_FALSE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, "full", true));

    // Resetting keeps the records; the next strings overwrite them in order.
    queue.reset_string_counter();
    EXPECT_EQ(queue.get_num_chars(), 0u);
    EXPECT_EQ(queue.get_string(1)->wide_length, 255u);
    EXPECT_TRUE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, "de", true));
    EXPECT_TRUE(queue.add_string_v2(0, 0, 0, 1, 1, 1, 1, "fgh", true));
    EXPECT_EQ(queue.get_string(1)->wide_length, 0u) << "8-bit text replaces the wide text";
    // Two characters of "de" and three of "fgh". The 255 wide characters that record 1 held before
    // the reset must not be counted again.
    EXPECT_EQ(queue.get_num_chars(), 5u);

    // Each form clears the other in a reused record, an empty wide string included.
    queue.reset_string_counter();
    EXPECT_TRUE(queue.add_wstring(0, 0, 0, 1, 1, 1, 1, L"", true));
    EXPECT_TRUE(queue.get_string(0)->text.empty()) << "the old 8-bit text is gone";
    EXPECT_EQ(queue.get_string(0)->get_num_chars(), 0u);
    // Recounts from the records. Only record 0 is queued, and it is empty; record 1 still holds
    // "fgh" and record 2 holds "x" from before the reset, so a total of 0 shows that stale records
    // are left out.
    queue.update_num_chars();
    EXPECT_EQ(queue.get_num_chars(), 0u);

    queue.free_strings();
    EXPECT_EQ(queue.get_capacity(), 0u);
    EXPECT_EQ(queue.get_string_counter(), 0u);
}

// Every way of queuing a string, by name.
struct DrawForm {
    const char* name;
    // A plain function pointer, so the table's lambdas cannot capture anything and get the font as
    // an argument.
    bool (*draw)(Font* font, const char* text);
};

// The order is relied on: the test of formatted text picks entries 3, 4, 5 and 8 by index, so add
// new forms at the end or change those indices too. The formatted forms test for null themselves,
// because a null argument for %s is undefined behaviour.
const DrawForm DRAW_FORMS[] = {
    {"2d", [](Font* f, const char* t) { return f->bm_draw_text_2d(1, 2, 1, 1, 1, 1, t); }},
    {"2d_v2", [](Font* f, const char* t) { return f->bm_draw_text_2d_v2(1, 2, 1, 1, 1, 1, false, t); }},
    {"3d", [](Font* f, const char* t) { return f->bm_draw_text_3d(1, 2, 3, 1, 1, 1, 1, t); }},
    {"2df", [](Font* f, const char* t) { return t && f->bm_draw_text_2df(1, 2, 1, 1, 1, 1, "%s", t); }},
    {"2df_v2",
     [](Font* f, const char* t) { return t && f->bm_draw_text_2df_v2(1, 2, 1, 1, 1, 1, true, "%s", t); }},
    {"3df", [](Font* f, const char* t) { return t && f->bm_draw_text_3df(1, 2, 3, 1, 1, 1, 1, "%s", t); }},
    {"wtext_2d",
     [](Font* f, const char* t) {
         // The temporary wide string lives until the end of the full expression, so the pointer is
         // valid for the whole call. Each char is widened on its own, which is right for the ASCII
         // texts used here.
         return f->bm_draw_wtext_2d(1, 2, 1, 1, 1, 1, t ? std::wstring(t, t + std::strlen(t)).c_str() : nullptr);
     }},
    {"wtext_2d_v2",
     [](Font* f, const char* t) {
         // Asks for no new origin. That changes where the TrueType layout puts the string, but not
         // whether it is queued or how it is counted.
         return f->bm_draw_wtext_2d_v2(1, 2, 1, 1, 1, 1, false,
                                       t ? std::wstring(t, t + std::strlen(t)).c_str() : nullptr);
     }},
    {"wtext_2df",
     [](Font* f, const char* t) {
         return t && f->bm_draw_wtext_2df(1, 2, 1, 1, 1, 1, L"%ls", std::wstring(t, t + std::strlen(t)).c_str());
     }},
};

TEST_F(FontTest, EveryDrawFormRefusesNullTextAndTheStringAfterTheLast)
{
    // These calls pass a null format, or a null text for the plain form. The table cannot reach
    // the null format, since its formatted entries always supply one.
    EXPECT_FALSE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, nullptr));
    EXPECT_FALSE(font_->bm_draw_text_2df(0, 0, 1, 1, 1, 1, nullptr));
    EXPECT_FALSE(font_->bm_draw_text_2df_v2(0, 0, 1, 1, 1, 1, true, nullptr));
    EXPECT_FALSE(font_->bm_draw_text_3df(0, 0, 0, 1, 1, 1, 1, nullptr));
    EXPECT_FALSE(font_->bm_draw_wtext_2df(0, 0, 1, 1, 1, 1, nullptr));
    for (const DrawForm& form : DRAW_FORMS) {
        SCOPED_TRACE(form.name);
        EXPECT_FALSE(form.draw(font_, nullptr));
        // Drops the string that the previous form queued in its last check, so each form starts
        // with an empty queue and must fit exactly MAX_STRINGS strings.
        font_->bm_draw_reset();
        for (unsigned long i = 0; i < Font::MAX_STRINGS; ++i)
            ASSERT_TRUE(form.draw(font_, "ab")) << "string " << i;
        EXPECT_FALSE(form.draw(font_, "ab")) << "the 513th string";
        EXPECT_EQ(font_->bm_get_num_strings(), 512u);
        // 512 strings of 2 characters. The refused 513th string must add neither to the string
        // count nor to the characters.
        EXPECT_EQ(font_->bm_get_num_chars(), 1024u);
        font_->bm_draw_reset();
        EXPECT_EQ(font_->bm_get_num_strings(), 0u);
        EXPECT_EQ(font_->bm_get_num_chars(), 0u);
        EXPECT_TRUE(form.draw(font_, "ab")) << "after the reset";
    }
}

TEST_F(FontTest, FormattedTextIsCutToItsBuffer)
{
    const std::string long_text(600, 'y');
    const struct {
        const char* name;
        bool (*draw)(Font* font, const char* text);
        // Characters that must remain of a text of 600. The 8-bit forms keep 511 and a terminator.
        unsigned long kept;
    } cases[] = {
        {"2df", DRAW_FORMS[3].draw, 511},
        {"2df_v2", DRAW_FORMS[4].draw, 511},
        {"3df", DRAW_FORMS[5].draw, 511},
        // The record keeps 255 of the formatted wide characters.
        {"wtext_2df", DRAW_FORMS[8].draw, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        font_->bm_draw_reset();
        EXPECT_TRUE(c.draw(font_, long_text.c_str()));
        EXPECT_EQ(font_->bm_get_num_chars(), c.kept);
        font_->bm_draw_reset();
        // A short text after a long one must count only its own 5 characters, so nothing of the
        // cut text may remain in the reused record.
        EXPECT_TRUE(c.draw(font_, "short"));
        EXPECT_EQ(font_->bm_get_num_chars(), 5u);
    }
}

// ---- Bitmap-font descriptions ----

TEST_F(FontTest, DescriptionGivesEveryFieldOfTheCharacterSet)
{
    ASSERT_TRUE(font_->bm_load_charset_from_memory(BMFONT_XML));
    const Font::BmCharset* charset = font_->bm_get_charset();
    ASSERT_NE(charset, nullptr);
    EXPECT_EQ(charset->line_height, 18);
    EXPECT_EQ(charset->base, 14);
    EXPECT_EQ(charset->scale_width, 64);
    EXPECT_EQ(charset->scale_height, 64);
    // The first and last of the four padding values, and below them both spacing values, show that
    // the lists are split and stored in the order they are written.
    EXPECT_EQ(charset->padding[0], 1);
    EXPECT_EQ(charset->padding[3], 4);
    EXPECT_EQ(charset->spacing[0], 3);
    EXPECT_EQ(charset->spacing[1], 1);
    EXPECT_STREQ(font_->bm_get_charset_image_filename(), "page.png");
    // Glyphs are indexed by character code. These numbers return in the layout tests: on the
    // 64-pixel page, B's s runs from 16/64 = 0.25 to (16 + 8)/64 = 0.375.
    const Font::BmGlyph& b = charset->glyphs['B'];
    EXPECT_EQ(b.x, 16);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.width, 8);
    EXPECT_EQ(b.height, 12);
    EXPECT_EQ(b.x_offset, -2);
    EXPECT_EQ(b.y_offset, 3);
    EXPECT_EQ(b.x_advance, 9);
    EXPECT_EQ(charset->glyphs[' '].x_advance, 5);
    EXPECT_EQ(charset->glyphs['C'].x_advance, 0) << "a character the description leaves out";
}

TEST_F(FontTest, DescriptionCasesKeepWhatTheyDoNotSay)
{
    // After the name and the XML come the expected values. A field left at 0 or an empty string
    // means that the description does not set it, or sets it in a form that must be ignored.
    const struct {
        const char* name;
        const char* xml;
        int16_t line_height;
        const char* page_file;
        uint16_t glyph_65_width;
        int32_t spacing;
    } cases[] = {
        {"common without lineHeight",
         "<font><common base='3' scaleW='8' scaleH='8'/></font>", 0, "", 0, 0},
        {"a char of id 300 and one of id -1",
         "<font><chars><char id='300' width='7'/><char id='-1' width='7'/>"
         "<char id='65' width='5'/></chars></font>",
         0, "", 5, 0},
        {"a second pages element",
         "<font><pages><page file='first.png'/></pages><pages><page file='second.png'/></pages></font>",
         0, "first.png", 0, 0},
        {"pages whose first child is not a page",
         "<font><pages><other file='x.png'/><page file='y.png'/></pages>"
         "<pages><page file='z.png'/></pages></font>",
         0, "z.png", 0, 0},
        {"attributes that are not integers, unknown elements",
         "<font><unknown lineHeight='9'/><common lineHeight='tall'/>"
         "<chars><char id='65' width='wide'/><glyph id='65' width='3'/></chars></font>",
         0, "", 0, 0},
        {"spacing with one value, any root name",
         "<anything><info spacing='7'/><common lineHeight='11'/></anything>", 11, "", 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One font loads all the cases in turn, so each load has to start from an empty character
        // set. The second case gives glyph 65 a width of 5, and the third expects 0 again.
        ASSERT_TRUE(font_->bm_load_charset_from_memory(c.xml));
        const Font::BmCharset* charset = font_->bm_get_charset();
        ASSERT_NE(charset, nullptr);
        EXPECT_EQ(charset->line_height, c.line_height);
        EXPECT_STREQ(charset->page_file, c.page_file);
        EXPECT_EQ(charset->glyphs[65].width, c.glyph_65_width);
        EXPECT_EQ(charset->spacing[0], c.spacing);
        EXPECT_EQ(charset->spacing[1], 0);
        // Looks at the rest of the table for stray writes. An id of 300 cut to 8 bits would land
        // on glyph 44, and -1 on glyph 255; both must be dropped instead.
        for (int id = 0; id < Font::BmCharset::NUM_GLYPHS; ++id) {
            if (id != 65) {
                ASSERT_EQ(charset->glyphs[id].width, 0) << "glyph " << id;
            }
        }
    }
}

TEST_F(FontTest, UnreadableDescriptionsAreRefusedAndKeepThePreviousOne)
{
    ASSERT_TRUE(font_->bm_load_charset_from_memory(BMFONT_XML));
    // Null, no text, no root element, a tag that is not closed, and text that is not XML. In each
    // case the old character set must survive, so a failed load may replace it only after the
    // parse has succeeded.
    const char* const refused[] = {nullptr, "", "<!-- no element -->", "<font><common></font>",
                                   "not xml at all <"};
    for (const char* xml : refused) {
        SCOPED_TRACE(xml ? xml : "null");
        EXPECT_FALSE(font_->bm_load_charset_from_memory(xml));
        ASSERT_NE(font_->bm_get_charset(), nullptr);
        EXPECT_EQ(font_->bm_get_charset()->line_height, 18);
    }
    EXPECT_FALSE(font_->bm_load_charset(nullptr));
    EXPECT_FALSE(font_->bm_load_charset("/nonexistent/font.fnt"));
}

TEST_F(FontTest, DescriptionFileIsReadWhole)
{
    TempFolder folder;
    const std::string path = folder.path("test.fnt");
    TempFolder::write(path, BMFONT_XML);
    ASSERT_TRUE(font_->bm_load_charset(path.c_str()));
    EXPECT_EQ(font_->bm_get_charset()->glyphs['A'].x_advance, 12);
    EXPECT_STREQ(font_->bm_get_charset_image_filename(), "page.png");
}

// ---- Page textures ----

TEST_F(FontTest, PageTextureIsHeldOnceAndUploadedWithMipmaps)
{
    TextureMgr* mgr = TextureMgr::get();
    // Counts are compared with this starting value and not with 0, so the test does not depend on
    // what the manager already lists.
    const uint64_t listed = mgr->get_num_resources();
    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size()));
    Texture* texture = font_->bm_get_charset_texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_ref(), 2) << "the manager's and the font's";
    EXPECT_EQ(mgr->get_num_resources(), listed + 1);
    EXPECT_TRUE(texture->get_data_ptr()->gen_mipmaps);
    EXPECT_FALSE(texture->get_gpu_compression_state());
    EXPECT_EQ(texture->get_data_ptr()->get_pixel_format(), vyk::PIXEL_FORMAT_RGB_U8);
    EXPECT_EQ(texture->get_data_ptr()->get_width(), 64u);
    // The recorded arguments hold the texture data at index 1 and a size_t at index 2. That number
    // is 0 for a bitmap page, while the TrueType build takes it from its caller.
    const auto loads = renderer_.calls_of("texture_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args[1], text(texture->get_data_ptr()));
    EXPECT_EQ(loads[0].args[2], text(size_t{0}));

    // A second page replaces the first, which the manager then lets go.
    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory_v2(&renderer_, page_.data(), page_.size(),
                                                              vyk::PIXEL_FORMAT_RGB_U8, true));
    // From here on the first page has been let go, so the pointer in texture must not be followed
    // any more. The unchanged resource count shows that the old page left when the new one came
    // in.
    EXPECT_NE(font_->bm_get_charset_texture(), nullptr);
    EXPECT_TRUE(font_->bm_get_charset_texture()->get_gpu_compression_state());
    EXPECT_EQ(mgr->get_num_resources(), listed + 1);

    EXPECT_TRUE(font_->bm_release_charset_texture(&renderer_));
    EXPECT_EQ(font_->bm_get_charset_texture(), nullptr);
    EXPECT_EQ(mgr->get_num_resources(), listed);
    EXPECT_TRUE(font_->bm_release_charset_texture(&renderer_)) << "nothing held";
}

TEST_F(FontTest, FailedPageTextureLeavesThePreviousOneReleased)
{
    TextureMgr* mgr = TextureMgr::get();
    const uint64_t listed = mgr->get_num_resources();
    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size()));
    // Unlike a failed description, a failed page does not keep the old one: the page held so far
    // is released before the new bytes are decoded, so the font ends up with none.
    unsigned char garbage[] = "not an image";
    EXPECT_FALSE(font_->bm_load_charset_texture_from_memory(&renderer_, garbage, sizeof garbage));
    EXPECT_EQ(font_->bm_get_charset_texture(), nullptr);
    EXPECT_EQ(mgr->get_num_resources(), listed);

    EXPECT_FALSE(font_->bm_load_charset_texture(&renderer_, nullptr));
    EXPECT_FALSE(font_->bm_load_charset_texture(&renderer_, "/nonexistent/page.png"));
    EXPECT_FALSE(font_->bm_load_charset_texture_from_memory(&renderer_, nullptr, 10));

    // A page that decodes but does not upload stays the font's.
    renderer_.set_answer("texture_load", false);
    EXPECT_FALSE(font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size()));
    // Decoding and uploading are separate steps, and only the first decides whether the font keeps
    // the page. A false answer therefore does not mean that there is no page texture.
    EXPECT_NE(font_->bm_get_charset_texture(), nullptr);
}

TEST_F(FontTest, PageTextureFromAFile)
{
    TempFolder folder;
    const std::string path = folder.path("page.png");
    // The string is built from a range, so zero bytes in the PNG are kept; a C string would end at
    // the first one.
    TempFolder::write(path, std::string(page_.begin(), page_.end()));
    ASSERT_TRUE(font_->bm_load_charset_texture(&renderer_, path.c_str()));
    ASSERT_NE(font_->bm_get_charset_texture(), nullptr);
    EXPECT_EQ(font_->bm_get_charset_texture()->get_data_ptr()->get_height(), 64u);
}

// ---- Bitmap text layout ----

TEST_F(FontTest, BitmapLayoutPlacesEachGlyphByItsOffsetsSizeAndAdvance)
{
    ASSERT_TRUE(load_bitmap_font());
    // The scale multiplies offsets, sizes and advances, but not the origin given with the string.
    font_->bm_set_scale(2.0f);
    ASSERT_TRUE(font_->bm_draw_text_2d(10, 20, ORANGE.x, ORANGE.y, ORANGE.z, ORANGE.w, "AB "));
    // After a space the pen also moves by twice the first spacing value.
    ASSERT_TRUE(font_->bm_draw_text_3d(0, 5, 7, TEAL.x, TEAL.y, TEAL.z, TEAL.w, " A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);

    const Drawn& drawn = renderer_.drawn;
    ASSERT_EQ(drawn.draws, 1);
    EXPECT_EQ(drawn.first, 0u);
    // Six vertices for each of the 5 characters, spaces included: "AB " has 3 and " A" has 2. A
    // space takes a slot although its quad has no area.
    EXPECT_EQ(drawn.count, 30u);
    // A is 10 by 12 with offsets 1 and 2. The 2D form negates y, so with scale 2 and the pen at
    // (10, -20): left 10 + 2 = 12, right 12 + 20 = 32, top -20 - 4 = -24, bottom -24 - 24 = -48.
    const float t1 = 1.0f - 12.0f / 64.0f;
    Corner quad[6];
    // "AB " from (10, -20): A at pen 10, B at pen 10 + 24, the space at 34 + 18.
    bitmap_quad(quad, 12, -24, 32, -48, 0.0f, 10.0f / 64, 1.0f, t1);
    expect_slot(drawn.vertices, 0, quad, 0.0f, ORANGE);
    // B is 8 by 12 with offsets -2 and 3, and the pen stands at 34: left 34 - 4 = 30, right 30 +
    // 16 = 46, top -20 - 6 = -26, bottom -26 - 24 = -50. A negative offset may reach back into the
    // space of the glyph before.
    bitmap_quad(quad, 30, -26, 46, -50, 0.25f, 0.375f, 1.0f, t1);
    expect_slot(drawn.vertices, 1, quad, 0.0f, ORANGE);
    bitmap_quad(quad, 52, -20, 52, -20, 0.5f, 0.5f, 1.0f, 1.0f);
    expect_slot(drawn.vertices, 2, quad, 0.0f, ORANGE);
    // " A" from (0, 5, 7): the space moves the pen by 2 × 5 + 2 × 3.
    bitmap_quad(quad, 0, 5, 0, 5, 0.5f, 0.5f, 1.0f, 1.0f);
    expect_slot(drawn.vertices, 3, quad, 7.0f, TEAL);
    // The 3D form takes y as given. The pen is at 0 + 10 + 6 = 16, so A's left is 16 + 2 = 18, its
    // right 18 + 20 = 38, its top 5 - 4 = 1 and its bottom 1 - 24 = -23.
    bitmap_quad(quad, 18, 1, 38, -23, 0.0f, 10.0f / 64, 1.0f, t1);
    expect_slot(drawn.vertices, 4, quad, 7.0f, TEAL);
    // With false as its second argument the update writes to the CPU copy and asks for no mapping.
    EXPECT_EQ(renderer_.count("vertex_buffer_map"), 0u);
}

TEST_F(FontTest, BitmapLayoutSkipsWideStringsButKeepsTheirSlots)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(font_->bm_draw_wtext_2d(0, 0, 1, 1, 1, 1, L"AB"));
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);
    // Three characters in all: the two wide ones count towards the buffer and the draw range
    // although this layout writes nothing for them.
    ASSERT_EQ(renderer_.drawn.count, 18u);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_TRUE(is_new_vertex(renderer_.drawn.vertices[k])) << "vertex " << k;
    Corner quad[6];
    // At the default scale of 1, A is placed from its raw offsets and size: left 1, top -2, right
    // 1 + 10 = 11, bottom -2 - 12 = -14. It lands in slot 2, after the two skipped slots.
    bitmap_quad(quad, 1, -2, 11, -14, 0.0f, 10.0f / 64, 1.0f, 1.0f - 12.0f / 64);
    expect_slot(renderer_.drawn.vertices, 2, quad, 0.0f, WHITE);
}

TEST_F(FontTest, BitmapVertexBufferNeedsTheRendererTheDescriptionAndThePage)
{
    // An empty queue is a success, and it is answered before the description and the page are
    // looked at. Likewise, room for 0 characters needs no renderer.
    EXPECT_TRUE(font_->bm_update_vb(&renderer_, false)) << "nothing queued";
    EXPECT_TRUE(font_->bm_alloc_vb(nullptr, 0));
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    EXPECT_FALSE(font_->bm_update_vb(nullptr, false));
    EXPECT_FALSE(font_->bm_update_vb(&renderer_, false)) << "no description, no page";
    ASSERT_TRUE(font_->bm_load_charset_from_memory(BMFONT_XML));
    EXPECT_FALSE(font_->bm_update_vb(&renderer_, false)) << "no page";
    EXPECT_FALSE(font_->bm_alloc_vb(&renderer_, 1));
    // Rendering without a mesh must return quietly, even though a string is queued.
    font_->bm_render_vb(&renderer_);
    EXPECT_EQ(renderer_.drawn.draws, 0);

    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size()));
    EXPECT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_draw_reset();
    // By now a mesh with a filled draw range exists, so it is the empty queue that must stop the
    // draw; otherwise the last frame's text would appear again.
    font_->bm_render_vb(&renderer_);
    EXPECT_EQ(renderer_.drawn.draws, 0) << "nothing queued, nothing drawn";
    EXPECT_TRUE(font_->bm_update_vb(&renderer_, false));
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_kill"), 0u);
}

TEST_F(FontTest, BitmapVertexBufferGrowsWithHeadroomOnlyPastItsCapacity)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);
    GeometryCore* core = renderer_.last_core;
    ASSERT_NE(core, nullptr);
    // The first size is a floor of 1,000 characters at 6 vertices each, not the 1 character asked
    // for plus headroom, which would give 6006.
    EXPECT_EQ(core->get_num_vertices(), 6000u) << "room for 1,000 characters";
    // The quads are drawn from the vertex range alone, without faces, which is why each one needs
    // 6 vertices and not 4.
    EXPECT_EQ(core->get_num_faces(), 0u);
    EXPECT_FALSE(core->has_separate_vertex_arrays());

    font_->bm_draw_reset();
    // Exactly the capacity: 1,000 characters must still fit without growth.
    const std::string thousand(1000, 'B');
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, thousand.c_str()));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    EXPECT_EQ(core->get_num_vertices(), 6000u);
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_kill"), 0u);

    // The queue is not reset here, so this A is character 1,001 and the first one past the
    // capacity.
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    EXPECT_EQ(core->get_num_vertices(), 6 * (1001u + 1000u)) << "1,001 characters and headroom";
    ASSERT_EQ(renderer_.count("vertex_buffer_gcore_kill"), 1u) << "the old GPU buffer goes";
    // The old GPU buffer is killed through the same geometry core that is then resized, so the
    // core pointer read before the growth still holds.
    EXPECT_EQ(renderer_.calls_of("vertex_buffer_gcore_kill")[0].args[0], text(core));
}

TEST_F(FontTest, FailedBitmapGrowthWritesNothing)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(font_->bm_draw_text_2d(10, 20, 1, 1, 1, 1, "AB"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);
    // Copied, because the next draw clears the renderer's list and fills it again.
    const std::vector<Vertex> before = renderer_.drawn.vertices;
    ASSERT_EQ(before.size(), 12u);

    // Without its page the font cannot grow the mesh of 1,000 characters.
    font_->bm_release_charset_texture(&renderer_);
    font_->bm_draw_reset();
    const std::string long_text(1500, 'B');
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, long_text.c_str()));
    // The growth has to succeed before any vertex or the draw range is touched. If the layout
    // wrote first, 1,500 characters would run past the end of a mesh made for 1,000.
    EXPECT_FALSE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 12u) << "the draw range stays";
    EXPECT_EQ(std::memcmp(renderer_.drawn.vertices.data(), before.data(), 12 * sizeof(Vertex)), 0);

    ASSERT_TRUE(font_->bm_load_charset_texture_from_memory(&renderer_, page_.data(), page_.size()));
    // The text is still queued after the failure, so with the page back the same update simply
    // succeeds: 1,500 characters make 9,000 vertices.
    EXPECT_TRUE(font_->bm_update_vb(&renderer_, false));
    font_->bm_render_vb(&renderer_);
    EXPECT_EQ(renderer_.drawn.count, 9000u);
}

TEST_F(FontTest, MappedBitmapLayoutWritesTheGpuBufferAndElseTheCpuCopy)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    // Not uploaded yet: the mapping has no buffer to give, the CPU copy takes the text.
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, true));
    EXPECT_EQ(renderer_.count("vertex_buffer_map"), 0u);
    // This draw uploads the mesh, which gives the buffer its size and name and clears the mark.
    // From here on a mapping can be tried.
    font_->bm_render_vb(&renderer_);
    GeometryCore* core = renderer_.last_core;
    ASSERT_NE(core, nullptr);
    ASSERT_EQ(core->vb()->size, 6000u * sizeof(Vertex));
    EXPECT_FALSE(core->is_update_interleaved_vertex_array_needed());

    // Uploaded, but the mapping fails: the CPU copy again.
    font_->bm_draw_reset();
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "B"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, true));
    EXPECT_EQ(renderer_.count("vertex_buffer_map"), 1u);
    // Nothing was mapped, so nothing may be unmapped; the font must check the pointer before it
    // writes or unmaps.
    EXPECT_EQ(renderer_.count("vertex_buffer_unmap"), 0u);
    EXPECT_TRUE(core->is_update_interleaved_vertex_array_needed());
    EXPECT_FLOAT_EQ(core->get_vertex(0)->uv0.x, 0.25f) << "B's texture coordinate";

    // Mapped: the GPU buffer takes the text, the CPU copy stays as it was.
    core->update_interleaved_vertex_array_set_state(false);
    // As many vertices as the mesh has, because the mapping stands for the whole buffer.
    renderer_.map_into_memory(6000);
    font_->bm_draw_reset();
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, true));
    const auto maps = renderer_.calls_of("vertex_buffer_map");
    // The failed attempt and this one.
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[1].args[0], text(FontRenderer::BUFFER_NAME));
    const auto unmaps = renderer_.calls_of("vertex_buffer_unmap");
    ASSERT_EQ(unmaps.size(), 1u);
    EXPECT_EQ(unmaps[0].args[0], text(FontRenderer::BUFFER_NAME));
    EXPECT_FLOAT_EQ(renderer_.mapped[0].uv0.x, 0.0f);
    // Vertex 1 is the right top corner of A, whose s is 10/64; B would give 0.375 here.
    EXPECT_FLOAT_EQ(renderer_.mapped[1].uv0.x, 10.0f / 64);
    EXPECT_FLOAT_EQ(core->get_vertex(0)->uv0.x, 0.25f);
    // The mark must stay clear. If it were set, the next draw would upload the CPU copy, which
    // still holds B, over the A just written to the GPU buffer.
    EXPECT_FALSE(core->is_update_interleaved_vertex_array_needed());
}

TEST_F(FontTest, BitmapMeshTakesTheFontsTransformAndItsStateSwitches)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    // With an identity view, the model-view matrix equals the mesh's own transform, so its
    // translation can be read directly.
    vyk::mat4 identity;
    identity.identity();
    renderer_.set_view_matrix(identity, false);
    std::vector<float> model_view;
    renderer_.set_hook("gl2_matrix_load",
                       [&model_view](const float*, const float* view, const float*, const float*) {
                           // The 16 values are copied out, because the pointer is only lent for
                           // the length of the call.
                           model_view.assign(view, view + 16);
                       });
    font_->set_position(3, 4, 5);
    font_->scale_vertices_position(vec4(2, 2, 2, 1), nullptr);
    font_->bm_render_vb(&renderer_);
    // A: left 1, top -2 from the origin, doubled.
    EXPECT_FLOAT_EQ(renderer_.drawn.vertices[0].position.x, 2.0f);
    // The scale shows up in the vertices themselves (-2 * 2 = -4), while the position shows up
    // only in the matrix. The translation stands in elements 12 to 14, as the matrix is stored by
    // columns.
    EXPECT_FLOAT_EQ(renderer_.drawn.vertices[0].position.y, -4.0f);
    ASSERT_EQ(model_view.size(), 16u);
    EXPECT_FLOAT_EQ(model_view[12], 3.0f) << "the text mesh is placed where the font is";
    EXPECT_FLOAT_EQ(model_view[13], 4.0f);
    EXPECT_FLOAT_EQ(model_view[14], 5.0f);
}

// ---- TrueType bakes ----

// The same bake done here with stb_truetype itself, to compare against.
struct Bake {
    std::vector<stbtt_bakedchar> table;
    int width = 0;
    int height = 0;
    int first = 0;

    Bake(const std::vector<unsigned char>& font, float pixel_height, int w, int h, int first_char,
         int num_chars)
        : table(num_chars), width(w), height(h), first(first_char)
    {
        // The pixels are thrown away when the constructor ends; only the table of glyph boxes and
        // advances is kept. The product is made in size_t so that a large size does not overflow
        // an int.
        std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
        stbtt_BakeFontBitmap(font.data(), 0, pixel_height, bitmap.data(), w, h, first_char,
                             num_chars, table.data());
    }

    // Starts the pen at 0 and returns how far the glyph moves it, with the fraction cut off for
    // each character. Summed widths are therefore sums of whole numbers: two advances of 7.9 give
    // 14, not 15. The code must lie in the baked range, since stb does not check the index.
    unsigned long advance(int c) const
    {
        float x = 0, y = 0;
        stbtt_aligned_quad q;
        stbtt_GetBakedQuad(table.data(), width, height, c - first, &x, &y, &q, 1);
        return static_cast<unsigned long>(x);
    }

    // The quad of c with the pen at (x, y), which moves on.
    stbtt_aligned_quad quad(int c, float& x, float& y) const
    {
        stbtt_aligned_quad q;
        // The pen is passed by address and moved on by the glyph's advance, so calling this for
        // each character in order gives the quads of a line. The last argument chooses the OpenGL
        // fill rule, which leaves out the half-pixel shift.
        stbtt_GetBakedQuad(table.data(), width, height, c - first, &x, &y, &q, 1);
        return q;
    }
};

// The six corners the layout gives a baked quad from an origin, positions scaled.
void truetype_quad(Corner (&out)[6], const stbtt_aligned_quad& q, float ox, float oy, float s)
{
    // stb counts y downwards and the text counts it upwards, so y is subtracted from the origin.
    // The scale applies to the quad, including the pen distance inside it, but not to the origin.
    const float x0 = ox + q.x0 * s, x1 = ox + q.x1 * s, y0 = oy - q.y0 * s, y1 = oy - q.y1 * s;
    // The corners come in a different order from those of bitmap_quad, so the two helpers cannot
    // stand in for each other. The shared diagonal runs from (x0, y0) to (x1, y1).
    const Corner corners[6] = {{x0, y1, q.s0, q.t1}, {x0, y0, q.s0, q.t0}, {x1, y1, q.s1, q.t1},
                               {x1, y1, q.s1, q.t1}, {x0, y0, q.s0, q.t0}, {x1, y0, q.s1, q.t0}};
    std::memcpy(out, corners, sizeof corners);
}

TEST_F(FontTest, DejaVuBakeGivesTheAdvancesOfCharacters32To287)
{
    // Stops here if the font file could not be read, so that a missing file is not mistaken for a
    // failed bake.
    ASSERT_FALSE(dejavu_.empty());
    EXPECT_EQ(font_->stbttf_get_string_width_v1("AB"), 0u) << "nothing baked";
    ASSERT_TRUE(bake_dejavu());
    const Bake bake(dejavu_, 24.0f, 256, 256, 32, 256);

    unsigned long hello = 0;
    for (char c : std::string("Hello"))
        hello += bake.advance(c);
    EXPECT_GT(hello, 0u);
    EXPECT_EQ(font_->stbttf_get_string_width_v1("Hello"), hello);
    EXPECT_EQ(font_->stbttf_get_string_width_v1(""), 0u);
    EXPECT_EQ(font_->stbttf_get_string_width_v1(nullptr), 0u);
    // Code 31 is one below the first baked code. Subtracting 32 without a check would index before
    // the table.
    EXPECT_EQ(font_->stbttf_get_string_width_v1("\x1f"), 0u) << "below the baked range";

    // Wide text: 287 is the last baked code; 288 and codes past 16 bits keep width 0.
    const wchar_t wide[] = {L'A', wchar_t(0x100), wchar_t(287), wchar_t(288), wchar_t(0x10041), 0};
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "Hello"));
    ASSERT_TRUE(font_->bm_draw_wtext_2d(0, 0, 1, 1, 1, 1, wide));
    EXPECT_EQ(font_->stbttf_get_string_width_v2(0), hello);
    // A counts twice: 0x10041 keeps its low 16 bits, 0x0041, which is A. Code 288 adds nothing,
    // because the range of 256 characters from 32 ends at 287.
    const unsigned long expected = bake.advance('A') + bake.advance(0x100) + bake.advance(287) +
                                   bake.advance('A');
    EXPECT_EQ(font_->stbttf_get_string_width_v2(1), expected) << "0x10041 is taken as 0x0041";
    EXPECT_EQ(font_->stbttf_get_string_width_v2(2), 0u) << "past the queued strings";
}

TEST_F(FontTest, TrueTypeBakeRefusesWhatStbTrueTypeCannotTake)
{
    LogCapture log;
    ASSERT_TRUE(bake_dejavu());
    // The width of A serves as a witness: each refused bake must leave the table, and so this
    // width, as it was.
    const unsigned long width = font_->stbttf_get_string_width_v1("A");
    ASSERT_GT(width, 0u);
    // Long enough to hold the start of the file but not the data that its tables point to, so a
    // check of the first bytes alone would accept it.
    std::vector<unsigned char> truncated(dejavu_.begin(), dejavu_.begin() + 2000);
    std::vector<unsigned char> not_a_font(4096, 0x41);
    // The values sit just past each limit: 65500 + 37 = 65,537 is one over, and 65536 * 65536
    // bytes do not fit in an int. 1 << 40 cut to 32 bits would look like 0 and pass, and NaN slips
    // through a plain test for <= 0.
    const struct {
        const char* name;
        unsigned char* data;
        unsigned long size;
        float pixel_height;
        int width, height;
        unsigned long first, num;
    } cases[] = {
        {"null data", nullptr, 100, 24, 64, 64, 32, 256},
        {"size 0", dejavu_.data(), 0, 24, 64, 64, 32, 256},
        {"pixel height 0", dejavu_.data(), dejavu_.size(), 0, 64, 64, 32, 256},
        {"negative pixel height", dejavu_.data(), dejavu_.size(), -8, 64, 64, 32, 256},
        {"pixel height NaN", dejavu_.data(), dejavu_.size(), std::nanf(""), 64, 64, 32, 256},
        {"width 0", dejavu_.data(), dejavu_.size(), 24, 0, 64, 32, 256},
        {"negative height", dejavu_.data(), dejavu_.size(), 24, 64, -64, 32, 256},
        {"a bitmap past an int of bytes", dejavu_.data(), dejavu_.size(), 24, 65536, 65536, 32, 256},
        {"no characters", dejavu_.data(), dejavu_.size(), 24, 64, 64, 32, 0},
        {"first + number past 65,536", dejavu_.data(), dejavu_.size(), 24, 64, 64, 65500, 37},
        {"number past 65,536", dejavu_.data(), dejavu_.size(), 24, 64, 64, 0, 65537},
        {"first character far out", dejavu_.data(), dejavu_.size(), 24, 64, 64, 1ul << 40, 1},
        {"truncated font", truncated.data(), truncated.size(), 24, 64, 64, 32, 256},
        {"not a font", not_a_font.data(), not_a_font.size(), 24, 64, 64, 32, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(font_->stbttf_load_font_texture_from_memory_v2(
            &renderer_, c.data, c.size, c.pixel_height, c.width, c.height, c.first, c.num));
        EXPECT_EQ(font_->stbttf_get_string_width_v1("A"), width) << "the previous bake stays";
    }
    EXPECT_TRUE(log.has_line_starting("Font ")) << "refusals are logged";
    // The other side of the limit: 65535 + 1 = 65,536 is still allowed.
    EXPECT_TRUE(font_->stbttf_load_font_texture_from_memory_v2(&renderer_, dejavu_.data(),
                                                               dejavu_.size(), 24, 64, 64, 65535, 1))
        << "the last code alone";
}

TEST_F(FontTest, TrueTypeBakeFromAFileAndARebakeForgetsTheOldWidths)
{
    EXPECT_FALSE(font_->stbttf_load_font_texture(&renderer_, nullptr, 24, 256, 256));
    EXPECT_FALSE(font_->stbttf_load_font_texture(&renderer_, "/nonexistent.ttf", 24, 256, 256));
    ASSERT_TRUE(font_->stbttf_load_font_texture(&renderer_, fonttest::DEJAVU, 24, 256, 256));
    EXPECT_GT(font_->stbttf_get_string_width_v1("A"), 0u);
    // Bakes codes 256 to 271 only. The new table replaces the old one instead of adding to it, so
    // A, code 65, is no longer known.
    ASSERT_TRUE(font_->stbttf_load_font_texture_v2(&renderer_, fonttest::DEJAVU, 24, 256, 256,
                                                   0x100, 16));
    EXPECT_EQ(font_->stbttf_get_string_width_v1("A"), 0u);
    const wchar_t a_macron[] = {wchar_t(0x100), 0};
    // An 8-bit string cannot carry code 0x100, so the width is read from a queued wide string.
    ASSERT_TRUE(font_->bm_draw_wtext_2d(0, 0, 1, 1, 1, 1, a_macron));
    EXPECT_EQ(font_->stbttf_get_string_width_v2(0),
              Bake(dejavu_, 24, 256, 256, 0x100, 16).advance(0x100));
}

// ---- TrueType textures ----

TEST_F(FontTest, FontTextureIsOneChannelUploadedOnceWithoutMipmaps)
{
    TextureMgr* mgr = TextureMgr::get();
    const uint64_t listed = mgr->get_num_resources();
    EXPECT_FALSE(font_->stbttf_build_font_texture(&renderer_, 0)) << "nothing baked";
    ASSERT_TRUE(bake_dejavu());
    EXPECT_FALSE(font_->stbttf_build_font_texture(nullptr, 0));
    ASSERT_TRUE(font_->stbttf_build_font_texture(&renderer_, 3));
    EXPECT_EQ(mgr->get_num_resources(), listed + 1);
    const auto loads = renderer_.calls_of("texture_load");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].args[2], text(size_t{3}));
    // The new texture is expected at the end of the manager's list, so the count taken before the
    // build is its index.
    Texture* texture = static_cast<Texture*>(mgr->get_resource_by_index(listed));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->get_ref(), 2);
    vyk::TextureData* data = texture->get_data_ptr();
    EXPECT_EQ(data->get_pixel_format(), vyk::PIXEL_FORMAT_R_U8);
    EXPECT_EQ(data->get_width(), 256u);
    EXPECT_FALSE(data->gen_mipmaps);
    EXPECT_FALSE(texture->get_gpu_compression_state());
    const unsigned char* pixels = data->get_pixmap_u8_ptr();
    // Counts pixels that are not 0 out of 65,536. The exact number depends on the font, so the
    // test asks only for clearly more than an empty image.
    size_t covered = 0;
    for (size_t i = 0; i < 256 * 256; ++i)
        covered += pixels[i] != 0;
    EXPECT_GT(covered, 1000u) << "the glyphs' coverage";

    // The build hands the pixels to the texture and drops the font's copy, so each further build
    // needs a new bake first. That is why the bake is repeated before each build below.
    EXPECT_FALSE(font_->stbttf_build_font_texture(&renderer_, 0)) << "the bitmap went";

    // A new bake's texture replaces the old one.
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->stbttf_build_font_texture(&renderer_, 0));
    EXPECT_EQ(mgr->get_num_resources(), listed + 1);
    EXPECT_NE(mgr->get_resource_by_index(listed), texture);

    // A texture that does not upload is not kept by anyone.
    ASSERT_TRUE(bake_dejavu());
    renderer_.set_answer("texture_load", false);
    EXPECT_FALSE(font_->stbttf_build_font_texture(&renderer_, 0));
    EXPECT_EQ(mgr->get_num_resources(), listed + 1);

    // Takes back the one texture still above the starting count.
    EXPECT_TRUE(font_->stbttf_release_font_texture(&renderer_));
    EXPECT_EQ(mgr->get_num_resources(), listed);
}

TEST_F(FontTest, BakedBitmapFillsOneLayerOfATextureArray)
{
    TextureMgr* mgr = TextureMgr::get();
    Texture* layers = mgr->create_texture_2d_array(256, 256, 2, vyk::PIXEL_FORMAT_R_U8, true);
    // Twice as wide as the baked bitmap, so filling its layer would read past the bitmap's rows.
    Texture* larger = mgr->create_texture_2d_array(512, 256, 1, vyk::PIXEL_FORMAT_R_U8, true);
    ASSERT_NE(layers, nullptr);
    ASSERT_NE(larger, nullptr);
    EXPECT_FALSE(font_->stbttf_add_layer_to_texture_2d_array(&renderer_, layers, 1)) << "no bake";
    ASSERT_TRUE(bake_dejavu());
    // These refusals must not use up the bitmap, because the call that succeeds below still needs
    // it.
    EXPECT_FALSE(font_->stbttf_add_layer_to_texture_2d_array(nullptr, layers, 1));
    EXPECT_FALSE(font_->stbttf_add_layer_to_texture_2d_array(&renderer_, nullptr, 1));
    EXPECT_FALSE(font_->stbttf_add_layer_to_texture_2d_array(&renderer_, larger, 0))
        << "a layer larger than the bitmap";

    ASSERT_TRUE(font_->stbttf_add_layer_to_texture_2d_array(&renderer_, layers, 1));
    const unsigned char* layer0 = layers->get_data_ptr()->get_layer_pixmap_u8_ptr(0);
    // Layer 1 is filled and layer 0 checked to be blank, which shows that the index picks the
    // layer and that the copy does not spill into its neighbour.
    const unsigned char* layer1 = layers->get_data_ptr()->get_layer_pixmap_u8_ptr(1);
    size_t covered0 = 0, covered1 = 0;
    for (size_t i = 0; i < 256 * 256; ++i) {
        covered0 += layer0[i] != 0;
        covered1 += layer1[i] != 0;
    }
    EXPECT_EQ(covered0, 0u);
    EXPECT_GT(covered1, 1000u);
    EXPECT_FALSE(font_->stbttf_add_layer_to_texture_2d_array(&renderer_, layers, 0))
        << "the bitmap went with the first layer";
}

// ---- TrueType layout ----

TEST_F(FontTest, TrueTypeLayoutStartsAtMinusOneWithoutANewOrigin)
{
    ASSERT_TRUE(bake_dejavu());
    const Bake bake(dejavu_, 24.0f, 256, 256, 32, 256);
    // At scale 2 the scaled pen distance and the unscaled origin can be told apart in the
    // positions.
    font_->bm_set_scale(2.0f);
    // The first string has no origin of its own; the second continues after it; the third
    // starts anew at its own place.
    ASSERT_TRUE(font_->bm_draw_text_2d_v2(50, 60, ORANGE.x, ORANGE.y, ORANGE.z, ORANGE.w, false, "AB"));
    ASSERT_TRUE(font_->bm_draw_text_2d_v2(70, 80, TEAL.x, TEAL.y, TEAL.z, TEAL.w, false, "C"));
    ASSERT_TRUE(font_->bm_draw_text_3d(10, -20, 4, 1, 1, 1, 1, "D"));
    // Without a mapping, the TrueType layout writes only to the CPU copy and needs no renderer.
    ASSERT_TRUE(font_->stbtt_update_vb(nullptr, false));
    font_->stbtt_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 24u);

    // Both the pen and the origin start at -1, and only the pen is scaled. A point of the glyph at
    // pen offset 0 therefore lands at -1 + 2 * -1 = -3.
    float x = -1.0f, y = -1.0f;
    Corner quad[6];
    truetype_quad(quad, bake.quad('A', x, y), -1, -1, 2);
    expect_slot(renderer_.drawn.vertices, 0, quad, -1.0f, ORANGE);
    truetype_quad(quad, bake.quad('B', x, y), -1, -1, 2);
    expect_slot(renderer_.drawn.vertices, 1, quad, -1.0f, ORANGE);
    // C goes on with the pen where B left it and takes only its colour from its own string; the 70
    // and 80 it was queued with are not used.
    truetype_quad(quad, bake.quad('C', x, y), -1, -1, 2);
    expect_slot(renderer_.drawn.vertices, 2, quad, -1.0f, TEAL);
    // A new origin sets the pen back to 0 and puts the string's own place and depth in charge. The
    // y of -20 is taken as it is, since the 3D form does not negate it.
    x = y = 0.0f;
    truetype_quad(quad, bake.quad('D', x, y), 10, -20, 2);
    expect_slot(renderer_.drawn.vertices, 3, quad, 4.0f, WHITE);
}

TEST_F(FontTest, TrueTypeLayoutOfStringsWithoutCharactersDrawsNothing)
{
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "AB"));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 12u);

    // The next frame queues strings, all empty: the old quads must not come back.
    font_->bm_draw_reset();
    // Two strings are queued, but they hold no characters, so this is not the case of an empty
    // queue. The update has to set the draw range to 0 itself, or the 12 vertices of "AB" would be
    // drawn again.
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, ""));
    ASSERT_TRUE(font_->bm_draw_wtext_2d(0, 0, 1, 1, 1, 1, L""));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    EXPECT_EQ(renderer_.drawn.count, 0u);
}

TEST_F(FontTest, TrueTypeLayoutLeavesTheSlotOfAnUnbakedCode)
{
    ASSERT_TRUE(bake_dejavu());
    const Bake bake(dejavu_, 24.0f, 256, 256, 32, 256);
    // Code 0x2603 lies above the baked range, and the \x01 queued next lies below it. With A in
    // slot 0 and B in slot 2, slots 1 and 3 stay unwritten but still count towards the 24
    // vertices.
    const wchar_t wide[] = {L'A', wchar_t(0x2603), L'B', 0};
    ASSERT_TRUE(font_->bm_draw_wtext_2d(5, 6, 1, 1, 1, 1, wide));
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "\x01"));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 24u);
    for (size_t k = 6; k < 12; ++k)
        EXPECT_TRUE(is_new_vertex(renderer_.drawn.vertices[k])) << "vertex " << k;
    for (size_t k = 18; k < 24; ++k)
        EXPECT_TRUE(is_new_vertex(renderer_.drawn.vertices[k])) << "vertex " << k;
    float x = 0.0f, y = 0.0f;
    Corner quad[6];
    // Called only to move the pen past A; the quad is not needed. B is then expected right after
    // A, so an unbaked code leaves a gap in the slots but none in the text.
    bake.quad('A', x, y);
    truetype_quad(quad, bake.quad('B', x, y), 5, -6, 1);
    expect_slot(renderer_.drawn.vertices, 2, quad, 0.0f, WHITE);
}

TEST_F(FontTest, TrueTypeVertexBufferIsMadeAtOnceForDynamicDraws)
{
    EXPECT_FALSE(font_->stbttf_alloc_vb(&renderer_, 1)) << "nothing baked";
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    EXPECT_FALSE(font_->stbtt_update_vb(&renderer_, false));
    // Empties the queue again, because the next check is about an update with nothing queued,
    // which succeeds even without a bake.
    font_->bm_draw_reset();
    EXPECT_TRUE(font_->stbtt_update_vb(&renderer_, false)) << "nothing queued";

    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->stbttf_alloc_vb(&renderer_, 10));
    // A copy of the calls made so far: the upload has to happen inside the allocation and not at
    // the first draw.
    const auto uploads = renderer_.calls_of("vertex_buffer_gcore_upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_bind"), 0u)
        << "the layout waits for the first draw's program";
    EXPECT_EQ(renderer_.count("vertex_buffer_gcore_draw"), 0u);
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    GeometryCore* core = renderer_.last_core;
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(uploads[0].args[1], text(core));
    EXPECT_EQ(core->get_vertex_buffer_usage(), vyk::BUFFER_OBJECT_USAGE_DYNAMIC_DRAW);
    // The 10 characters asked for are raised to the floor of 512, so the A queued afterwards fits
    // without another allocation.
    EXPECT_EQ(core->get_num_vertices(), 6u * 512u);
    EXPECT_EQ(core->vb()->size, 6u * 512u * sizeof(Vertex));

    // Another API gets its buffers at the first draw.
    Font* other = held_font();
    // This second font uses its own renderer and is released with it before the renderer goes out
    // of scope at the end of the test.
    RecordingRenderer other_renderer;
    other_renderer.set_api_type(static_cast<vyk::VYK_API3D>(5));
    ASSERT_TRUE(other->stbttf_load_font_texture_from_memory(&other_renderer, dejavu_.data(),
                                                            dejavu_.size(), 24, 256, 256));
    ASSERT_TRUE(other->stbttf_alloc_vb(&other_renderer, 600));
    EXPECT_EQ(other_renderer.count("vertex_buffer_gcore_upload"), 0u);
    other->release(&other_renderer, nullptr);
}

TEST_F(FontTest, FailedTrueTypeGrowthWritesNothingAndIsTriedAgain)
{
    LogCapture log;
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->bm_draw_text_2d(10, 20, 1, 1, 1, 1, "AB"));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    const std::vector<Vertex> before = renderer_.drawn.vertices;
    ASSERT_EQ(before.size(), 12u);

    // More text than any vertex buffer can hold: the growth is refused.
    font_->bm_draw_reset();
    // 512 strings of 21,845 characters make 11,184,640, far over MAX_TEXT_CHARS.
    const std::string chunk(21845, 'A');
    for (unsigned long i = 0; i < Font::MAX_STRINGS; ++i)
        ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, chunk.c_str()));
    EXPECT_FALSE(font_->stbtt_update_vb(&renderer_, false));
    EXPECT_EQ(log.count_containing("text vertex buffer allocation refused"), 1u);
    font_->stbtt_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 12u) << "the draw range stays";
    EXPECT_EQ(std::memcmp(renderer_.drawn.vertices.data(), before.data(), 12 * sizeof(Vertex)), 0);

    // Past the first capacity of 512 characters: the mesh grows now.
    font_->bm_draw_reset();
    const std::string six_hundred(600, 'B');
    // 600 characters are more than the first mesh holds but within the limit, so the refusal
    // before must not have blocked later growth.
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, six_hundred.c_str()));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    font_->stbtt_render_vb(&renderer_);
    ASSERT_EQ(renderer_.drawn.count, 3600u);
    // Vertex 3599 is the last corner of character 600. Had the mesh kept its first 3,072 vertices,
    // the draw hook would have put a default vertex here.
    EXPECT_FALSE(is_new_vertex(renderer_.drawn.vertices[3599])) << "the last character";
    // The 600 characters needed and headroom for 512 more.
    EXPECT_EQ(renderer_.last_core->get_num_vertices(), 6u * 1112u);
}

// A queue of 512 texts of any length asked for gigabytes of vertices: past MAX_TEXT_CHARS the
// mesh is refused before it is sized, and up to it the headroom stops at the limit.
TEST_F(FontTest, TextMeshesStopAtTheirCharacterLimit)
{
    struct Kind {
        const char* name;
        // A std::function, because the loaders capture the fixture to reach its page and font
        // bytes. The update and render calls have the same signatures in both kinds, so plain
        // member pointers are enough for them.
        std::function<bool(Font*, vyk::Renderer*)> load;
        bool (Font::*update)(vyk::Renderer*, bool);
        void (Font::*render)(vyk::Renderer*);
    };
    const Kind kinds[] = {
        {"bitmap",
         [this](Font* font, vyk::Renderer* renderer) {
             return font->bm_load_charset_from_memory(BMFONT_XML) &&
                    font->bm_load_charset_texture_from_memory(renderer, page_.data(),
                                                              page_.size());
         },
         &Font::bm_update_vb, &Font::bm_render_vb},
        {"TrueType",
         [this](Font* font, vyk::Renderer* renderer) {
             return font->stbttf_load_font_texture_from_memory(renderer, dejavu_.data(),
                                                               dejavu_.size(), 24.0f, 256, 256);
         },
         &Font::stbtt_update_vb, &Font::stbtt_render_vb},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Each kind gets a renderer and a font of its own, so no mesh or draw from the other kind
        // can hide a failure.
        FontRenderer renderer;
        Font* font = held_font();
        font->set_name("caption");
        ASSERT_TRUE(kind.load(font, &renderer));
        // Starts after the loading, so that only lines logged by the updates are counted. The name
        // set above is part of the expected line.
        LogCapture log;

        const std::string over(Font::MAX_TEXT_CHARS + 1, 'A');
        ASSERT_TRUE(font->bm_draw_text_2d(0, 0, 1, 1, 1, 1, over.c_str()));
        EXPECT_FALSE((font->*kind.update)(&renderer, false));
        EXPECT_EQ(log.count("Font caption - text vertex buffer allocation refused (262145 "
                            "characters, at most 262144)."),
                  1u);
        (font->*kind.render)(&renderer);
        EXPECT_EQ(renderer.drawn.draws, 0) << "no mesh was sized";

        font->bm_draw_reset();
        // Exactly the limit, which must be accepted. The usual headroom would go past it, so the
        // mesh gets room for the 262,144 characters and no more.
        const std::string full(Font::MAX_TEXT_CHARS, 'B');
        ASSERT_TRUE(font->bm_draw_text_2d(0, 0, 1, 1, 1, 1, full.c_str()));
        ASSERT_TRUE((font->*kind.update)(&renderer, false));
        (font->*kind.render)(&renderer);
        ASSERT_NE(renderer.last_core, nullptr);
        EXPECT_EQ(renderer.last_core->get_num_vertices(), 6 * Font::MAX_TEXT_CHARS)
            << "no headroom past the limit";
        EXPECT_EQ(renderer.drawn.count, 6 * Font::MAX_TEXT_CHARS);
        // Released while its renderer is still in scope.
        font->release(&renderer, nullptr);
    }
}

TEST_F(FontTest, MappedTrueTypeLayoutNeedsTheMapping)
{
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "A"));
    // Unlike the bitmap layout, this one has no fallback to the CPU copy: without a mapping the
    // update fails.
    EXPECT_FALSE(font_->stbtt_update_vb(&renderer_, true)) << "the mapping gives nothing";
    EXPECT_FALSE(font_->stbtt_update_vb(nullptr, true)) << "nothing to map through";

    // Room for the 512 characters that a first TrueType mesh holds. The A queued above is still
    // waiting, so the same update can be tried again.
    renderer_.map_into_memory(6 * 512);
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, true));
    EXPECT_EQ(renderer_.calls_of("vertex_buffer_unmap").at(0).args[0],
              text(FontRenderer::BUFFER_NAME));
    const Bake bake(dejavu_, 24.0f, 256, 256, 32, 256);
    float x = 0.0f, y = 0.0f;
    Corner quad[6];
    truetype_quad(quad, bake.quad('A', x, y), 0, 0, 1);
    expect_slot(renderer_.mapped, 0, quad, 0.0f, WHITE);
}

// ---- Clean-up ----

TEST_F(FontTest, CleanupGivesBackTexturesBuffersAndMeshes)
{
    TextureMgr* mgr = TextureMgr::get();
    const uint64_t listed = mgr->get_num_resources();
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->stbttf_build_font_texture(&renderer_, 0));
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "AB"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    // The baked characters outlive the texture build, which dropped only the pixels, so the layout
    // still works here.
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    // The page texture and the baked one.
    EXPECT_EQ(mgr->get_num_resources(), listed + 2);

    EXPECT_TRUE(font_->cleanup(&renderer_, nullptr));
    EXPECT_EQ(renderer_.calls_of("font_bitmap_windows_kill").at(0).args[0],
              text(font_->get_font_data()));
    EXPECT_EQ(mgr->get_num_resources(), listed);
    EXPECT_EQ(font_->bm_get_charset_texture(), nullptr);
    EXPECT_EQ(font_->bm_get_charset(), nullptr);
    // One mesh from each layout; both had to be given back through the renderer.
    EXPECT_GE(renderer_.count("vertex_buffer_gcore_kill"), 2u);
    // "AB" is still queued after the clean-up. With an empty queue both updates would answer true
    // whether or not the font's data was gone.
    EXPECT_FALSE(font_->stbtt_update_vb(&renderer_, false)) << "the baked characters went";
    EXPECT_FALSE(font_->bm_update_vb(&renderer_, false)) << "the description went";
}

TEST_F(FontTest, CleanupWithoutARendererKeepsTheMeshesForTheDestructor)
{
    ASSERT_TRUE(load_bitmap_font());
    ASSERT_TRUE(bake_dejavu());
    ASSERT_TRUE(font_->bm_draw_text_2d(0, 0, 1, 1, 1, 1, "AB"));
    ASSERT_TRUE(font_->bm_update_vb(&renderer_, false));
    ASSERT_TRUE(font_->stbtt_update_vb(&renderer_, false));
    // Forgets the calls made while setting up, so that the empty list below shows that the
    // clean-up itself reached no renderer.
    renderer_.clear_calls();
    EXPECT_TRUE(font_->cleanup(nullptr, nullptr));
    EXPECT_EQ(font_->bm_get_charset(), nullptr);
    EXPECT_NE(font_->bm_get_charset_texture(), nullptr) << "textures go with a renderer only";
    EXPECT_TRUE(renderer_.calls().empty());
    // Released by hand, because the kill that follows gets no renderer and textures are given back
    // only with one.
    font_->bm_release_charset_texture(&renderer_);
    // Killing the font frees both meshes with it; the leak checker sees any left behind.
    font_->kill(nullptr, nullptr);
    // Tells TearDown that the font is already gone; otherwise it would release freed memory.
    font_ = nullptr;
}

}  // namespace

}  // namespace font_test
