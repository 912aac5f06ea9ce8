// The engine objects of the built-in default scene drawn on a GL 2.1 context as its scripts
// draw them each frame: an orthographic camera, a GLSL 1.20 program made by the program
// manager, a 2 x 2 quad mesh coloured by vertex index and rendered as an object, and platform
// text of a font over it.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/gpu/object.h"
#include "core/mesh/mesh_quad.h"
#include "core/scene/camera.h"
#include "core/scene/font.h"
#include "tests/core/renderer_gl/bitmap_text_pixels.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace renderer_opengl_scene_test {

namespace {

using gltest::InspectableRenderer;
using gltest::PixelSet;
using vyk::vec4;

// Large enough for the scene's text lines to leave the quad's corners and centre uncovered.
const int SIZE = 128;
// A new font's size, which the scene keeps.
const int FONT_SIZE = 14;

// Positions pass through unchanged, as in the default scene's program.
const char* const COLOR_PROG_VERTEX =
    "#version 120\n"
    "varying vec4 Vertex_Color;\n"
    "void main() { gl_Position = gl_Vertex; Vertex_Color = gl_Color; }\n";
const char* const COLOR_PROG_PIXEL =
    "#version 120\n"
    "varying vec4 Vertex_Color;\n"
    "void main() { gl_FragColor = Vertex_Color; }\n";

// By vertex index, as the scene colours its quad: the quad's vertices run bottom left, top
// left, top right, bottom right. Opposite corners add up to the same colour, so both triangles
// share one linear colour field: its centre is the average of all four, and red plus green is
// 255 everywhere on the quad.
const vec4 CORNER_COLOURS[4] = {{1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1}};
const int CORNER_PIXELS[4][2] = {{0, 0}, {0, SIZE - 1}, {SIZE - 1, SIZE - 1}, {SIZE - 1, 0}};

struct TextLine {
    int x, y;
    vec4 colour;
    std::string text;
};

struct Kill {
    void operator()(vyk::Node* node) const { node->kill(nullptr, nullptr); }
};

class Frame {
public:
    Frame()
    {
        platform::gl_finish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, SIZE, SIZE, GL_RGBA, GL_UNSIGNED_BYTE, rgba_.data());
    }
    const unsigned char* at(int x, int y) const { return &rgba_[static_cast<size_t>((y * SIZE + x) * 4)]; }

private:
    std::vector<unsigned char> rgba_ = std::vector<unsigned char>(SIZE * SIZE * 4);
};

::testing::AssertionResult near(const unsigned char* pixel, const float expected[3], float tolerance)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(pixel[c] - expected[c]) > tolerance)
            return ::testing::AssertionFailure() << "is " << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                                 << int(pixel[2]);
    return ::testing::AssertionSuccess();
}

// A GL 2.1 context (Mesa's version override): runs in the GL 2.1 test entry only.
class SceneGL21Test : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        platform::GLView* view = platform::gl_view_create("scene::default", 0, 0, SIZE, SIZE, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        views_.push_back(view);
        renderer_ = make_renderer();
        window_ = renderer_->render_window_create();
        vyk::RenderWindowData data = gltest::window_data(view, 2);
        data.width = SIZE;
        data.height = SIZE;
        ASSERT_TRUE(renderer_->render_window_initialize(window_, &data, nullptr));
        ASSERT_TRUE(renderer_->start());
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }

    InspectableRenderer* renderer_ = nullptr;
    vyk::RenderWindow* window_ = nullptr;
};

TEST_F(SceneGL21Test, DefaultSceneEquivalentDrawsItsColouredQuadAndItsTextLines)
{
    // ---- What the scene's start-up script makes ----
    std::unique_ptr<vyk::Camera, Kill> camera(new vyk::Camera);
    camera->build_projection_ortho(-1, 1, -1, 1, 1.0f, 10.0f, true);
    camera->set_viewport(0, 0, SIZE, SIZE);
    camera->set_position(vec4(0, 0, 4, 1));

    std::unique_ptr<vyk::MeshQuad, Kill> quad(new vyk::MeshQuad);
    ASSERT_TRUE(quad->set_build_params(2.0f, 2.0f));
    ASSERT_TRUE(quad->build(nullptr));
    for (unsigned long k = 0; k < 4; ++k)
        ASSERT_TRUE(quad->set_vertex_color(k, CORNER_COLOURS[k]));

    vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
        renderer_, COLOR_PROG_VERTEX, COLOR_PROG_PIXEL, nullptr, nullptr, nullptr, nullptr, "color_prog");
    ASSERT_TRUE(program->is_valid());
    std::unique_ptr<vyk::Font, Kill> font(new vyk::Font);
    renderer_->set_depth_test_state(false);

    const std::vector<TextLine> lines = {
        {10, 20, {1.0f, 1.0f, 1.0f, 1.0f}, "Zorvane"},
        {10, 60, {0.8f, 0.8f, 0.8f, 1.0f}, "OpenGL info:"},
        {20, 80, {1.0f, 0.8f, 0.0f, 1.0f}, std::string("- GL_RENDERER: ") + renderer_->get_renderer_model()},
        {20, 100, {1.0f, 0.8f, 0.0f, 1.0f}, std::string("- GL_VERSION: ") + renderer_->get_api_version()},
    };

    // ---- One frame ----
    renderer_->clear_color_depth_buffers(0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    camera->bind(renderer_, true, false, true, true, true);
    ASSERT_TRUE(program->bind(renderer_));
    vyk::GpuProgramData* data = program->get_data_ptr();
    EXPECT_FALSE(data->get_use_generic_vertex_attribs_state()) << "the program reads gl_Vertex";
    vyk::Object* object = quad.get();
    object->render(renderer_, nullptr);
    font->set_viewport_info(0, 0, SIZE, SIZE);
    // As the script library draws window text: the program's pixel stage would colour the
    // glyphs, so it steps aside and comes back afterwards.
    ASSERT_TRUE(renderer_->gpu_program_deactivate(data));
    for (const TextLine& line : lines)
        EXPECT_TRUE(font->bitmap_font_linux_render(renderer_, window_, line.x, line.y, line.colour.x,
                                                   line.colour.y, line.colour.z, line.colour.w,
                                                   line.text.c_str(), line.text.size()));
    ASSERT_TRUE(renderer_->gpu_program_activate(data));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const Frame frame;

    // ---- The quad: corners in their colours, the centre their average ----
    for (int k = 0; k < 4; ++k) {
        const float expected[3] = {CORNER_COLOURS[k].x * 255, CORNER_COLOURS[k].y * 255, CORNER_COLOURS[k].z * 255};
        // Half a pixel inside the corner the colour has moved by about two steps.
        EXPECT_TRUE(near(frame.at(CORNER_PIXELS[k][0], CORNER_PIXELS[k][1]), expected, 4.0f)) << "corner " << k;
    }
    float centre[3] = {};
    for (int x : {SIZE / 2 - 1, SIZE / 2})
        for (int y : {SIZE / 2 - 1, SIZE / 2})
            for (int c = 0; c < 3; ++c)
                centre[c] += frame.at(x, y)[c] / 4.0f;
    for (int c = 0; c < 3; ++c) {
        float average = 0.0f;
        for (const vec4& colour : CORNER_COLOURS)
            average += (c == 0 ? colour.x : c == 1 ? colour.y : colour.z) * 255.0f / 4.0f;
        EXPECT_NEAR(centre[c], average, 1.0f) << "channel " << c << " of the centre";
    }

    // ---- The text: each line's glyph pixels in its colour, nothing of it elsewhere ----
    PixelSet text_pixels;
    for (const TextLine& line : lines) {
        SCOPED_TRACE(line.text);
        // y counts from the top and the text hangs one font size below it; the raster position
        // is one pixel left of and below that point.
        const PixelSet glyphs = gltest::bitmap_text_pixels(line.text.c_str(), line.x - 1,
                                                           SIZE - FONT_SIZE - line.y - 1, SIZE, SIZE);
        EXPECT_GT(glyphs.size(), 30u);
        const float expected[3] = {line.colour.x * 255, line.colour.y * 255, line.colour.z * 255};
        int wrong = 0;
        for (const auto& pixel : glyphs)
            wrong += near(frame.at(pixel.first, pixel.second), expected, 0.5f) ? 0 : 1;
        EXPECT_EQ(wrong, 0);
        text_pixels.insert(glyphs.begin(), glyphs.end());
    }
    // Red and green add up to 255 all over the quad, and to more in every line's colour.
    PixelSet off_quad;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x)
            if (std::abs(frame.at(x, y)[0] + frame.at(x, y)[1] - 255) > 3)
                off_quad.insert({x, y});
    EXPECT_EQ(off_quad, text_pixels);
}

}  // namespace

}  // namespace renderer_opengl_scene_test
