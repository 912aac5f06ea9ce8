// Meshes, textures and fonts from a data library on a real headless window whose render thread
// is the test's: the library's triangle drawn where its vertices put it, the GPU copies of a
// texture and of a cube in the library's colours, the file's alpha gone, and a font's glyph
// drawn from the library's page image.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/pixel_format.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/mesh/mesh.h"
#include "host/capi/capi_font.h"
#include "host/capi/capi_lookup.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_utils_data_dylib.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_datalib_gl_test {

namespace {

const int VIEW_SIZE = 64;
const std::string FULL_LIBRARY =
    std::string(ZORVANE_TEST_DATALIB_DIR) + "datalib_test_all_x64.so";

class CapiDatalibGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("datalib", VIEW_SIZE, VIEW_SIZE));
        // As the engine kernel's start does: the codecs decode the library's image files.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        renderer = window->get_renderer();
        ASSERT_NE(renderer, nullptr);
    }

    vyk::Renderer* renderer = nullptr;
};

// Positions taken as clip coordinates as they are.
const char* const CLIP_SPACE_VERTEX_SHADER =
    "#version 330\n"
    "in vec4 qoz3d_Position;\n"
    "void main() { gl_Position = qoz3d_Position; }\n";

// The library's triangle has its corners at (-0.5, -0.5), (0.5, -0.5) and (0, 0.5) of clip
// space: pixels (16, 16), (48, 16) and (32, 48) of the view.
TEST_F(CapiDatalibGL, LibrarysTriangleDrawsWhereItsVerticesLie)
{
    int id = 0;
    ASSERT_EQ(qoz_mesh_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "triangle", &id), 1);
    ASSERT_EQ(qoz_mesh_build(id), 1);
    const std::string white = hosttest::solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, CLIP_SPACE_VERTEX_SHADER, white.c_str(), nullptr, nullptr, nullptr, nullptr,
        "white");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->is_valid());
    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    renderer->set_depth_test_state(false);
    renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(program->bind(renderer));
    auto* mesh = qoz::capi::node_as<vyk::Mesh>(0, id, vyk::NODE_TYPE_MESH);
    ASSERT_NE(mesh, nullptr);
    mesh->render(renderer, nullptr);
    program->unbind(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const hosttest::PixelSet lit = hosttest::lit_pixels(VIEW_SIZE, VIEW_SIZE);

    const std::pair<int, int> inside[] = {{32, 20}, {20, 18}, {44, 18}, {32, 44}, {32, 32}};
    const std::pair<int, int> outside[] = {{10, 10}, {32, 12}, {32, 52}, {20, 40}, {44, 40},
                                           {52, 17}, {12, 17}};
    for (const auto& p : inside)
        EXPECT_EQ(lit.count(p), 1u) << "dark inside at (" << p.first << ", " << p.second << ")";
    for (const auto& p : outside)
        EXPECT_EQ(lit.count(p), 0u) << "lit outside at (" << p.first << ", " << p.second << ")";
    // Half of a 32 x 32 square.
    EXPECT_NEAR(static_cast<double>(lit.size()), 512.0, 40.0);
}

using Rgba = std::array<int, 4>;

// The level-0 texels of the image bound at `target` on unit 0, as RGBA bytes.
std::vector<Rgba> gpu_texels(GLenum target, int count)
{
    std::vector<unsigned char> bytes(static_cast<size_t>(count) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Rgba> texels;
    for (int i = 0; i < count; ++i)
        texels.push_back({bytes[i * 4], bytes[i * 4 + 1], bytes[i * 4 + 2], bytes[i * 4 + 3]});
    return texels;
}

// The library's picture has alphas 0, 64, 128 and 192: none reaches the GPU.
TEST_F(CapiDatalibGL, TextureInFormat3ReachesTheGpuWithTheFilesColoursAndFullAlpha)
{
    int id = 0;
    ASSERT_EQ(qoz_texture_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "rgba.png", &id,
                                             vyk::PIXEL_FORMAT_RGBA_U8),
              1);
    ASSERT_EQ(QOZ_C_Texture_Activate(0, id, 0), 1);
    std::vector<Rgba> texels = gpu_texels(GL_TEXTURE_2D, 4);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::sort(texels.begin(), texels.end());
    EXPECT_EQ(texels, (std::vector<Rgba>{{0, 0, 255, 255},
                                         {0, 255, 0, 255},
                                         {255, 0, 0, 255},
                                         {255, 255, 255, 255}}));
}

TEST_F(CapiDatalibGL, CubeReachesTheGpuWithEachFaceInItsColour)
{
    const char* faces[6] = {"posx.png", "negx.png", "posy.png",
                            "negy.png", "posz.png", "negz.png"};
    int id = 0;
    ASSERT_EQ(qoz_texture_cube_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, faces, &id,
                                                  vyk::PIXEL_FORMAT_RGB_U8),
              1);
    ASSERT_EQ(QOZ_C_Texture_Activate(0, id, 0), 1);
    const Rgba colours[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                             {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(gpu_texels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 4),
                  std::vector<Rgba>(4, colours[face]))
            << "face " << face;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- Fonts ----

// Text units are window pixels, y up from the top edge at 0.
const char* const BMFONT_VERTEX_SHADER =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_TexCoord0;\n"
    "out vec2 uv;\n"
    "void main()\n"
    "{\n"
    "    gl_Position = vec4(qoz3d_Position.x / 32.0 - 1.0, qoz3d_Position.y / 32.0 + 1.0, 0.0,"
    " 1.0);\n"
    "    uv = qoz3d_TexCoord0.xy;\n"
    "}\n";

const char* const BMFONT_FRAGMENT_SHADER =
    "#version 150\n"
    "uniform sampler2D page;\n"
    "in vec2 uv;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = vec4(texture(page, uv).rgb, 1.0); }\n";

// The library's 'A' is its page's white 10 x 12 rectangle, drawn 1 right of and 2 below the
// pen: queued at (8, 10), it covers x 9 to 18 and, counted from the bottom, y 40 to 51.
TEST_F(CapiDatalibGL, FontFromTheLibraryDrawsItsGlyphFromTheLibrarysPage)
{
    int id = 0;
    ASSERT_EQ(qoz_utils_bm_font_create_from_dynlib(0, FULL_LIBRARY.c_str(), true, "blocks.xml",
                                                   &id),
              1);
    int texture_id = 0;
    ASSERT_EQ(qoz_utils_bm_font_get_charset_texture(0, id, &texture_id), 1);
    ASSERT_EQ(QOZ_C_Texture_Activate(0, texture_id, 0), 1);
    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer, BMFONT_VERTEX_SHADER, BMFONT_FRAGMENT_SHADER, nullptr, nullptr, nullptr,
        nullptr, "library font");
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(program->is_valid());
    glViewport(0, 0, VIEW_SIZE, VIEW_SIZE);
    renderer->set_depth_test_state(false);
    renderer->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(program->bind(renderer));
    EXPECT_EQ(qoz_utils_bm_font_draw_reset(0, id), 1);
    EXPECT_EQ(qoz_utils_bm_font_draw_text_2d(0, id, 8, 10, 1, 1, 1, 1, "A"), 1);
    EXPECT_EQ(qoz_utils_bm_font_update(0, id, 0), 1);
    EXPECT_EQ(qoz_utils_bm_font_render(0, id), 1);
    program->unbind(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    hosttest::PixelSet glyph;
    for (int y = 40; y < 52; ++y)
        for (int x = 9; x < 19; ++x)
            glyph.insert({x, y});
    EXPECT_TRUE(hosttest::lit_pixels(VIEW_SIZE, VIEW_SIZE) == glyph);
}

}  // namespace

}  // namespace capi_datalib_gl_test
