// Bitmap and BMFont text made and drawn through the script API on a real headless window whose
// render thread is the test's, and read back. The BMFont description and its page image are
// written by the tests themselves.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/mat4.h"
#include "core/engine/kernel.h"
#include "core/foundation/renderer.h"
#include "core/gpu/font_data.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/scene/font.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_object.h"
#include "host/capi/capi_utils.h"
#include "host/scene/scene_data.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_font_gl_test {

namespace {

// BMFONT_VERTEX has half of this, 32.0, written into its text, and the bitmap font tests place
// quarter viewports at 32, so a new size means changing those too.
const int VIEW_SIZE = 64;

using hosttest::PixelSet;

// A box of window pixels, x from the left and y from the bottom, ends excluded.
struct Box {
    int x0, y0, x1, y1;

    // The half-open ends make x1 - x0 the width in pixels: a box from 9 to 19 holds the ten
    // columns 9 to 18.
    bool holds(const std::pair<int, int>& pixel) const
    {
        return pixel.first >= x0 && pixel.first < x1 && pixel.second >= y0 && pixel.second < y1;
    }
};

// Gives the box as a full set, so comparing it for equality with the lit pixels catches missing
// pixels as well as stray ones.
PixelSet pixels_of(const Box& box)
{
    PixelSet pixels;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x)
            pixels.insert({x, y});
    return pixels;
}

// Pixels that are not black.
PixelSet lit_pixels()
{
    return hosttest::lit_pixels(VIEW_SIZE, VIEW_SIZE);
}

// For glyphs whose exact shape the test does not know: lit pixels must lie inside the box but need
// not fill it.
void expect_all_inside(const PixelSet& lit, const Box& box, const char* what)
{
    // Without a minimum count, a text that drew nothing would pass, because the loop below would
    // have no pixel to check.
    EXPECT_GT(lit.size(), 10u) << what;
    for (const auto& pixel : lit)
        EXPECT_TRUE(box.holds(pixel)) << what << ": lit at " << pixel.first << ", " << pixel.second;
}

// ---- The BMFont fixture ----

// 'A' is a 10 by 12 white rectangle at the page's top-left corner, drawn 1 right of and 2 below
// the pen. The space has no rectangle.
const char* const DESCRIPTION =
    "<?xml version=\"1.0\"?>\n"
    "<font>\n"
    "  <info face=\"Blocks\" size=\"12\" padding=\"0,0,0,0\" spacing=\"0,0\"/>\n"
    "  <common lineHeight=\"14\" base=\"12\" scaleW=\"32\" scaleH=\"32\" pages=\"1\"/>\n"
    "  <pages><page id=\"0\" file=\"blocks.png\"/></pages>\n"
    "  <chars count=\"2\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"10\" height=\"12\" xoffset=\"1\" yoffset=\"2\""
    " xadvance=\"12\" page=\"0\"/>\n"
    "    <char id=\"32\" x=\"16\" y=\"16\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\""
    " xadvance=\"4\" page=\"0\"/>\n"
    "  </chars>\n"
    "</font>\n";

// Well-formed XML that names no page, so a refusal comes from what the description lacks and not
// from the parser.
const char* const DESCRIPTION_WITHOUT_PAGE =
    "<?xml version=\"1.0\"?>\n"
    "<font><common scaleW=\"32\" scaleH=\"32\"/><chars/></font>\n";

// Must equal scaleW and scaleH in DESCRIPTION, since the rectangles there are given in pixels of a
// page of that size.
const int PAGE_SIZE = 32;

// The write callback handed to stb, with the target string as its context. It appends instead of
// assigning, so output delivered in several pieces would still join up.
void append_bytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::string*>(context);
    bytes->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// RGB, white in the rectangle of 'A' and in its mirror image, so that the glyph is white
// whichever row the texture starts from; black elsewhere.
std::string page_png()
{
    std::vector<unsigned char> rgb(PAGE_SIZE * PAGE_SIZE * 3, 0);
    // Each row y is paired with row 31 - y, so rows 0 to 11 and 20 to 31 get ten white pixels and
    // rows 12 to 19 stay black. The last white byte of the bottom row is at (31 * 32 + 9) * 3 + 2
    // = 3005 of 3072.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 10; ++x)
            for (int row : {y, PAGE_SIZE - 1 - y})
                for (int c = 0; c < 3; ++c)
                    rgb[(row * PAGE_SIZE + x) * 3 + c] = 255;
    std::string png;
    // The last argument is the length of a row in bytes, 32 * 3 = 96, as the rows are packed
    // without padding.
    stbi_write_png_to_func(append_bytes, &png, PAGE_SIZE, PAGE_SIZE, 3, rgb.data(),
                           PAGE_SIZE * 3);
    return png;
}

// The pixels of an 'A' queued at (x, y) with scale 1, under BMFONT_VERTEX's mapping.
Box glyph_a_at(int x, int y)
{
    // Adds the offsets of 'A' in DESCRIPTION (1 right, 2 down) and its size (10 by 12), then turns
    // y around, because text counts down from the top and read-back pixels count up from the
    // bottom. For (8, 10) the box is x 9 to 19 and y 64 - 10 - 2 - 12 = 40 to 52.
    return {x + 1, VIEW_SIZE - y - 2 - 12, x + 1 + 10, VIEW_SIZE - y - 2};
}

// Text units are window pixels, y up from the top edge at 0.
const char* const BMFONT_VERTEX =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec2 uv;\n"
    "out vec4 colour;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(qoz3d_Position.x / 32.0 - 1.0, qoz3d_Position.y / 32.0 + 1.0, 0.0,"
    " 1.0);\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "    colour = qoz3d_Color;\n"
    "}\n";

// No test sets the sampler, so it keeps GL's initial value 0 and reads texture unit 0, where
// bm_font_ready_to_draw() binds the page. Black texels give black pixels, so just the white
// rectangle of a glyph counts as lit.
const char* const BMFONT_FRAGMENT =
    "#version 150\n"
    "uniform sampler2D page;\n"
    "in vec2 uv;\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(texture(page, uv).rgb * colour.rgb, 1.0); }\n";

// Shared base of the two fixtures below. Each derived SetUp() must call open() first with the GL
// major version it needs, because the window and the renderer are not there before.
class CapiFontGL : public capitest::CapiGLTest {
protected:
    // A failed ASSERT returns from this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void open(int gl_major)
    {
        ASSERT_NO_FATAL_FAILURE(open_window("font", VIEW_SIZE, VIEW_SIZE, gl_major));
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
        // With the viewport over the whole window, one clip space unit is 32 pixels, which the
        // shader mapping and the expected boxes count on.
        glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
        // Texts are drawn whatever depth they have, also when several lie on the same spot.
        renderer->set_depth_test_state(false);
        clear();
    }

    void clear() { renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f); }

    // A missing store counts as empty, so the comparisons of counts before and after a call need
    // no null check of their own.
    static size_t num_nodes(qoz::SCENE_NODE_TYPE type, qoz::SceneData* store)
    {
        return store ? store->get_num_nodes(type) : 0;
    }

    // Uses EXPECT because gtest's ASSERT macros need a function returning void. After a failure
    // the result can be null or invalid, so callers check it before binding.
    vyk::GpuProgram* make_program(const char* vertex, const char* fragment)
    {
        vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
            renderer, vertex, fragment, nullptr, nullptr, nullptr, nullptr, "font test");
        EXPECT_NE(program, nullptr);
        EXPECT_TRUE(program && program->is_valid());
        return program;
    }

    // Belongs to the window; null until open() has run.
    vyk::Renderer* renderer = nullptr;
};

// The renderer's own glyphs are drawn by the fixed pipeline, which only a compatibility context
// has.
class CapiBitmapFontGL : public CapiFontGL {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open(2));
        // 3D text: clip space is the window.
        vyk::mat4 identity;
        // With both matrices the identity, a 3D text position is a clip space position: (0, 0, 0)
        // is the window's centre, pixel (32, 32).
        identity.identity();
        renderer->set_projection_matrix(identity, true);
        renderer->set_view_matrix(identity, true);
    }
};

class CapiBmFontGL : public CapiFontGL {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open(3));
        // As the engine kernel's start does: the stb codec decodes the page images.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        // Sets the directory that relative font folders start from. The scene file itself is not
        // written here; its path supplies the directory.
        ASSERT_TRUE(core->init_script_directory(folder.path("scene.xml").c_str()));
        // Has to come before the files are written into the folder. A folder left over from an
        // earlier run would make mkdir fail and end the set-up here.
        ASSERT_EQ(mkdir(folder.path("fonts").c_str(), 0700), 0);
        TempFolder::write(folder.path("fonts/blocks.xml"), DESCRIPTION);
        TempFolder::write(folder.path("fonts/blocks.png"), page_png());
        // The same description with another page file name of equal length, 10 characters, so the
        // missing image is the sole difference from blocks.xml.
        std::string no_image = DESCRIPTION;
        no_image.replace(no_image.find("blocks.png"), 10, "absent.png");
        TempFolder::write(folder.path("fonts/no_image.xml"), no_image);
        TempFolder::write(folder.path("fonts/no_page.xml"), DESCRIPTION_WITHOUT_PAGE);
        // Malformed on purpose: the chars element is never closed and the last tag is cut short.
        TempFolder::write(folder.path("fonts/not_xml.xml"), "<font><chars></font");
    }

    // A BMFont font from the fixture folder, its page bound on unit 0 and the text program bound.
    int bm_font_ready_to_draw()
    {
        // The checks here are EXPECTs since the function returns a value, so later steps run even
        // after a failure and guard against null themselves.
        int id = 0;
        EXPECT_EQ(qoz_utils_bm_font_create(0, &id, "blocks.xml", "fonts/", false), 1);
        int texture_id = 0;
        // Asking for the charset texture also registers it as a texture node of the window, which
        // is why the id can be looked up right after.
        EXPECT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &texture_id), 1);
        vyk::Texture* page = window->fetch_VYK_texture(texture_id);
        EXPECT_NE(page, nullptr);
        // The unit is selected before the bind, because glBindTexture acts on whichever unit is
        // active and the shader samples unit 0.
        glActiveTexture(GL_TEXTURE0);
        if (page)
            glBindTexture(GL_TEXTURE_2D, page->get_data_ptr()->opengl_texture_id);
        text_program = make_program(BMFONT_VERTEX, BMFONT_FRAGMENT);
        // The program stays bound on return. Callers draw with it and then unbind it themselves.
        if (text_program) {
            EXPECT_TRUE(text_program->bind(renderer));
        }
        return id;
    }

    TempFolder folder;
    // Null until bm_font_ready_to_draw() has made the program.
    vyk::GpuProgram* text_program = nullptr;
};

// ---- Bitmap fonts ----

TEST_F(CapiBitmapFontGL, BitmapTextStartsAtTheTopLeftCornerOfItsViewport)
{
    int id = 0;
    // No test writes "unused.ttf", yet creation answers 1. The other tests pass a null name and
    // size 0 with the same result.
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &id, "unused.ttf", 40), 1);
    auto* font = qoz::capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT);
    ASSERT_NE(font, nullptr);
    // The text is placed within the viewport stored in the font's data, which starts out as the
    // window's size.
    EXPECT_EQ(font->get_font_data()->viewport_width, static_cast<uint32_t>(VIEW_SIZE));
    EXPECT_EQ(font->get_font_data()->viewport_height, VIEW_SIZE);

    // Created with the window's size: the top-left quarter of the window.
    ASSERT_EQ(QOZ_C_Utils_BitmapFontRender(0, id, 0, 0, 1, 1, 1, 1, "HH", 2), 1);
    expect_all_inside(lit_pixels(), {-1, VIEW_SIZE / 2, VIEW_SIZE / 2, VIEW_SIZE},
                      "the window's viewport");

    // The bottom-right quarter of the window: y of a viewport counts from the bottom.
    clear();
    // Arguments are x, y, width and height. Text at (0, 0) now starts at the window's centre, and
    // the box below leaves one column of slack on its left.
    ASSERT_EQ(QOZ_C_Utils_BitmapFontSetViewportInfo(0, id, 32, 0, 32, 32), 1);
    ASSERT_EQ(QOZ_C_Utils_BitmapFontRender(0, id, 0, 0, 1, 1, 1, 1, "HH", 2), 1);
    expect_all_inside(lit_pixels(), {31, 0, VIEW_SIZE, VIEW_SIZE / 2}, "the set viewport");
}

TEST_F(CapiBitmapFontGL, BitmapTextAt3DPositionStartsAtItsRasterPosition)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &id, nullptr, 0), 1);
    // The origin of clip space is the window's centre.
    ASSERT_EQ(qoz_utils_bitmap_font_render_3d(0, id, 0, 0, 0, 1, 1, 1, 1, "HH", 2), 1);
    // The box is x 32 to 64 and y 24 to 48: the text runs right from the centre, with 8 pixels of
    // room below its raster position and 16 above.
    expect_all_inside(lit_pixels(), {VIEW_SIZE / 2, VIEW_SIZE / 2 - 8, VIEW_SIZE, VIEW_SIZE / 2 + 16},
                      "right of the centre");
}

// The renderer's glyphs need the fixed pipeline: every drawing form draws with no program and
// leaves the caller's program, or no program, active.
TEST_F(CapiBitmapFontGL, BitmapTextDrawsWithoutAProgramAndRestoresTheActiveOne)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &id, nullptr, 0), 1);
    void* font = nullptr;
    ASSERT_EQ(QOZ_C_Utils_GetFontPtr(id, &font), 1);
    // Serves as some valid program to have active. The glyphs are expected to be drawn without it,
    // so its shaders have no part in the picture.
    vyk::GpuProgram* program = make_program(BMFONT_VERTEX, BMFONT_FRAGMENT);
    ASSERT_NE(program, nullptr);
    vyk::Renderer* r = renderer;
    void* rw = window->get_render_window();
    const struct {
        const char* name;
        std::function<int()> draw;
    } forms[] = {
        {"by id", [&] { return QOZ_C_Utils_BitmapFontRender(0, id, 4, 4, 1, 1, 1, 1, "H", 1); }},
        {"3D by id",
         [&] { return qoz_utils_bitmap_font_render_3d(0, id, 0, 0, 0, 1, 1, 1, 1, "H", 1); }},
        {"by address",
         [&] { return QOZ_C_Utils_BitmapFontRender_Ptr(font, r, rw, 4, 4, 1, 1, 1, 1, "H", 1); }},
        {"3D by address",
         [&] { return qoz_utils_bitmap_font_render_3d_ptr(r, font, 0, 0, 0, 1, 1, 1, 1, "H", 1); }},
    };
    for (const auto& form : forms) {
        // The pass without a program unbinds explicitly, because the previous form's last pass
        // leaves the program bound.
        for (bool with_program : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (with_program ? ", program bound" : ""));
            clear();
            if (with_program)
                ASSERT_TRUE(program->bind(renderer));
            else
                program->unbind(renderer);
            // The active program is recorded twice, as the renderer tracks it and as GL reports
            // it, so a restore that updates just one of the two is caught.
            vyk::GpuProgramData* active = renderer->gpu_program_get_active_program();
            // Starts at -1 because 0 is GL's answer for no program; a query that wrote nothing
            // would otherwise look like a valid one.
            GLint gl_program = -1;
            glGetIntegerv(GL_CURRENT_PROGRAM, &gl_program);
            // Makes sure the bind or unbind took effect, since otherwise both passes could test
            // the same state.
            ASSERT_EQ(active != nullptr, with_program);

            ASSERT_EQ(form.draw(), 1);
            EXPECT_GT(lit_pixels().size(), 10u) << "drawn by the fixed pipeline";
            EXPECT_EQ(renderer->gpu_program_get_active_program(), active);
            GLint after = -1;
            glGetIntegerv(GL_CURRENT_PROGRAM, &after);
            EXPECT_EQ(after, gl_program);
        }
    }
    program->unbind(renderer);
    // GL keeps an error flag until it is read, so this one check covers the drawing of all the
    // forms above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiBitmapFontGL, BitmapFontCreationWithoutIdPointerStillMakesAFont)
{
    qoz::SceneData* store = window->get_scene_data();
    const size_t before = num_nodes(qoz::SCENE_NODE_TYPE_FONT, store);
    // With no id handed back, the store's node count is the evidence that a font was made.
    EXPECT_EQ(QOZ_C_Utils_BitmapFontCreate(0, nullptr, nullptr, 0), 1);
    EXPECT_EQ(num_nodes(qoz::SCENE_NODE_TYPE_FONT, store), before + 1);
    EXPECT_EQ(QOZ_C_Utils_BitmapFontCreate(7, nullptr, nullptr, 0), 0) << "no such window";
}

// An address that is not a live engine font (null, a killed font, the scene node of a font) or
// not a live window's renderer and render window is refused before it is used.
TEST_F(CapiBitmapFontGL, AddressFormsRefuseWhatIsNotALiveFontRendererOrRenderWindow)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &id, nullptr, 0), 1);
    void* font = nullptr;
    ASSERT_EQ(QOZ_C_Utils_GetFontPtr(id, &font), 1);
    ASSERT_NE(font, nullptr);
    // The scene node wraps the engine font and is a different object. Its address is live but of
    // the wrong kind, which makes it a useful wrong argument.
    void* scene_node = window->fetch_scene_node_from_cache(id);
    ASSERT_NE(scene_node, nullptr);
    ASSERT_NE(scene_node, font);
    // A second font is made to be killed. Its address must be fetched before the kill, while the
    // id still names it.
    int doomed_id = 0;
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &doomed_id, nullptr, 0), 1);
    void* killed = nullptr;
    ASSERT_EQ(QOZ_C_Utils_GetFontPtr(doomed_id, &killed), 1);
    ASSERT_EQ(qoz_node_kill(0, doomed_id), 1);
    // If the address still counted as live, the "killed font" row below would prove nothing.
    ASSERT_FALSE(vyk::Node::is_live(killed));

    void* r = renderer;
    void* rw = window->get_render_window();
    ASSERT_NE(rw, nullptr);
    // Each row after the first swaps one argument of the live set, so a refusal can be put down to
    // that argument. The answer column is for the 2D form, which takes all three addresses.
    const struct {
        const char* what;
        void* font;
        void* renderer;
        void* render_window;
        int answer;
    } cases[] = {
        {"live objects", font, r, rw, 1},
        {"null font", nullptr, r, rw, 0},
        {"killed font", killed, r, rw, 0},
        {"scene node", scene_node, r, rw, 0},
        {"null renderer", font, nullptr, rw, 0},
        {"font as renderer", font, font, rw, 0},
        {"null render window", font, r, nullptr, 0},
        {"renderer as render window", font, r, r, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The three calls check different arguments. With a null renderer the 2D and 3D forms
        // answer 0 but the viewport setter 1; with a null render window just the 2D form refuses.
        const bool font_ok = c.font == font;
        EXPECT_EQ(QOZ_C_Utils_BitmapFontRender_Ptr(c.font, c.renderer, c.render_window, 0, 0, 1,
                                                   1, 1, 1, "H", 1),
                  c.answer);
        EXPECT_EQ(qoz_utils_bitmap_font_render_3d_ptr(c.renderer, c.font, 0, 0, 0, 1, 1, 1, 1,
                                                      "H", 1),
                  font_ok && c.renderer == r ? 1 : 0);
        EXPECT_EQ(QOZ_C_Utils_BitmapFontSetViewportInfo_ptr(c.font, 0, 0, 8, 8), font_ok ? 1 : 0);
    }
    // The accepted calls did reach the font: its viewport width is now the 8 passed above instead
    // of the window's 64.
    EXPECT_EQ(static_cast<vyk::Font*>(font)->get_font_data()->viewport_width, 8u);
}

TEST_F(CapiBitmapFontGL, FontAddressGetterWritesNullForAnIdThatNamesNoFont)
{
    int id = 0;
    ASSERT_EQ(QOZ_C_Utils_BitmapFontCreate(0, &id, nullptr, 0), 1);
    // A non-null start value shows that the getter writes null itself and does not merely leave
    // the variable alone.
    void* font = reinterpret_cast<void*>(1);
    // The call answers 1 even though no font was found, so a caller has to test the pointer and
    // not the return value.
    EXPECT_EQ(QOZ_C_Utils_GetFontPtr(id + 1000, &font), 1);
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(QOZ_C_Utils_GetFontPtr(id, nullptr), 0);
    EXPECT_EQ(QOZ_C_Utils_GetFontPtr(id, &font), 1);
    // The address is that of the engine font, the same object the lookup by id gives.
    EXPECT_EQ(font, qoz::capi::node(0, id, vyk::NODE_TYPE_FONT));
}

// ---- BMFont fonts ----

// A failed creation takes its node away again: a script retrying every frame piles nothing up.
TEST_F(CapiBmFontGL, BmFontWhoseDescriptionFailsGivesNoFontAndLeavesNoNode)
{
    // Nodes are counted in two stores, the scene's and the window's own, as a failed creation must
    // leave neither one larger.
    qoz::SceneData* scene = qoz::capi::scene_data();
    qoz::SceneData* own = window->get_scene_data();
    const size_t in_scene = num_nodes(qoz::SCENE_NODE_TYPE_FONT, scene);
    const size_t in_window = num_nodes(qoz::SCENE_NODE_TYPE_FONT, own);
    const struct {
        const char* file;
        const char* folder;
    } cases[] = {
        {"missing.xml", "fonts/"},
        {"not_xml.xml", "fonts/"},
        {"no_page.xml", "fonts/"},
        // Joined as given: "fontsblocks.xml".
        {"blocks.xml", "fonts"},
        {nullptr, "fonts/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file ? c.file : "null file");
        // Set to -1 anew for each case, so the check after the call shows that a failed creation
        // leaves the caller's id untouched.
        int id = -1;
        EXPECT_EQ(qoz_utils_bm_font_create(0, &id, c.file, c.folder, false), 0);
        EXPECT_EQ(id, -1);
        EXPECT_EQ(num_nodes(qoz::SCENE_NODE_TYPE_FONT, scene), in_scene);
        EXPECT_EQ(num_nodes(qoz::SCENE_NODE_TYPE_FONT, own), in_window);
    }
}

TEST_F(CapiBmFontGL, BmFontFolderIsTheSceneDirectorysUnlessAbsolute)
{
    int relative = 0;
    EXPECT_EQ(qoz_utils_bm_font_create(0, &relative, "blocks.xml", "fonts/", false), 1);
    int absolute = 0;
    // Folder and file name are joined without a separator, so the slash has to be added here.
    EXPECT_EQ(qoz_utils_bm_font_create(0, &absolute, "blocks.xml",
                                       (folder.path("fonts") + "/").c_str(), true),
              1);
    EXPECT_EQ(qoz_utils_bm_font_create(0, nullptr, "blocks.xml", "fonts/", true), 0)
        << "a relative folder taken as absolute";
    // A null folder is an empty one: the page image is looked up in the scene directory.
    int no_folder = 0;
    // The description is found through the path in its file name, but its page "blocks.png" is
    // then sought beside the fonts folder, where there is none. The font is made without a
    // texture.
    EXPECT_EQ(qoz_utils_bm_font_create(0, &no_folder, "fonts/blocks.xml", nullptr, false), 1);
    const struct {
        int id;
        bool textured;
    } fonts[] = {{relative, true}, {absolute, true}, {no_folder, false}};
    for (const auto& f : fonts) {
        auto* font = qoz::capi::node_as<vyk::Font>(0, f.id, vyk::NODE_TYPE_FONT);
        ASSERT_NE(font, nullptr);
        // Compared as two booleans, so an unexpected texture fails as well as a missing one.
        EXPECT_EQ(font->bm_get_charset_texture() != nullptr, f.textured) << f.id;
    }
}

// Kept on purpose: the font exists, without page texture, and builds nothing to draw.
TEST_F(CapiBmFontGL, BmFontWhosePageImageIsMissingIsAFontWithoutTexture)
{
    int id = -1;
    ASSERT_EQ(qoz_utils_bm_font_create(0, &id, "no_image.xml", "fonts/", false), 1);
    auto* font = qoz::capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->bm_get_charset_texture(), nullptr);
    int texture_id = -1;
    // Here the refusal means a font without a texture, not a missing font, and the caller's id
    // keeps its -1.
    EXPECT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &texture_id), 0);
    EXPECT_EQ(texture_id, -1);

    vyk::GpuProgram* program = make_program(BMFONT_VERTEX, BMFONT_FRAGMENT);
    ASSERT_NE(program, nullptr);
    // A program is bound as for a real text, so the black window at the end is due to the font
    // having nothing to draw and not to a missing program.
    ASSERT_TRUE(program->bind(renderer));
    EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 1);
    EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 8, 10, 1, 1, 1, 1, "AAA"), 1);
    EXPECT_EQ(qoz_utils_bm_font_update(0, id, 0), 1);
    EXPECT_EQ(qoz_utils_bm_font_render(0, id), 1);
    program->unbind(renderer);
    EXPECT_TRUE(lit_pixels().empty());
}

TEST_F(CapiBmFontGL, BmFontCharsetTextureBecomesOneTextureNodeOfTheWindow)
{
    int id = 0;
    ASSERT_EQ(qoz_utils_bm_font_create(0, &id, "blocks.xml", "fonts/", false), 1);
    auto* font = qoz::capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT);
    ASSERT_NE(font, nullptr);
    qoz::SceneData* scene = qoz::capi::scene_data();
    qoz::SceneData* own = window->get_scene_data();
    // Counted before the getter is first called, because that call is what adds the texture node.
    const size_t in_scene = num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE, scene);
    const size_t in_window = num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE, own);

    int first = 0;
    int second = 0;
    // A null result pointer is refused, and the counts at the end still allow for one new node in
    // total.
    EXPECT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, nullptr), 0);
    ASSERT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &first), 1);
    ASSERT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &second), 1);
    EXPECT_EQ(first, second);
    EXPECT_EQ(window->fetch_VYK_texture(first), font->bm_get_charset_texture());
    // The new node appears in both stores, once in each, although the getter was called
    // repeatedly.
    EXPECT_EQ(num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE, scene), in_scene + 1);
    EXPECT_EQ(num_nodes(qoz::SCENE_NODE_TYPE_TEXTURE, own), in_window + 1);
}

TEST_F(CapiBmFontGL, BmFontTextIsDrawnWhereItWasQueued)
{
    const int id = bm_font_ready_to_draw();
    // The order matters: reset empties the queue, draw_text adds to it, update writes the vertices
    // of what is queued, and render draws them.
    EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 1);
    EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 8, 10, 1, 1, 1, 1, "A A"), 1);
    EXPECT_EQ(qoz_utils_bm_font_update(0, id, 0), 1);
    EXPECT_EQ(qoz_utils_bm_font_render(0, id), 1);
    text_program->unbind(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The second 'A' after an advance of 12 and a space of 4.
    PixelSet expected = pixels_of(glyph_a_at(8, 10));
    // The second glyph covers x 25 to 35 and y 40 to 52, so the whole text lights exactly 240
    // pixels.
    const PixelSet second = pixels_of(glyph_a_at(8 + 12 + 4, 10));
    expected.insert(second.begin(), second.end());
    EXPECT_TRUE(lit_pixels() == expected);
}

// A font holds 512 texts: the 513th is accepted and dropped, whichever way the vertices are
// written (1: mapped GPU buffer; 0 and every other value: the uploaded copy).
TEST_F(CapiBmFontGL, BmFont513thQueuedTextIsNotDrawn)
{
    const int id = bm_font_ready_to_draw();
    for (int mapped : {0, 1, 2}) {
        SCOPED_TRACE(mapped);
        clear();
        // Bound again on each pass, because the pass ends by unbinding it.
        ASSERT_TRUE(text_program->bind(renderer));
        // Without the reset, the second pass would start with a full queue and drop its texts from
        // the first one on.
        EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 1);
        // All the texts that fit lie on one spot and light the same 120 pixels, which leaves the
        // rest of the window free to show the extra one.
        for (unsigned long i = 0; i < vyk::Font::MAX_STRINGS; ++i)
            ASSERT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 8, 10, 1, 1, 1, 1, "A"), 1);
        // Queued elsewhere: if it were drawn, it would light x 41 to 51 and y 10 to 22. The call
        // still answers 1, so a script cannot tell from it that the text was dropped.
        EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 40, 40, 1, 1, 1, 1, "A"), 1);
        EXPECT_EQ(qoz_utils_bm_font_update(0, id, mapped), 1);
        EXPECT_EQ(qoz_utils_bm_font_render(0, id), 1);
        text_program->unbind(renderer);
        EXPECT_TRUE(lit_pixels() == pixels_of(glyph_a_at(8, 10)));
    }
}

TEST_F(CapiBmFontGL, BmFontQueueTakesScaleAnd3DPositionsAndRefusesNullText)
{
    const int id = bm_font_ready_to_draw();
    auto* font = qoz::capi::node_as<vyk::Font>(0, id, vyk::NODE_TYPE_FONT);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 1);
    EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 0, 0, 1, 1, 1, 1, nullptr), 0);
    EXPECT_EQ(qoz_utils_bm_font_draw_text_3d(0, id, 0, 0, 0, 1, 1, 1, 1, nullptr), 0);
    // The refused texts took no place in the queue.
    EXPECT_EQ(font->bm_get_num_strings(), 0u);

    // At 3D (8, -10, 0), the position a 2D text at (8, 10) gets; twice as large.
    EXPECT_EQ(qoz_utils_bm_font_set_scale(0, id, 2.0f), 1);
    // The 2D form counts y down from the top and the 3D form takes y upwards, hence -10 for the
    // same spot.
    EXPECT_EQ(qoz_utils_bm_font_draw_text_3d(0, id, 8, -10, 0, 1, 1, 1, 1, "A"), 1);
    EXPECT_EQ(qoz_utils_bm_font_update(0, id, 0), 1);
    EXPECT_EQ(qoz_utils_bm_font_render(0, id), 1);
    text_program->unbind(renderer);
    // Scale 2 doubles the glyph's offsets as well as its size: offsets 1 and 2 become 2 and 4, and
    // 10 by 12 becomes 20 by 24. The box is x 10 to 30 and y 26 to 50.
    EXPECT_TRUE(lit_pixels() == pixels_of({8 + 2, VIEW_SIZE - 10 - 4 - 24, 8 + 2 + 20,
                                           VIEW_SIZE - 10 - 4}));
}

// An id of another kind of node, or of nothing, is a missing font.
TEST_F(CapiBmFontGL, BmFontFunctionsRefuseIdsThatNameNoFont)
{
    const int font = bm_font_ready_to_draw();
    // Nothing is to be drawn in this test, so the program the helper left bound is released at
    // once.
    text_program->unbind(renderer);
    int texture = 0;
    ASSERT_EQ(qoz_utils_bm_font_get_charset_texture(0, font, &texture), 1);
    // The first id is a live node of another kind and the second is far past the ids made here, so
    // both a wrong type and an unknown id are tried.
    for (int id : {texture, font + 1000}) {
        SCOPED_TRACE(id);
        int out = -1;
        EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 0, 0, 1, 1, 1, 1, "A"), 0);
        EXPECT_EQ(qoz_utils_bm_font_draw_text_3d(0, id, 0, 0, 0, 1, 1, 1, 1, "A"), 0);
        EXPECT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &out), 0);
        EXPECT_EQ(out, -1);
        EXPECT_EQ(qoz_utils_bm_font_set_scale(0, id, 2.0f), 0);
        EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 0);
        EXPECT_EQ(qoz_utils_bm_font_update(0, id, 0), 0);
        EXPECT_EQ(qoz_utils_bm_font_render(0, id), 0);
        // The bitmap font functions look ids up as fonts too, so they must refuse the same two
        // ids.
        EXPECT_EQ(QOZ_C_Utils_BitmapFontSetViewportInfo(0, id, 0, 0, 8, 8), 0);
        EXPECT_EQ(QOZ_C_Utils_BitmapFontRender(0, id, 0, 0, 1, 1, 1, 1, "A", 1), 0);
        EXPECT_EQ(qoz_utils_bitmap_font_render_3d(0, id, 0, 0, 0, 1, 1, 1, 1, "A", 1), 0);
    }
    // The font id is valid here, which leaves the window id as the reason for the refusal.
    EXPECT_EQ(qoz_utils_bm_font_draw_reset(7, font), 0) << "no such window";
}

}  // namespace

}  // namespace capi_font_gl_test
