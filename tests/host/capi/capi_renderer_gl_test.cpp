// The script API's renderer functions on a real headless window, rendered by the test's
// thread: what blending, clip control, culling, the progress bar and clears put into the
// frame, read back pixel by pixel, and what the driver's renderer answers to the queries.
#include "host/capi/capi_renderer.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_renderer_gl_test {

namespace {

using hosttest::Pixel;
using hosttest::RED;

// Expected values below depend on this size: half the width is the 24 columns of the half-full
// progress bar, and its rows 10 to 29 come from a height of 40. Change both together with those
// tests.
const int WIDTH = 48;
const int HEIGHT = 40;

// Needs no vertex buffer: the corner comes from the vertex number, 0 to 3 giving (0,0), (1,0),
// (0,1) and (1,1). Vertices 0, 1, 2 wind counterclockwise. Mirroring replaces x by x0 + x1 - x,
// which keeps the covered area and reverses the winding, so culling can be tested without moving
// the quad.
const char* const VERTEX_SHADER =
    "#version 330\n"
    "uniform vec4 rect;\n"    // x0, y0, x1, y1 in clip space
    "uniform float mirror;\n"  // below 0: mirrored left to right, so wound clockwise
    "void main() {\n"
    "    vec2 unit = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));\n"
    "    vec2 corner = mix(rect.xy, rect.zw, unit);\n"
    "    if (mirror < 0.0) corner.x = rect.x + rect.z - corner.x;\n"
    "    gl_Position = vec4(corner, 0.0, 1.0);\n"
    "}\n";

// Writes the uniform unchanged, so any difference between it and the pixel read back comes from
// blending.
const char* const PIXEL_SHADER =
    "#version 330\n"
    "uniform vec4 colour;\n"
    "out vec4 result;\n"
    "void main() { result = colour; }\n";

struct Rect {
    float x0, y0, x1, y1;
};
const Rect WHOLE{-1.0f, -1.0f, 1.0f, 1.0f};
// Covers y from -1 to 0 and so tells top from bottom, which a quad over the whole frame cannot do
// when the clip origin changes.
const Rect LOWER_HALF{-1.0f, -1.0f, 1.0f, 0.0f};

// Compared in all four channels, alpha included, so the clears checked against it pass an alpha of
// 1.
const Pixel BLACK{0, 0, 0, 255};

// Opens a real window for each test and builds one quad program on its renderer. Tests change
// state through the script API, draw with draw() and read pixels back from the current context, so
// the window's context has to be current on the test's thread throughout.
class CapiRendererGL : public capitest::CapiGLTest {
protected:
    void SetUp() override
    {
        // A fatal failure inside open_window() returns from that helper alone. The wrapper ends
        // SetUp as well, before the window is used on the next line.
        ASSERT_NO_FATAL_FAILURE(open_window("window", WIDTH, HEIGHT));
        renderer = window->get_renderer();
        program = new vyk::GpuProgram;
        ASSERT_TRUE(vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
            renderer, program, VERTEX_SHADER, PIXEL_SHADER, nullptr, nullptr, nullptr, nullptr,
            "capi_renderer_quad"));
        // With the depth test on, a quad could be rejected by depth left from an earlier draw at
        // the same z. The viewport then spans the whole frame, so clip-space corners map to the
        // pixel positions the tests compute.
        ASSERT_EQ(QOZ_C_Renderer_SetDepthTestState(0, false), 1);
        ASSERT_EQ(QOZ_C_Renderer_SetViewport(0, 0, 0, WIDTH, HEIGHT), 1);
    }

    // The quad over the rectangle in one colour; blending, culling and clip control as set.
    void draw(const Rect& rect, const std::array<float, 4>& colour, bool mirrored = false)
    {
        // The uniforms are set while the program is bound. A failed bind ends this function but
        // not the test that called it, which goes on to read a frame without the quad.
        vyk::GpuProgramData* data = program->get_data_ptr();
        ASSERT_TRUE(renderer->gpu_program_bind(data));
        renderer->gpu_program_set_uniform_4f(data, "rect", rect.x0, rect.y0, rect.x1, rect.y1);
        renderer->gpu_program_set_uniform_1f(data, "mirror", mirrored ? -1.0f : 1.0f);
        renderer->gpu_program_set_uniform_4f(data, "colour", colour[0], colour[1], colour[2],
                                             colour[3]);
        hosttest::draw_quad_array();
        renderer->gpu_program_unbind(data);
    }

    // The whole frame, bottom row first.
    static std::vector<Pixel> frame() { return hosttest::read_frame(WIDTH, HEIGHT); }
    static Pixel pixel_at(int x, int y) { return hosttest::read_pixel(x, y); }
    static Pixel middle() { return pixel_at(WIDTH / 2, HEIGHT / 2); }

    static GLint gl_integer(GLenum name)
    {
        // glGetIntegerv leaves the value alone when it refuses the name. The -1 then stays and
        // matches none of the enums the tests expect.
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    }

    vyk::Renderer* renderer = nullptr;
    vyk::GpuProgram* program = nullptr;
};

// The channels within two steps of 255 of the expected ones, alpha left out: the window's
// frame buffer need not keep it.
void expect_rgb_near(const Pixel& actual, const std::array<float, 3>& expected)
{
    // The frame buffer clamps at 1, so a mix that adds up to more is clamped here too. Rounding
    // gives the 8-bit step: 0.6 becomes 153.
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(actual[c], std::lround(std::min(expected[c], 1.0f) * 255.0f), 2)
            << "channel " << c;
}

TEST_F(CapiRendererGL, BlendPresetsMixTheQuadIntoTheClearedColourByTheirFactors)
{
    // The channels differ so that the mixes can be told apart. In red, "alpha1" gives 0.4 * 0.5 +
    // 0.2 = 0.4, the same as an unblended quad; green separates them, with 0.2 * 0.5 + 0.4 = 0.5
    // against 0.2.
    const std::array<float, 4> source{0.4f, 0.2f, 0.6f, 0.5f};
    const std::array<float, 4> destination{0.2f, 0.4f, 0.2f, 1.0f};
    using Mix = std::function<float(float s, float d)>;
    const float sa = source[3];
    const Mix one_one = [](float s, float d) { return s + d; };
    const Mix kept_factors = [](float, float d) { return d; };  // zero, one: set beforehand
    struct Case {
        const char* preset;
        int answer;
        Mix mix;
    };
    // The empty name means the same as "additive". A name that is not known, including one in
    // another case, still answers 1 and turns blending on but leaves the factors as they were.
    // Null is the one input refused.
    const Case cases[] = {
        {"", 1, one_one},
        {"additive", 1, one_one},
        {"multiplicative", 1, [](float s, float d) { return s * d; }},
        {"alpha1", 1, [sa](float s, float d) { return s * sa + d; }},
        {"alpha2", 1, [sa](float s, float d) { return s * sa + d * (1.0f - sa); }},
        {"alpha2_soft", 1, [sa](float s, float d) { return s * sa + d * (1.0f - sa); }},
        {"Additive", 1, kept_factors},
        {"subtractive", 1, kept_factors},
        // Refused: blending stays off, the quad covers.
        {nullptr, 0, [](float s, float) { return s; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset ? c.preset : "null");
        // The previous row may have left blending on, so it is switched off first. The factors are
        // then set to zero for the source and one for the destination, under which the quad leaves
        // no trace; a preset that sets no factors therefore shows the cleared colour.
        ASSERT_EQ(QOZ_C_Renderer_SetBlendingState(0, false), 1);
        ASSERT_EQ(QOZ_C_Renderer_SetBlendingFactors(0, 0, 1), 1);
        ASSERT_EQ(QOZ_C_Renderer_ClearColorBuffer(0, destination[0], destination[1],
                                                  destination[2], destination[3]),
                  1);
        EXPECT_EQ(qoz_renderer_do_blending(0, c.preset), c.answer);
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.preset ? GL_TRUE : GL_FALSE);
        draw(WHOLE, source);
        std::array<float, 3> expected{};
        for (int i = 0; i < 3; ++i)
            expected[i] = c.mix(source[i], destination[i]);
        expect_rgb_near(middle(), expected);
    }
}

TEST_F(CapiRendererGL, BlendFactorCodesSelectTheirFactorsAndAnyOtherCodeIsOne)
{
    // The last row stands for the codes outside 0 to 9, which are taken as one instead of being
    // refused.
    const std::pair<int, GLenum> cases[] = {
        {0, GL_ZERO},
        {1, GL_ONE},
        {2, GL_SRC_ALPHA},
        {3, GL_ONE_MINUS_DST_ALPHA},
        {4, GL_ONE_MINUS_DST_COLOR},
        {5, GL_ONE_MINUS_SRC_ALPHA},
        {6, GL_DST_COLOR},
        {7, GL_DST_ALPHA},
        {8, GL_SRC_COLOR},
        {9, GL_ONE_MINUS_SRC_COLOR},
        {42, GL_ONE},
    };
    for (const auto& [code, factor] : cases) {
        SCOPED_TRACE(code);
        // The id form is used to test the destination factor and the pointer form the source
        // factor, with 0 on the other side each time. For a code such as 2, swapped arguments
        // would show as GL_ZERO.
        ASSERT_EQ(QOZ_C_Renderer_SetBlendingFactors(0, 0, code), 1);
        EXPECT_EQ(gl_integer(GL_BLEND_DST_RGB), static_cast<GLint>(factor));
        ASSERT_EQ(QOZ_C_Renderer_SetBlendingFactors_ptr(renderer, code, 0), 1);
        EXPECT_EQ(gl_integer(GL_BLEND_SRC_RGB), static_cast<GLint>(factor));
    }
}

TEST_F(CapiRendererGL, ClipControlNamesSetOriginAndDepthModeAndOtherNamesAreCodeZero)
{
    struct Case {
        const char* origin;
        const char* depth_mode;
        int answer;
        GLint gl_origin;
        GLint gl_depth_mode;
    };
    // Each name is matched exactly and on its own. An unknown origin falls back to the lower left
    // and an unknown depth mode to -1 to 1, while the other argument still counts:
    // "origin_upper_left" loses the origin but keeps DEPTH_MODE_ZERO_TO_ONE.
    const Case cases[] = {
        {"ORIGIN_LOWER_LEFT", "DEPTH_MODE_NEGATIVE_ONE_TO_ONE", 1, GL_LOWER_LEFT,
         GL_NEGATIVE_ONE_TO_ONE},
        {"ORIGIN_UPPER_LEFT", "DEPTH_MODE_ZERO_TO_ONE", 1, GL_UPPER_LEFT, GL_ZERO_TO_ONE},
        {"ORIGIN_UPPER_LEFT", "DEPTH_MODE_ONE", 1, GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        {"origin_upper_left", "DEPTH_MODE_ZERO_TO_ONE", 1, GL_LOWER_LEFT, GL_ZERO_TO_ONE},
        {"ORIGIN_UPPER_LEFT_", "", 1, GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        // Refused: the state set before stays.
        {nullptr, "DEPTH_MODE_ZERO_TO_ONE", 0, GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
        {"ORIGIN_LOWER_LEFT", nullptr, 0, GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin ? c.origin : "null") + ", " +
                     (c.depth_mode ? c.depth_mode : "null"));
        // Each row starts from the upper left, which is not the fallback. A refused call therefore
        // shows as upper left, and an accepted call with an unknown origin shows as lower left.
        ASSERT_EQ(qoz_renderer_set_clip_control(0, "ORIGIN_UPPER_LEFT", "other"), 1);
        EXPECT_EQ(qoz_renderer_set_clip_control(0, c.origin, c.depth_mode), c.answer);
        EXPECT_EQ(gl_integer(GL_CLIP_ORIGIN), c.gl_origin);
        EXPECT_EQ(gl_integer(GL_CLIP_DEPTH_MODE), c.gl_depth_mode);

        // The lower half of clip space lands at the bottom of the frame, or at its top when
        // the origin is the upper left.
        ASSERT_EQ(QOZ_C_Renderer_ClearColorBuffer(0, 0, 0, 0, 1), 1);
        // The quad lies at z = 0, which is inside the clip volume under both depth modes, so no
        // row loses it to depth clipping.
        draw(LOWER_HALF, {1, 0, 0, 1});
        const bool upper = c.gl_origin == GL_UPPER_LEFT;
        // Rows 10 and 30 are the middles of the two halves, well away from the edge between rows
        // 19 and 20.
        EXPECT_EQ(pixel_at(WIDTH / 2, HEIGHT / 4), upper ? BLACK : RED);
        EXPECT_EQ(pixel_at(WIDTH / 2, HEIGHT * 3 / 4), upper ? RED : BLACK);
    }
}

TEST_F(CapiRendererGL, CullingHidesTheFacesItNamesByTheirWinding)
{
    struct Case {
        const char* label;
        std::function<int()> set;
        bool clockwise;
        bool visible;
    };
    // With counterclockwise as front, the plain quad is a front face and the mirrored one a back
    // face. Setting the winding to clockwise turns the plain quad into a back face, so back face
    // culling hides it.
    const Case cases[] = {
        {"back faces culled, front face drawn", [] { return qoz_renderer_back_face_culling(0, 1); },
         false, true},
        {"back faces culled, back face hidden", [] { return qoz_renderer_back_face_culling(0, 1); },
         true, false},
        {"culling off", [] { return qoz_renderer_back_face_culling(0, 0); }, true, true},
        {"front faces culled", [] { return qoz_renderer_front_face_culling(0, 1); }, false,
         false},
        {"clockwise front faces",
         [] { return qoz_renderer_back_face_culling(0, 1) & qoz_renderer_set_ccw(0, 0); }, false,
         false},
        // Stored, not applied: the cull state reaches GL only with the apply.
        {"stored only",
         [] {
             // Results are joined with &, which makes every call even if one answers 0, and the
             // row gives 1 only when they all answered 1. The mirrored quad stays visible here
             // although it is hidden once the same settings are applied.
             return QOZ_C_Renderer_Rasterizer_SetCullFace(0, 1) &
                    QOZ_C_Renderer_Rasterizer_SetCullState(0, true);
         },
         true, true},
        {"stored and applied",
         [] {
             return QOZ_C_Renderer_Rasterizer_SetCullFace(0, 1) &
                    QOZ_C_Renderer_Rasterizer_SetCullState(0, true) &
                    qoz_renderer_rasterizer_apply_states_ptr(qoz::Kernel::get()
                                                                 ->get_core3d()
                                                                 ->get_window3d(0)
                                                                 ->get_renderer());
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The culling and winding of the previous row would carry over, so both go back to a known
        // start: nothing culled, counterclockwise in front.
        ASSERT_EQ(qoz_renderer_back_face_culling(0, 0), 1);
        ASSERT_EQ(qoz_renderer_set_ccw(0, 1), 1);
        EXPECT_EQ(c.set(), 1);
        ASSERT_EQ(QOZ_C_Renderer_ClearColorBuffer(0, 0, 0, 0, 1), 1);
        draw(WHOLE, {1, 0, 0, 1}, c.clockwise);
        EXPECT_EQ(middle(), c.visible ? RED : BLACK);
    }
}

TEST_F(CapiRendererGL, ProgressBarFillsTwentyRowsAroundTheMiddleForItsShareOfTheWidth)
{
    // 40 rows high: the bar covers rows 10 to 29, counted from the bottom.
    struct Case {
        float percent;
        int length;
    };
    // The length is the percentage of 48 columns, so 50 gives 24. Values below 0 act as 0 and
    // values above 100 as 100, and the function still answers 1 for them.
    const Case cases[] = {{50.0f, 24}, {100.0f, 48}, {0.0f, 0}, {-20.0f, 0}, {250.0f, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        // Something else on screen first: the bar's frame starts from black.
        ASSERT_EQ(QOZ_C_Renderer_ClearColorBuffer(0, 0, 0, 1, 1), 1);
        EXPECT_EQ(qoz_renderer_display_progress_bar(0, c.percent), 1);
        const std::vector<Pixel> pixels = frame();
        // Mismatches are counted and checked once per case; a check per pixel could print up to
        // 1920 failures for one wrong bar.
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                // HEIGHT / 2 - 10 to HEIGHT / 2 + 9 is rows 10 to 29, twenty in all, and the bar
                // grows from column 0 to the right.
                const bool in_bar = y >= HEIGHT / 2 - 10 && y <= HEIGHT / 2 + 9 && x < c.length;
                if (pixels[y * WIDTH + x] != (in_bar ? RED : BLACK))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(qoz_renderer_display_progress_bar(window->getid() + 1000, 50.0f), 0);
}

TEST_F(CapiRendererGL, ClearsReachTheWindowByIdAndByItsRendererPointerOnly)
{
    // Red and black take turns, so each accepted clear changes the pixel. The two refused ones ask
    // for red on a black frame, where any effect would show.
    ASSERT_EQ(QOZ_C_Renderer_ClearColorBuffer(window->getid(), 1, 0, 0, 1), 1);
    EXPECT_EQ(middle(), RED);
    EXPECT_EQ(QOZ_C_Renderer_ClearColorBuffer_ptr(renderer, 0, 0, 0, 1), 1);
    EXPECT_EQ(middle(), BLACK);
    // The address is that of a plain int, so the function has to decide from the pointer's value;
    // calling through it as a renderer would be undefined.
    int not_a_renderer = 0;
    EXPECT_EQ(QOZ_C_Renderer_ClearColorBuffer_ptr(&not_a_renderer, 1, 0, 0, 1), 0);
    EXPECT_EQ(QOZ_C_Renderer_ClearColorBuffer(window->getid() + 1000, 1, 0, 0, 1), 0);
    EXPECT_EQ(middle(), BLACK);
}

TEST_F(CapiRendererGL, WindowZeroIsTheOnlyWindowOrElseOnlyTheRenderThreadsOwn)
{
    // One window: any thread finds it (the answer is kept by the renderer, no GL is asked).
    int major = 0;
    // std::launch::async makes the call run on another thread, and get() waits for it, so major is
    // written before it is read below.
    EXPECT_EQ(std::async(std::launch::async,
                         [&major] { return qoz_renderer_get_api_version_major(0, &major); })
                  .get(),
              1);
    EXPECT_GE(major, 3);

    // Two windows, both rendered by this thread: window 0 is this thread's first one, and a
    // thread that renders none finds nothing.
    platform::GLView* second_view = platform::gl_view_create("second", 0, 0, 16, 16, false);
    ASSERT_NE(second_view, nullptr) << platform::last_error();
    qoz::Window3D* second =
        core->create_window3d_v2(nullptr, vyk::Thread(), nullptr, second_view, false, 16, 16, 32,
                                 24, "Off", nullptr, 3, 2, false, false, false, false, 0, nullptr);
    ASSERT_NE(second, nullptr);
    // Makes the first window's context current again after the second window was made. The pixel
    // reads go to whichever context is current, and the checks below are about the first window.
    ASSERT_TRUE(window->apply_ctx(true));
    // The same kind of call from another thread that worked with one window now answers 0. It asks
    // for blue, so a clear that got through would not pass for the red one below.
    EXPECT_EQ(std::async(std::launch::async,
                         [] { return QOZ_C_Renderer_ClearColorBuffer(0, 0, 0, 1, 1); })
                  .get(),
              0);
    EXPECT_EQ(QOZ_C_Renderer_ClearColorBuffer(0, 1, 0, 0, 1), 1);
    EXPECT_EQ(middle(), RED);
    // The window goes before the view it was created on, so it never outlives what it draws into.
    EXPECT_TRUE(core->kill_window3d(second));
    platform::gl_view_destroy(second_view);
}

TEST_F(CapiRendererGL, ErrorCodesHaveTheirNamesInTheCallersBuffer)
{
    const std::pair<int, const char*> cases[] = {
        {0, "GL_NO_ERROR"},
        {1280, "GL_INVALID_ENUM"},
        {1282, "GL_INVALID_OPERATION"},
        {1286, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {32817, "GL_TABLE_TOO_LARGE"},
        {9999, "GL_UNKNOWN_ERROR"},
    };
    for (const auto& [code, name] : cases) {
        char text[64];
        // Filled with 'x' so that the comparison succeeds only if the function writes the
        // terminator itself.
        memset(text, 'x', sizeof text);
        EXPECT_EQ(qoz_renderer_get_opengl_error_code_str(0, code, text, sizeof text), 1);
        EXPECT_STREQ(text, name);
    }
    // The buffer's size is the limit, terminator included.
    char small[8];
    memset(small, 'x', sizeof small);
    // A size of 5 leaves room for four characters and the terminator, hence "GL_I". The 'x' at
    // index 5 shows that nothing was written past the given size, though the array is longer. Size
    // 0 has no room even for the terminator and is refused, as is a null buffer.
    EXPECT_EQ(qoz_renderer_get_opengl_error_code_str(0, 1282, small, 5), 1);
    EXPECT_STREQ(small, "GL_I");
    EXPECT_EQ(small[5], 'x');
    EXPECT_EQ(qoz_renderer_get_opengl_error_code_str(0, 1282, small, 0), 0);
    EXPECT_EQ(qoz_renderer_get_opengl_error_code_str(0, 1282, nullptr, 8), 0);

    // One read of the current error each.
    glEnable(0x1234);
    int code = -1;
    EXPECT_EQ(qoz_renderer_get_opengl_error(0, &code), 1);
    EXPECT_EQ(code, GL_INVALID_ENUM);
    EXPECT_EQ(qoz_renderer_get_opengl_error(0, &code), 1);
    EXPECT_EQ(code, GL_NO_ERROR);
}

TEST_F(CapiRendererGL, TheDriversRendererAnswersTheQueries)
{
    // No NVIDIA memory figures here: -1 for each.
    ASSERT_EQ(renderer->check_opengl_extension(window->get_render_window(),
                                               "GL_NVX_gpu_memory_info"),
              false);
    const std::function<int(int*)> nv_figures[] = {
        [](int* kb) { return qoz_renderer_get_gpu_memory_total_available_kb_nv(0, kb); },
        [](int* kb) { return qoz_renderer_get_gpu_memory_current_available_kb_nv(0, kb); },
        [](int* kb) { return qoz_renderer_get_gpu_memory_usage_kb_nv(0, kb); },
    };
    for (const auto& figure : nv_figures) {
        // Starts at 0 so that the -1 has to be written by the function. The answer is 1 even so: a
        // missing figure is reported in the value and not as a failed call.
        int kb = 0;
        EXPECT_EQ(figure(&kb), 1);
        EXPECT_EQ(kb, -1);
    }
    // Nor AMD ones, written as the renderer gives them. Asking leaves no error behind for the
    // script's next error read.
    int kb = -1;
    EXPECT_EQ(qoz_renderer_get_gpu_free_texture_memory_kb_amd(0, &kb), 1);
    EXPECT_EQ(kb, 0);
    int error = -1;
    EXPECT_EQ(qoz_renderer_get_opengl_error(0, &error), 1);
    EXPECT_EQ(error, GL_NO_ERROR);

    int code = 0;
    EXPECT_EQ(qoz_renderer_get_type(0, &code), 1);
    EXPECT_EQ(code, 1);
    char text[128] = {};
    EXPECT_EQ(qoz_renderer_get_api_version(0, text), 1);
    EXPECT_NE(strlen(text), 0u);
    EXPECT_EQ(qoz_renderer_is_opengl_es(0), 0);

    unsigned long count = 0;
    ASSERT_EQ(qoz_renderer_get_num_opengl_extensions(0, &count), 1);
    ASSERT_GT(count, 0u);
    char first[128] = {};
    EXPECT_EQ(qoz_renderer_get_opengl_extension(0, 0, first), 1);
    // Valid indices run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_EQ(qoz_renderer_get_opengl_extension(0, count, text), 0);
    int found = -1;
    EXPECT_EQ(qoz_renderer_check_opengl_extension(0, first, &found), 1);
    EXPECT_EQ(found, 1);
    // The return value says that the question was answered; whether the extension exists is in
    // found. Both calls therefore return 1, and found changes from 1 to 0.
    EXPECT_EQ(qoz_renderer_check_opengl_extension(0, "GL_NO_SUCH_extension", &found), 1);
    EXPECT_EQ(found, 0);

    int attribs = 0;
    EXPECT_EQ(qoz_renderer_get_max_vertex_attribs(0, &attribs), 1);
    // 16 is the least that desktop GL 3 and later allow for this limit, so the check holds on any
    // conforming driver.
    EXPECT_GE(attribs, 16);
    EXPECT_EQ(qoz_renderer_check_capability(0, "GL_MAX_VERTEX_ATTRIBS"), 1);
    EXPECT_EQ(qoz_renderer_check_capability(0, "GL_NO_SUCH_LIMIT"), 0);

    // A timer brackets GPU work; reading it takes the value and deletes it.
    unsigned int timer = 0;
    ASSERT_EQ(qoz_renderer_gpu_timer_start(0, &timer), 1);
    EXPECT_NE(timer, 0u);
    draw(WHOLE, {1, 0, 0, 1});
    EXPECT_EQ(qoz_renderer_gpu_timer_stop(0, timer), 1);
    // Waits for the GPU to finish the bracketed draw, so the timer's result is ready when it is
    // read.
    platform::gl_finish();
    // A mark instead of 0, because 0 could be a genuine time for so small a draw.
    unsigned int elapsed = 0xDEADBEEF;
    EXPECT_EQ(qoz_renderer_gpu_timer_read(0, timer, &elapsed), 1);
    EXPECT_NE(elapsed, 0xDEADBEEF);
    // Covers the calls since the last error read above: the extension, capability and timer
    // functions must not leave an error either.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- The fixed-function pipeline ----

struct FixedFunctionCall {
    // As the window's renderer names it when it refuses the call.
    const char* refused;
    std::function<int()> call;
};

// The renderer functions of the fixed-function pipeline, on the current window.
std::vector<FixedFunctionCall> fixed_function_calls(vyk::Renderer* renderer)
{
    // Static because the lambdas use it without capturing it and are called after this function
    // has returned.
    static const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // Two names occur twice because the form taking a window id and the form taking a renderer
    // pointer end in the same renderer function. The pointer rows hold the renderer they were
    // given, so the list must not be used after that renderer is gone.
    return {
        {"light_set_ambient", [] { return qoz_renderer_light_set_ambient(0, 1, rgba); }},
        {"light_set_diffuse", [] { return qoz_renderer_light_set_diffuse(0, 1, rgba); }},
        {"light_set_specular", [] { return qoz_renderer_light_set_specular(0, 1, rgba); }},
        {"light_set_position", [] { return qoz_renderer_light_set_position(0, 1, rgba); }},
        {"light_model_double_side", [] { return qoz_renderer_light_model_double_side(0, true); }},
        {"material_set_ambient", [] { return qoz_renderer_material_set_ambient(0, rgba, 3); }},
        {"material_set_diffuse", [] { return qoz_renderer_material_set_diffuse(0, rgba, 3); }},
        {"material_set_specular", [] { return qoz_renderer_material_set_specular(0, rgba, 3); }},
        {"material_set_shininess", [] { return qoz_renderer_material_set_shininess(0, 8.0f); }},
        {"set_texture2d_state", [] { return qoz_renderer_set_texture2d_state(0, true); }},
        {"set_texture2d_state",
         [renderer] { return qoz_renderer_set_texture2d_state_ptr(renderer, false); }},
        {"enable_state(GL_LIGHTING)", [] { return qoz_renderer_enable_state(0, "GL_LIGHTING"); }},
        {"disable_state(GL_LIGHT1)", [] { return qoz_renderer_disable_state(0, "GL_LIGHT1"); }},
        {"gl2_matrix_load",
         [] { return qoz_renderer_update_fixed_mvp_matrices(0, 0, true, true, 0); }},
        {"gl2_matrix_load",
         [renderer] {
             return qoz_renderer_update_fixed_mvp_matrices_ptr(renderer, nullptr, true, true,
                                                               nullptr);
         }},
    };
}

// A core profile has no fixed-function pipeline: each function is refused, answers 0 and
// leaves no error for the next check, and the window says so once per call however often a
// script makes it.
TEST_F(CapiRendererGL, FixedFunctionCallsOnACoreProfileAnswerZeroWithoutAGLError)
{
    LogCapture log;
    // GL can hold more than one error flag and returns one per read, so they are read until none
    // is left. Without this, an error from set-up would be blamed on the first call below.
    while (glGetError() != GL_NO_ERROR) {
    }
    const std::vector<FixedFunctionCall> calls = fixed_function_calls(renderer);
    // Three rounds, so that the single log line expected per name is put to the test:
    // set_texture2d_state is called six times in all, through two forms, and still may be logged
    // just once.
    for (int frame = 0; frame < 3; ++frame)
        for (const FixedFunctionCall& c : calls) {
            EXPECT_EQ(c.call(), 0) << c.refused;
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.refused;
        }
    for (const FixedFunctionCall& c : calls)
        EXPECT_EQ(log.count_containing(std::string(" - ") + c.refused +
                                       ": a core-profile context has no fixed-function pipeline"),
                  1u)
            << c.refused;
    // A state of the core profile is still switched.
    EXPECT_EQ(qoz_renderer_enable_state(0, "GL_BLEND"), 1);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
}

// Mesa's newest compatibility context (a GL 2 request) has the fixed-function pipeline.
class CapiRendererGL2 : public capitest::CapiGLTest {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("window 2", WIDTH, HEIGHT, 2)); }
};

TEST_F(CapiRendererGL2, FixedFunctionCallsOnACompatibilityContextAnswerOne)
{
    // Capturing starts before the calls, so the absence of the refusal text below covers all of
    // them.
    LogCapture log;
    for (const FixedFunctionCall& c : fixed_function_calls(window->get_renderer()))
        EXPECT_EQ(c.call(), 1) << c.refused;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(log.count_containing("fixed-function"), 0u);
    // The answers alone would not show that GL was reached, so one setter is read back. Light 1 is
    // the index the list passes, and its four components are exact in binary, so they can be
    // compared for equality. GL_LIGHTING is still on because the list's disable names GL_LIGHT1.
    GLfloat ambient[4] = {};
    glGetLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    EXPECT_EQ(std::vector<float>(ambient, ambient + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// GL_LIGHT0 plus an index past the GL's lights would name another enum: the renderer refuses
// the light, and each light setter answers 0 for it, with no GL error left.
TEST_F(CapiRendererGL2, LightSettersAnswerZeroForALightTheGLDoesNotHave)
{
    GLint lights = 0;
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    // Keeps lights - 1 below from becoming negative and turning into a huge unsigned index.
    ASSERT_GT(lights, 0);
    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const std::function<int(unsigned int)> setters[] = {
        [&](unsigned int i) { return qoz_renderer_light_set_ambient(0, i, rgba); },
        [&](unsigned int i) { return qoz_renderer_light_set_diffuse(0, i, rgba); },
        [&](unsigned int i) { return qoz_renderer_light_set_specular(0, i, rgba); },
        [&](unsigned int i) { return qoz_renderer_light_set_position(0, i, rgba); },
    };
    // With eight lights, 7 is accepted and 8 is refused. 0xFFFFFFFF is tried as well because
    // adding it to GL_LIGHT0 wraps round to the enum just below, which a check made on the sum
    // against the upper end alone would let through.
    const auto last = static_cast<unsigned int>(lights - 1);
    for (const auto& set : setters) {
        EXPECT_EQ(set(last), 1);
        for (unsigned int past : {last + 1, 0xFFFFFFFFu})
            EXPECT_EQ(set(past), 0) << past;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace

}  // namespace capi_renderer_gl_test
