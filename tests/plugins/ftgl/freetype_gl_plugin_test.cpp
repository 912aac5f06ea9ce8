// The text plug-in on a real headless context, through the engine's renderer, pixels read
// back: where 2D and 3D text lands, glyphs loaded on first use, UTF-8 texts, fonts killed under
// their texts, text data the nodes left, the life cycle's lines and the refused loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/plugin_type.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "plugins/ftgl/freetype_gl_plugin.h"
#include "plugins/ftgl/ftgl/texture_atlas.h"
#include "plugins/ftgl/ftgl/texture_font.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/plugins/ftgl/ftgl_gl_fixture.h"

namespace freetype_gl_plugin_test {

using ftgltest::Box;
using ftgltest::FtglGLTest;
using ftgltest::SANS;
using ftgltest::VIEW;
using hosttest::PixelSet;

// The box, in window pixels, that the glyphs of a text laid out at the 2D position (x, y) of a
// 16-pixel DejaVu Sans cover, from the kit's own metrics; one pixel of margin for the linear
// filtering at the edges. Depth 3 is the LCD-filtered atlas of GL 2 renderers.
Box glyph_box(const std::wstring& text, float x, float y, size_t depth = 1)
{
    texture_atlas_t* atlas = texture_atlas_new(256, 256, depth);
    texture_font_t* font = texture_font_new_from_file(atlas, 16.0f, SANS);
    Box box{VIEW, VIEW, 0, 0};
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const texture_glyph_t* glyph = texture_font_get_glyph(font, text[i]);
        if (!glyph)
            continue;
        if (i > 0)
            pen += texture_glyph_get_kerning(glyph, text[i - 1]);
        const int left = static_cast<int>(pen) + glyph->offset_x;
        const int top = VIEW - static_cast<int>(y) + glyph->offset_y;
        box.x0 = std::min(box.x0, left - 1);
        box.x1 = std::max(box.x1, left + static_cast<int>(glyph->width) + 1);
        box.y0 = std::min(box.y0, top - static_cast<int>(glyph->height) - 1);
        box.y1 = std::max(box.y1, top + 1);
        pen += glyph->advance_x;
    }
    texture_font_delete(font);
    texture_atlas_delete(atlas);
    return box;
}

void expect_inside(const PixelSet& lit, const Box& box, const char* what)
{
    EXPECT_GT(lit.size(), 10u) << what;
    for (const auto& pixel : lit)
        EXPECT_TRUE(box.holds(pixel)) << what << ": lit at " << pixel.first << ", "
                                      << pixel.second << " outside " << box.x0 << ".."
                                      << box.x1 << " x " << box.y0 << ".." << box.y1;
}

// "Hi" at (20, 30): inside its glyph box 30 pixels below the top edge, and reaching both of
// its glyphs.
void expect_hi_at_20_30(const PixelSet& lit, size_t depth = 1)
{
    const Box box = glyph_box(L"Hi", 20, 30, depth);
    expect_inside(lit, box, "Hi");
    const auto leftmost = std::min_element(lit.begin(), lit.end());
    const auto rightmost = std::max_element(lit.begin(), lit.end());
    ASSERT_NE(leftmost, lit.end());
    EXPECT_LE(leftmost->first, box.x0 + 2);
    EXPECT_GE(rightmost->first, box.x1 - 3);
}

// ---- Where text lands ----

TEST_F(FtglGLTest, HiInDejaVuAt20_30CoversOnlyItsGlyphBoxCountedFromTheTop)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_GE(renderer_->get_api_version_major(), 4);
    const int font = load_sans();
    ASSERT_GT(font, 0);
    ASSERT_NE(plugin_.get_font_gpu_program(), nullptr);
    EXPECT_TRUE(plugin_.get_font_gpu_program()->is_valid());
    vyk::Font* node = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));
    expect_hi_at_20_30(drawn(node));
}

// Run only on the GL 2.1 test entry: GLSL 1.20, an LCD-filtered three-byte atlas, attribute
// arrays without a vertex array object.
class FtglLegacyGL : public FtglGLTest {};

TEST_F(FtglLegacyGL, HiDrawsWithTheGlsl120ProgramOnAGl21Context)
{
    ASSERT_NO_FATAL_FAILURE(start(2));
    if (IsSkipped())
        return;
    EXPECT_EQ(renderer_->get_api_version_major(), 2);
    const int font = load_sans();
    ASSERT_GT(font, 0);
    ASSERT_NE(plugin_.get_font_gpu_program(), nullptr);
    EXPECT_TRUE(plugin_.get_font_gpu_program()->is_valid());
    vyk::Font* node = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));
    expect_hi_at_20_30(drawn(node), 3);
}

TEST_F(FtglGLTest, TextAddsAtTheSamePlaceOverlapAndClearEmptiesTheNode)
{
    ASSERT_NO_FATAL_FAILURE(start());
    vyk::Font* once = text_node(load_sans());
    vyk::Font* twice = text_node(load_sans());
    vyk::Font* in_3d = text_node(load_sans());
    ASSERT_TRUE(plugin_.text2d_add(once, 20, 30, 1, 1, 1, 1, "Hi"));
    // Each add starts from its own pen: the second lands on the first.
    ASSERT_TRUE(plugin_.text2d_add(twice, 20, 30, 1, 1, 1, 1, "Hi"));
    ASSERT_TRUE(plugin_.text2d_add(twice, 20, 30, 1, 1, 1, 1, "Hi"));
    // 3D text keeps its y: (20, -30, 0) is where 2D text at (20, 30) goes.
    ASSERT_TRUE(plugin_.text3d_add(in_3d, 20, -30, 0, 1, 1, 1, 1, "Hi"));
    const PixelSet reference = drawn(once);
    EXPECT_EQ(drawn(twice), reference);
    EXPECT_EQ(drawn(in_3d), reference);

    EXPECT_TRUE(plugin_.text2d_add(once, 20, 30, 1, 1, 1, 1, ""));
    EXPECT_EQ(drawn(once), reference) << "an empty text adds nothing";
    EXPECT_TRUE(plugin_.text2d_clear(renderer_, once));
    EXPECT_TRUE(drawn(once).empty());
}

TEST_F(FtglGLTest, AGlyphBeyondAsciiLoadsOnFirstUseAndInvalidBytesAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int font = load_sans();
    vyk::Font* accented = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(accented, 20, 30, 1, 1, 1, 1, "\xc3\xa9"));  // é
    expect_inside(drawn(accented), glyph_box(L"\u00e9", 20, 30), "é");

    vyk::Font* clean = text_node(font);
    vyk::Font* broken = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(clean, 10, 30, 1, 1, 1, 1, "ab"));
    ASSERT_TRUE(plugin_.text2d_add(broken, 10, 30, 1, 1, 1, 1, "a\xff\x80" "b"));
    const PixelSet ab = drawn(clean);
    EXPECT_FALSE(ab.empty());
    EXPECT_EQ(drawn(broken), ab);
}

TEST_F(FtglGLTest, WideTextsDrawAsTheirUtf8Forms)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int font = load_sans();
    vyk::Font* narrow = text_node(font);
    vyk::Font* wide = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(narrow, 12, 30, 1, 1, 1, 1, "H\xc3\xa9"));
    ASSERT_TRUE(plugin_.text2d_addw(wide, 12, 30, 1, 1, 1, 1, L"H\u00e9"));
    EXPECT_EQ(drawn(wide), drawn(narrow));
}

// ---- Fonts and text data ----

TEST_F(FtglGLTest, AFontKilledUnderItsTextIsUnknownAtOnceAndTheTextStillDraws)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int font = load_sans();
    ASSERT_GT(font, 0);
    vyk::Font* node = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));

    EXPECT_TRUE(plugin_.font_kill(renderer_, font));
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
    EXPECT_FALSE(plugin_.font_kill(renderer_, font));
    EXPECT_FALSE(plugin_.text2d_init(new_node(), font, nullptr));

    // The node keeps the font's glyphs and atlas: it lays out and draws on.
    ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "i\xc3\xa9"));
    ASSERT_TRUE(plugin_.text2d_clear(renderer_, node));
    ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));
    expect_hi_at_20_30(drawn(node));
    EXPECT_TRUE(plugin_.text2d_cleanup(renderer_, node));
    EXPECT_EQ(plugin_.get_num_text_data(), 0u);
    EXPECT_FALSE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));
}

// A text node that dies by any road other than the cleanup (a script's kill, its window's end)
// takes its text data, and the share of a killed font that kept the font's atlas, with it.
TEST_F(FtglGLTest, ATextNodesDeathFreesItsTextDataAndTheKilledFontItHeld)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (int round = 0; round < 100; ++round) {
        const int font = load_sans();
        auto* node = new vyk::Font;
        node->add_ref();
        ASSERT_TRUE(plugin_.text2d_init(node, font, nullptr));
        ASSERT_TRUE(plugin_.text2d_add(node, 20, 30, 1, 1, 1, 1, "Hi"));
        ASSERT_TRUE(plugin_.font_kill(renderer_, font));
        ASSERT_EQ(plugin_.get_num_text_data(), 1u);
        node->release(renderer_, nullptr);
        ASSERT_EQ(plugin_.get_num_text_data(), 0u) << "round " << round;
    }
}

TEST_F(FtglGLTest, KillingAllFreesTheTextDataNodesLeftAndRefusesTheirNodes)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int font = load_sans();
    vyk::Font* kept = text_node(font);
    ASSERT_TRUE(plugin_.text2d_add(kept, 20, 30, 1, 1, 1, 1, "Hi"));
    EXPECT_EQ(plugin_.get_num_text_data(), 1u);

    ASSERT_TRUE(plugin_.killall_resources(renderer_));
    EXPECT_EQ(plugin_.get_num_text_data(), 0u);
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
    EXPECT_EQ(plugin_.get_font_gpu_program(), nullptr);
    EXPECT_FALSE(plugin_.text2d_add(kept, 20, 30, 1, 1, 1, 1, "Hi"));
    EXPECT_FALSE(plugin_.text2d_render_draw(renderer_, kept, nullptr));
    EXPECT_FALSE(plugin_.text2d_clear(renderer_, kept));
    EXPECT_TRUE(plugin_.text2d_cleanup(renderer_, kept));

    // The plug-in starts again from nothing: a new font, new data on the same node.
    const int again = load_sans();
    ASSERT_GT(again, 0);
    ASSERT_TRUE(plugin_.text2d_init(kept, again, nullptr));
    ASSERT_TRUE(plugin_.text2d_add(kept, 20, 30, 1, 1, 1, 1, "Hi"));
    expect_hi_at_20_30(drawn(kept));

    // terminate does the same for what is left at the end.
    ASSERT_TRUE(plugin_.terminate());
    EXPECT_EQ(plugin_.get_num_text_data(), 0u);
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
}

// terminate has no renderer to delete the font program's GL object with: the GPU program
// manager keeps the program until the renderer that made it is released (a window's end),
// which deletes it on its own context.
TEST_F(FtglGLTest, TerminateLeavesTheFontProgramToTheReleaseOfItsRenderer)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_GT(load_sans(), 0);
    vyk::GpuProgram* program = plugin_.get_font_gpu_program();
    ASSERT_NE(program, nullptr);
    const GLuint name = program->get_data_ptr()->program_object;
    const auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(
        platform::gl_get_proc_address("glIsProgram"));
    ASSERT_TRUE(is_program(name));

    ASSERT_TRUE(plugin_.terminate());
    EXPECT_EQ(plugin_.get_font_gpu_program(), nullptr);
    ASSERT_TRUE(vyk::GpuProgramMgr::get()->release_all_resources(renderer_, nullptr));
    EXPECT_FALSE(is_program(name));
}

TEST_F(FtglGLTest, NodesWithoutTextDataAndUnknownFontsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const int font = load_sans();
    vyk::Font* bare = new_node();
    EXPECT_FALSE(plugin_.text2d_init(nullptr, font, nullptr));
    EXPECT_FALSE(plugin_.text2d_init(bare, font + 1000, nullptr));
    EXPECT_FALSE(plugin_.text2d_add(bare, 0, 0, 1, 1, 1, 1, "a"));
    EXPECT_FALSE(plugin_.text2d_add(nullptr, 0, 0, 1, 1, 1, 1, "a"));
    EXPECT_FALSE(plugin_.text3d_addw(bare, 0, 0, 0, 1, 1, 1, 1, L"a"));
    EXPECT_FALSE(plugin_.text2d_addf(bare, 0, 0, 1, 1, 1, 1, "%d", 1));
    EXPECT_FALSE(plugin_.text2d_clear(renderer_, bare));
    EXPECT_FALSE(plugin_.text2d_render_draw(renderer_, bare, nullptr));
    EXPECT_FALSE(plugin_.text2d_cleanup(renderer_, nullptr));
    EXPECT_TRUE(plugin_.text2d_cleanup(renderer_, bare)) << "nothing to clean";

    // A second init keeps the first font's data.
    const int other = load_sans(20.0f);
    ASSERT_TRUE(plugin_.text2d_init(bare, font, nullptr));
    EXPECT_TRUE(plugin_.text2d_init(bare, other, nullptr));
    EXPECT_EQ(plugin_.get_num_text_data(), 1u);
    ASSERT_TRUE(plugin_.text2d_add(bare, 20, 30, 1, 1, 1, 1, "Hi"));
    expect_hi_at_20_30(drawn(bare));
    EXPECT_FALSE(plugin_.text2d_add(bare, 0, 0, 1, 1, 1, 1, nullptr));
}

// ---- Refused loads ----

// A copy of DejaVu Sans whose character map lists no encoding and whose glyph names are hidden
// (FreeType would make a map from them): it still opens, and no code point finds a glyph. Its
// path, in the folder given.
std::string font_without_characters(const TempFolder& folder)
{
    std::vector<unsigned char> bytes = TempFolder::read(SANS);
    const auto u16 = [&bytes](size_t at) { return size_t{bytes.at(at)} << 8 | bytes.at(at + 1); };
    const auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    // The table directory: a count at byte 4, then 16-byte records of tag, sum, offset, length.
    for (size_t table = 0; table < u16(4); ++table) {
        const size_t record = 12 + 16 * table;
        const std::string tag(bytes.begin() + record, bytes.begin() + record + 4);
        if (tag == "cmap") {
            const size_t encodings = u32(record + 8) + 2;
            bytes.at(encodings) = 0;
            bytes.at(encodings + 1) = 0;
        }
        if (tag == "post")
            bytes.at(record) = 'x';
    }
    const std::string path = folder.path("no_characters.ttf");
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// A font with no glyph in its atlas yet has no atlas texture; drawing its text then is no
// news for the program's standard output, which belongs to the user: the debug log says it.
TEST_F(FtglGLTest, DrawingBeforeTheAtlasHasATextureWritesNothingToStandardOutput)
{
    ASSERT_NO_FATAL_FAILURE(start());
    TempFolder folder;
    const std::string path = font_without_characters(folder);
    const int font = plugin_.font_load(renderer_, path.c_str(), 16, 256, 256, 0, 0.0f);
    ASSERT_GT(font, 0);
    vyk::Font* node = text_node(font);
    LogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(plugin_.text2d_render_setup(renderer_, nullptr));
    EXPECT_TRUE(plugin_.text2d_render_draw(renderer_, node, nullptr));
    EXPECT_TRUE(plugin_.text2d_render_finish(renderer_));
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.count("[FreeTypeGL] font texture atlas GL id: 0"), 1u);
}

TEST_F(FtglGLTest, AFileThatIsNoFontIsLoggedAndAnswersZero)
{
    ASSERT_NO_FATAL_FAILURE(start());
    TempFolder folder;
    const std::string not_a_font = folder.path("notes.ttf");
    FILE* file = fopen(not_a_font.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("not a font at all", file);
    fclose(file);

    LogCapture log;
    for (const std::string& name : {std::string("/no/such/font.ttf"), not_a_font}) {
        EXPECT_EQ(plugin_.font_load(renderer_, name.c_str(), 16, 256, 256, 0, 0), 0) << name;
        EXPECT_EQ(log.count("[FreeTypeGL] unable to load the font file (" + name + ")"), 1u)
            << name;
    }
    EXPECT_EQ(plugin_.font_load(renderer_, nullptr, 16, 256, 256, 0, 0), 0);
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
}

TEST_F(FtglGLTest, AtlasSizesBeyondTheTextureLimitOrMemoryAnswerZeroNamingTheSize)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const size_t limit = static_cast<size_t>(renderer_->get_max_texture_size());
    ASSERT_GT(limit, 0u);
    struct Size {
        size_t width, height;
    };
    LogCapture log;
    for (const Size& size : {Size{0, 256}, Size{256, 0}, Size{limit + 1, 256},
                             Size{256, limit + 1}, Size{size_t(1) << 40, size_t(1) << 40}}) {
        const std::string named =
            std::to_string(size.width) + " x " + std::to_string(size.height);
        EXPECT_EQ(plugin_.font_load(renderer_, SANS, 16, size.width, size.height, 0, 0), 0)
            << named;
        const auto lines = log.lines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(named) != std::string::npos;
        })) << named;
    }
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
    EXPECT_GT(plugin_.font_load(renderer_, SANS, 16, limit, 64, 0, 0), 0) << "at the limit";
}

// ---- Formatted texts ----

// Records the texts the formatted forms hand on through the interface.
class RecordingAdds : public FreeTypeGLPlugin {
public:
    bool text2d_add(vyk::Font*, float x, float y, float, float, float, float,
                    const char* text) override
    {
        texts.push_back(text);
        positions.push_back(x * 1000 + y);
        return true;
    }
    bool text3d_add(vyk::Font*, float, float, float z, float, float, float, float,
                    const char* text) override
    {
        texts.push_back(text);
        positions.push_back(z);
        return true;
    }
    std::vector<std::string> texts;
    std::vector<float> positions;
};

TEST(FtglFormattedText, FormattedTextsAreCutAt1023CharactersAndGoThroughThePlainAdds)
{
    RecordingAdds plugin;
    const std::string long_text(5000, 'x');
    EXPECT_TRUE(plugin.text2d_addf(nullptr, 3, 4, 1, 1, 1, 1, "%s", long_text.c_str()));
    EXPECT_TRUE(plugin.text3d_addf(nullptr, 0, 0, 7, 1, 1, 1, 1, "n=%d", 42));
    EXPECT_FALSE(plugin.text2d_addf(nullptr, 0, 0, 1, 1, 1, 1, nullptr));
    ASSERT_EQ(plugin.texts.size(), 2u);
    EXPECT_EQ(plugin.texts[0], std::string(FreeTypeGLPlugin::MAX_FORMATTED_CHARS, 'x'));
    EXPECT_EQ(plugin.positions[0], 3004.0f);
    EXPECT_EQ(plugin.texts[1], "n=42");
    EXPECT_EQ(plugin.positions[1], 7.0f);
}

// ---- Life cycle ----

TEST(FtglLifeCycle, IdentityAndTheLifeCyclesLines)
{
    LogCapture log;
    FreeTypeGLPlugin plugin;
    EXPECT_EQ(plugin.get_type(), vyk::PLUGIN_TYPE_GENERAL);
    EXPECT_STREQ(plugin.get_name(), "FreeTypeGL");
    EXPECT_STREQ(plugin.get_description(), "FreeTypeGL plugin");
    EXPECT_EQ(plugin.get_version_major() * 100 + plugin.get_version_minor() * 10 +
                  plugin.get_version_patch(),
              10);
    EXPECT_EQ(std::string(plugin.get_build_info()).rfind("BUILD_DATE: [", 0), 0u);

    EXPECT_TRUE(plugin.terminate()) << "before initialize";
    EXPECT_TRUE(plugin.initialize());
    EXPECT_TRUE(plugin.initialize());
    EXPECT_EQ(log.count("[FreeTypeGL] initialization ok."), 1u);
    EXPECT_TRUE(plugin.is_initialized());
    EXPECT_TRUE(plugin.start());
    EXPECT_TRUE(plugin.is_started());
    EXPECT_TRUE(plugin.stop());
    EXPECT_FALSE(plugin.is_started());
    EXPECT_TRUE(plugin.terminate());
    EXPECT_FALSE(plugin.is_initialized());
    EXPECT_TRUE(plugin.initialize());
    EXPECT_EQ(log.count("[FreeTypeGL] initialization ok."), 2u);
}

// ---- Demo ----

// Draws the demo's glyphs in their colour, at a quarter of their size so that its first lines
// are in view, with the camera and the view the demo hands its program.
const char* const DEMO_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "in vec4 qoz3d_Color;\n"
    "uniform mat4 qoz3d_ViewProjectionMatrix;\n"
    "uniform vec4 qoz3d_Viewport;\n"
    "out vec4 uv;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    vec4 V = vec4(qoz3d_Position.x - qoz3d_Viewport.z / 2.0,\n"
    "                  qoz3d_Position.y + qoz3d_Viewport.w / 2.0, 0.0, 1.0);\n"
    "    gl_Position = qoz3d_ViewProjectionMatrix * V;\n"
    "    uv = qoz3d_TexCoord0;\n"
    "    colour = qoz3d_Color;\n"
    "}\n";
const char* const DEMO_PIXEL_SHADER =
    "#version 150\n"
    "uniform sampler2D tex0;\n"
    "in vec4 uv;\n"
    "in vec4 colour;\n"
    "out vec4 result;\n"
    "void main() { result = vec4(colour.rgb * step(0.5, texture(tex0, uv.xy).r), 1.0); }\n";

TEST_F(FtglGLTest, TheDemoDrawsOnlyBetweenStartAndStop)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_FALSE(plugin_.demo_render(renderer_)) << "before any start";
    EXPECT_TRUE(plugin_.demo_stop(renderer_)) << "nothing to stop";
    LogCapture log;
    EXPECT_FALSE(plugin_.demo_start(renderer_, "/no/such/font.ttf"));
    EXPECT_EQ(log.count("[FreeTypeGL] unable to load the font file (/no/such/font.ttf)"), 1u);
    EXPECT_FALSE(plugin_.demo_render(renderer_));

    ASSERT_TRUE(plugin_.demo_start(renderer_, SANS));
    // A second start replaces the first, which goes.
    ASSERT_TRUE(plugin_.demo_start(renderer_, SANS));
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer_, DEMO_VERTEX_SHADER, DEMO_PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr,
        "demo text");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->is_valid());
    renderer_->set_projection_matrix(ftgltest::centred_projection(4 * VIEW, 4 * VIEW), false);
    ASSERT_TRUE(program->bind(renderer_));
    clear();
    EXPECT_TRUE(plugin_.demo_render(renderer_));
    program->unbind(renderer_);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const auto rgba = hosttest::read_pixels(VIEW, VIEW);
    const PixelSet lit = hosttest::lit_pixels(VIEW, VIEW);
    EXPECT_GT(lit.size(), 20u) << "the first lines are in view";
    for (const auto& pixel : lit)
        EXPECT_EQ(hosttest::pixel_of(rgba, VIEW, pixel.first, pixel.second),
                  (hosttest::Pixel{255, 255, 0, 255}));
    vyk::GpuProgramMgr::get()->release_resource(renderer_, program, nullptr);

    EXPECT_TRUE(plugin_.demo_stop(renderer_));
    EXPECT_FALSE(plugin_.demo_render(renderer_));
}

// ---- Threads ----

TEST_F(FtglGLTest, ConcurrentNodeSetUpsAndFontKillsKeepTheListsWhole)
{
    ASSERT_NO_FATAL_FAILURE(start());
    std::vector<int> fonts;
    for (int i = 0; i < 4; ++i)
        fonts.push_back(load_sans());
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 50; ++round) {
                vyk::Font node;
                if (!plugin_.text2d_init(&node, fonts[static_cast<size_t>(t)], nullptr)) {
                    ++refused;
                    continue;
                }
                plugin_.text2d_cleanup(nullptr, &node);
            }
        });
    }
    for (int font : fonts)
        plugin_.font_kill(renderer_, font);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(plugin_.get_num_fonts(), 0u);
    EXPECT_EQ(plugin_.get_num_text_data(), 0u);
    EXPECT_LE(refused.load(), 200);
}

}  // namespace freetype_gl_plugin_test
