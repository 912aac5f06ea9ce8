// The script API's render targets on a real headless window rendered by the test's thread: every
// kind of target is made, bound, cleared and read back pixel by pixel; ids, formats, binds and
// kills as scripts see them; and the functions that ignore their window id working on the calling
// render thread's window.
#include "host/capi/capi_render_target.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/foundation/gpu_render_target.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/scene/window_3d.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/gl_quad.h"

namespace capi_render_target_gl_test {

namespace {

using hosttest::Pixel;

// The window's side differs from the targets' side, so a size taken from the wrong one of the two
// shows up as a wrong number.
const int VIEW = 16;
const int SIZE = 8;
// Both unknown ids are large positive numbers, far above what the few objects made here reach, so
// a lookup has to miss. They also differ from 0, which has meanings of its own: as a window id it
// reaches the fixture's window, and as a target id it makes a bind restore the default
// framebuffer.
const int UNKNOWN_WINDOW = 0x7fff0000;
const int UNKNOWN_TARGET = 0x7fff0001;

// Starts from -1 because glGetIntegerv writes nothing when it rejects a name. A failed query then
// cannot pass for framebuffer 0, the default one, and it fails a comparison with a minimum limit.
GLint gl_integer(GLenum name)
{
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// The tests mix script API calls with direct GL calls, so they must run on the thread where the
// window's GL context is current. Targets made with window id 0 land in this window's renderer,
// which is where target() looks them up.
class CapiRenderTargetGL : public capitest::CapiGLTest {
protected:
    // A fatal failure inside open_window only returns from that function. The wrapper passes it on
    // to SetUp, and GoogleTest then skips the test body, which would otherwise use a window that
    // was not opened.
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(open_window("render_targets", VIEW, VIEW)); }

    // Answers null for an id the renderer does not list, which the tests use as proof that a
    // target is gone. The tests look the target up again each time instead of holding the pointer
    // over a kill.
    vyk::GpuRenderTarget* target(int id) { return window->get_renderer()->gpu_render_target_get(id); }

    // The internal format of the target's first colour texture.
    GLint color_internal_format(int id)
    {
        // The level query works on the texture bound to GL_TEXTURE_2D, so the target must exist
        // and its first colour texture must be of that kind. The binding is left at 0 afterwards,
        // not at what it was before. A failed query leaves format at 0, which matches no expected
        // format.
        glBindTexture(GL_TEXTURE_2D, target(id)->gl_get_color_texture(0));
        GLint format = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glBindTexture(GL_TEXTURE_2D, 0);
        return format;
    }

    // Binds the target, clears its first colour buffer and reads a pixel of it back.
    Pixel bind_clear_read(int id, float r, float g, float b)
    {
        // These are EXPECT checks because GoogleTest's fatal assertions work only in functions
        // that return void. The target stays bound on return, and callers rely on that when they
        // query the framebuffer binding or read depth next.
        EXPECT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
        EXPECT_EQ(qoz_gpu_render_target_clear_color_buffer(0, id, 0, r, g, b, 1.0f), 1);
        return hosttest::read_pixel(SIZE / 2, SIZE / 2);
    }

    // The depth at the middle of the bound framebuffer.
    static float read_depth()
    {
        // Finishes the drawing first, then reads one texel at (4, 4). The start value of -1 lies
        // outside the depth range of 0 to 1, so a read that the GL rejects cannot look like a
        // cleared depth. The bound framebuffer must have depth and must not be multisampled, or
        // glReadPixels fails.
        platform::gl_finish();
        float depth = -1.0f;
        glReadPixels(SIZE / 2, SIZE / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    }

    // Draws one colour over the left half of the bound framebuffer with a GPU program.
    void draw_left_half(const char* colour)
    {
        vyk::Renderer* renderer = window->get_renderer();
        // The resource manager lists the program and frees it with the window.
        vyk::GpuProgram& program = *new vyk::GpuProgram;
        // The colour is text that goes into the pixel shader's source, such as "0.0, 1.0, 0.0,
        // 1.0" for opaque green. Assertions here end only this helper, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
            renderer, &program, hosttest::QUAD_VERTEX_SHADER,
            hosttest::solid_pixel_shader(colour).c_str(), nullptr, nullptr, nullptr, nullptr,
            "render_target_half"));
        // With SIZE at 8 the quad is 4 wide and 8 high: columns 0 to 3 take the colour and columns
        // 4 to 7 keep what was cleared into them.
        ASSERT_NO_FATAL_FAILURE(hosttest::draw_quad_in(renderer, &program, 0, 0, SIZE / 2, SIZE));
        // The viewport is context state that outlasts this call and does not follow framebuffer
        // binds, so it is set to the whole 16 x 16 window for whatever draws next.
        glViewport(0, 0, VIEW, VIEW);
    }
};

// Opaque, because the clears it is compared with write an alpha of 1.0, which reads back as 255.
const Pixel BLACK = {0, 0, 0, 255};

TEST_F(CapiRenderTargetGL, A2dTargetBindsClearsAndReadsBackItsColour)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, true, true, 0, false), 1);
    ASSERT_NE(target(id), nullptr);
    // Red here and blue below: the second read can only match if the second clear reached the
    // buffer, since a leftover of the first would still be red.
    EXPECT_EQ(bind_clear_read(id, 1.0f, 0.0f, 0.0f), hosttest::RED);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(id)->api.fbo));
    EXPECT_EQ(bind_clear_read(id, 0.0f, 0.0f, 1.0f), hosttest::BLUE);
    EXPECT_EQ(qoz_gpu_render_target_bind(0, id, false), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(CapiRenderTargetGL, TheDepthChoiceIsInvertedOnItsWayToTheRenderer)
{
    int with_texture = 0;
    int with_buffer = 0;
    // The two calls differ only in their last argument. True gives a depth texture and no depth
    // render buffer, false gives the render buffer and no texture, and the checks below look at
    // both fields so that a target with both would fail too.
    ASSERT_EQ(qoz_gpu_render_target_create(0, &with_texture, SIZE, SIZE, 3, 1, true, true, 0, true),
              1);
    ASSERT_EQ(qoz_gpu_render_target_create(0, &with_buffer, SIZE, SIZE, 3, 1, true, true, 0, false),
              1);
    EXPECT_NE(target(with_texture)->gl_get_depth_texture(), 0u);
    EXPECT_EQ(target(with_texture)->api.depth_render_buffer, 0u);
    EXPECT_EQ(target(with_buffer)->gl_get_depth_texture(), 0u);
    EXPECT_NE(target(with_buffer)->api.depth_render_buffer, 0u);
}

TEST_F(CapiRenderTargetGL, CreatorsConvertPixelFormatsAndTheLateSetUpPassesThemAsGiven)
{
    struct Case {
        int format;
        // Picks the path: true goes through the creator, which translates script codes, and false
        // goes through alloc followed by init_2d, which does not.
        bool converted;
        GLint internal_format;
    };
    // Code 13 shows the difference between the paths. The creator finds no such script code and
    // falls back to format 0, giving GL_RGBA8, while the late set-up hands 13 to the renderer
    // unchanged and gets GL_R32UI. Code 6 gives GL_RGBA32F either way, so it alone could not tell
    // the paths apart.
    const Case cases[] = {
        {3, true, GL_RGBA8},
        {6, true, GL_RGBA32F},
        // No format of the script codes: format 0, which the renderer makes RGBA 8-bit.
        {13, true, GL_RGBA8},
        {-4, true, GL_RGBA8},
        // The late set-up passes every renderer code on, integer ones too.
        {13, false, GL_R32UI},
        {6, false, GL_RGBA32F},
    };
    for (const Case& c : cases) {
        int id = 0;
        if (c.converted) {
            ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, c.format, 1, false, true, 0,
                                                   false),
                      1);
        } else {
            ASSERT_EQ(qoz_gpu_render_target_alloc(0, &id), 1);
            ASSERT_EQ(qoz_gpu_render_target_init_2d(0, id, SIZE, SIZE, c.format, 1, true, false,
                                                    true, 0),
                      1);
        }
        EXPECT_EQ(color_internal_format(id), c.internal_format)
            << c.format << (c.converted ? " created" : " set up late");
    }
}

TEST_F(CapiRenderTargetGL, AnAllocatedTargetHasAnIdAndNoGpuObjectsUntilItIsSetUp)
{
    int id = -1;
    // The id starts at -1 so that a call that answers 1 without writing an id fails the lookup
    // below. A null id pointer is accepted as well and still answers 1, though the caller then has
    // no id to reach that target by.
    ASSERT_EQ(qoz_gpu_render_target_alloc(0, &id), 1);
    ASSERT_NE(target(id), nullptr);
    EXPECT_EQ(target(id)->gl_get_color_texture(0), 0u);
    EXPECT_EQ(target(id)->api.fbo, 0u);
    EXPECT_EQ(qoz_gpu_render_target_alloc(0, nullptr), 1);

    // The set-up fills in the target that already has this id instead of making a new one, so the
    // id from alloc can be bound and cleared right after. It needs an allocated target: an id that
    // is not listed answers 0.
    ASSERT_EQ(qoz_gpu_render_target_init_2d(0, id, SIZE, SIZE, 3, 1, true, false, true, 0), 1);
    EXPECT_EQ(bind_clear_read(id, 0.0f, 1.0f, 0.0f), hosttest::GREEN);
    EXPECT_EQ(qoz_gpu_render_target_init_2d(0, UNKNOWN_TARGET, SIZE, SIZE, 3, 1, true, false, true,
                                            0),
              0);
}

TEST_F(CapiRenderTargetGL, BindingIdZeroRestoresTheDefaultFramebufferAndAnUnknownIdBindsNothing)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // Binds a real target first. Without a framebuffer other than 0 bound, the check after binding
    // id 0 would pass even if that call did nothing.
    ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
    ASSERT_NE(gl_integer(GL_FRAMEBUFFER_BINDING), 0);

    EXPECT_EQ(qoz_gpu_render_target_bind(0, 0, true), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);

    ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
    // A refused bind changes nothing: the earlier target's framebuffer stays bound, so drawing
    // that follows a failed bind goes into that target and not into the window.
    EXPECT_EQ(qoz_gpu_render_target_bind(0, UNKNOWN_TARGET, true), 0);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(id)->api.fbo));
    // Unbinding needs no target: it restores the default framebuffer.
    EXPECT_EQ(qoz_gpu_render_target_bind(0, UNKNOWN_TARGET, false), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), 0);
}

TEST_F(CapiRenderTargetGL, AKilledTargetIsGoneAndASecondKillAnswersZero)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // The texture name is saved before the kill because the target that holds it cannot be looked
    // up afterwards. It lets the test ask the GL itself whether the texture was deleted, beyond
    // the target leaving the renderer's list.
    const GLuint texture = target(id)->gl_get_color_texture(0);
    ASSERT_TRUE(glIsTexture(texture));

    EXPECT_EQ(qoz_gpu_render_target_kill(0, id), 1);
    EXPECT_EQ(target(id), nullptr);
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(qoz_gpu_render_target_kill(0, id), 0);
    EXPECT_EQ(qoz_gpu_render_target_bind(0, id, true), 0);
}

TEST_F(CapiRenderTargetGL, AFailedCreationAnswersZeroLeavesTheIdAndNoTarget)
{
    // A rectangle texture has no multisampled form: the renderer refuses it.
    int id = -1;
    EXPECT_EQ(qoz_gpu_render_target_create_rect(0, &id, SIZE, SIZE, 3, false, 4), 0);
    EXPECT_EQ(id, -1);
    int next = 0;
    // The check below rests on ids being handed out in sequence. If the refused target took id 5,
    // this one gets 6, and looking up 5 must find nothing.
    ASSERT_EQ(qoz_gpu_render_target_alloc(0, &next), 1);
    // The refused target took an id and gave it back with itself: only the new one is listed.
    EXPECT_EQ(target(next - 1), nullptr);
}

// Sides within the GL's limit can still ask for gigabytes: a 16384 x 16384 target took 2.1 GiB
// and answered its id without a line. Every attachment's bytes (colour targets, layers or faces,
// depth, samples) are planned before anything is released or made: past what a target may
// take, the creator answers 0 with one line and no target stays.
TEST_F(CapiRenderTargetGL, TargetsPastTheBytesOfATargetAreRefusedBeforeAnythingIsMade)
{
    // The largest sides in the table are 16384. Below that limit the refusal would not come from
    // the byte plan, and the log lines expected here would not be the ones written.
    if (gl_integer(GL_MAX_TEXTURE_SIZE) < 16384)
        GTEST_SKIP() << "the GL refuses these sides itself";
    // The GL may offer fewer samples than the 4 asked for, so the expected text and byte count are
    // built from the smaller number.
    const int samples = std::min(4, gl_integer(GL_MAX_SAMPLES));
    const std::string at_samples = samples > 1 ? " at " + std::to_string(samples) + " samples" : "";
    // At 4 samples this is 8192 x 8192 x 4 x 4 x 2 = 2147483648, the last factor covering colour
    // and depth. That is one more than a 32-bit int can hold, hence the 64-bit start.
    const uint64_t multisampled = uint64_t{8192} * 8192 * 4 * std::max(samples, 1) * 2;
    const std::string big = "16384 x 16384 texels of 4 bytes";
    struct Case {
        const char* kind;
        std::function<int(int*)> create;
        std::string planned;
    };
    // Each total adds up the attachments. A 16384 x 16384 plane of 4 bytes is 1073741824, so
    // colour plus depth is 2147483648. The cube has six such faces and one depth plane: 7 x
    // 1073741824 = 7516192768. The array takes 64 x 4096 x 4096 x 16 = 17179869184 plus a single
    // depth plane of 67108864, which makes 17246978048. Depth is thus counted once, not per face
    // or layer.
    const Case cases[] = {
        {"2D", [](int* id) { return qoz_gpu_render_target_create(0, id, 16384, 16384, 3, 1, true, true, 0, true); },
         big + " and " + big + " take 2147483648"},
        {"2D of two float colours",
         [](int* id) { return qoz_gpu_render_target_create(0, id, 8192, 8192, 6, 2, true, true, 0, false); },
         "2 x 8192 x 8192 texels of 16 bytes and 8192 x 8192 texels of 4 bytes take 2415919104"},
        {"render buffers, multisampled",
         [](int* id) { return qoz_gpu_render_target_create_rb_depth_color(0, id, 8192, 8192, 3, 4, 1); },
         "8192 x 8192 texels of 4 bytes" + at_samples + " and 8192 x 8192 texels of 4 bytes" +
             at_samples + " take " + std::to_string(multisampled)},
        {"2D array",
         [](int* id) { return qoz_gpu_render_target_create_2d_array(0, id, 64, false, 4096, 4096, 6, 2, true, true); },
         "64 x 4096 x 4096 texels of 16 bytes and 4096 x 4096 texels of 4 bytes take 17246978048"},
        {"cube", [](int* id) { return qoz_gpu_render_target_create_cube(0, id, 16384, 3, 1, 2, true, true); },
         "6 x " + big + " and " + big + " take 7516192768"},
        {"depth only", [](int* id) { return qoz_gpu_render_target_create_depth_only(0, id, 16384, 16384, true); },
         big + " take 1073741824"},
    };
    const std::string refused = " - render target memory allocation refused - ";
    const std::string limit = " bytes, more than the 536870912 bytes a render target takes.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A fresh capture for each case keeps one case's line out of the next one's count. With
        // the threshold at errors, the single line expected below is the refusal.
        LogCapture log;
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
        int id = -1;
        EXPECT_EQ(c.create(&id), 0);
        EXPECT_EQ(id, -1);
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        // Compares from the first " - " on, because the text before it names the target's id,
        // which a refused creator does not hand out.
        EXPECT_EQ(lines[0].substr(lines[0].find(" - ")), refused + c.planned + limit);
        int next = 0;
        ASSERT_EQ(qoz_gpu_render_target_alloc(0, &next), 1);
        EXPECT_EQ(target(next - 1), nullptr) << "no target stays";
    }

    // A resize is planned too: the target keeps its size and still draws.
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, true, true, 0, true), 1);
    LogCapture log;
    vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
    // Unlike a refused creation, a refused resize still answers 1. The script can tell only from
    // the log line or from the unchanged size. The id is known here, so the whole line is
    // compared.
    EXPECT_EQ(qoz_gpu_render_target_resize(0, id, 16384, 16384), 1);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"GPU render target " + std::to_string(id) +
                                                    refused + big + " and " + big +
                                                    " take 2147483648" + limit});
    EXPECT_EQ(target(id)->width, SIZE);
    EXPECT_EQ(bind_clear_read(id, 0.0f, 1.0f, 0.0f), hosttest::GREEN);
    // The GL keeps an error flag until it is queried, so this can also catch an error left by an
    // earlier step of the test, not just by the last clear.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CapiRenderTargetGL, EveryColourCreatorGivesATargetThatBindsClearsAndReadsBack)
{
    struct Case {
        const char* kind;
        std::function<int(int*)> create;
    };
    // The rows differ in storage, filtering, format and number of colour buffers, but all of them
    // must have depth, since the loop clears and reads it on each one.
    const Case cases[] = {
        {"2D", [](int* id) { return qoz_gpu_render_target_create(0, id, SIZE, SIZE, 3, 2, true, false, 0, true); }},
        {"render buffers", [](int* id) { return qoz_gpu_render_target_create_rb_depth_color(0, id, SIZE, SIZE, 3, 0, 1); }},
        {"rectangle", [](int* id) { return qoz_gpu_render_target_create_rect(0, id, SIZE, SIZE, 1, true, 0); }},
        {"set up late", [](int* id) {
             // init_2d reads *id, so alloc has to run first, which the order of && guarantees. The
             // result is 1 only when both calls succeed, the same answer a single creator gives.
             return qoz_gpu_render_target_alloc(0, id) &&
                    qoz_gpu_render_target_init_2d(0, *id, SIZE, SIZE, 3, 1, false, true, true, 0);
         }},
    };
    for (const Case& c : cases) {
        int id = 0;
        ASSERT_EQ(c.create(&id), 1) << c.kind;
        EXPECT_EQ(bind_clear_read(id, 0.0f, 1.0f, 0.0f), hosttest::GREEN) << c.kind;
        EXPECT_EQ(bind_clear_read(id, 1.0f, 0.0f, 0.0f), hosttest::RED) << c.kind;
        EXPECT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, id, 0.5f), 1) << c.kind;
        // A tolerance is needed because fixed-point depth cannot hold 0.5 exactly: its largest
        // value, such as 2^24 - 1, is odd.
        EXPECT_NEAR(read_depth(), 0.5f, 1e-3f) << c.kind;
    }
}

TEST_F(CapiRenderTargetGL, DepthOnlyTargetsClearAndReadBackTheirDepth)
{
    const std::function<int(int*)> creators[] = {
        [](int* id) { return qoz_gpu_render_target_create_depth_only(0, id, SIZE, SIZE, true); },
        [](int* id) { return qoz_gpu_render_target_create_depth_only_rect(0, id, SIZE, SIZE, false); },
    };
    for (const auto& create : creators) {
        int id = 0;
        ASSERT_EQ(create(&id), 1);
        // Both creators must give a depth texture although their last arguments differ, so that
        // flag does not choose between texture and render buffer as it does for the 2D creator.
        EXPECT_NE(target(id)->gl_get_depth_texture(), 0u);
        EXPECT_EQ(target(id)->gl_get_color_texture(0), 0u);
        ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
        // Two values, neither of them the usual clear depth of 1.0, so that untouched depth or a
        // second clear without effect is noticed.
        EXPECT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, id, 0.25f), 1);
        EXPECT_NEAR(read_depth(), 0.25f, 1e-3f);
        EXPECT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, id, 0.75f), 1);
        EXPECT_NEAR(read_depth(), 0.75f, 1e-3f);
    }
}

TEST_F(CapiRenderTargetGL, EachArrayLayerKeepsTheColourClearedIntoIt)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create_2d_array(0, &id, 3, false, SIZE, SIZE, 3, 2, false, true), 1);
    EXPECT_NE(target(id)->api.depth_render_buffer, 0u);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
    // The layers are cleared out of order, 0, 2, 1. If choosing a layer had no effect, all three
    // clears would hit the same one and each read below would give the last colour, green.
    const struct {
        unsigned long layer;
        float r, g, b;
    } layers[] = {{0, 1, 0, 0}, {2, 0, 0, 1}, {1, 0, 1, 0}};
    for (const auto& l : layers) {
        ASSERT_EQ(qoz_gpu_render_target_2d_array_set_draw_layer(0, id, l.layer), 1);
        qoz_gpu_render_target_clear_color_buffer(0, id, 0, l.r, l.g, l.b, 1.0f);
    }
    // Indexed by layer number and not by clearing order: layer 1 is green although it was cleared
    // last.
    const Pixel expected[] = {hosttest::RED, hosttest::GREEN, hosttest::BLUE};
    for (unsigned long layer = 0; layer < 3; ++layer) {
        ASSERT_EQ(qoz_gpu_render_target_2d_array_set_draw_layer(0, id, layer), 1);
        EXPECT_EQ(hosttest::read_pixel(1, 1), expected[layer]) << layer;
    }
    // A layer past the limit leaves layer 2 attached; the target was found, so 1.
    EXPECT_EQ(qoz_gpu_render_target_2d_array_set_draw_layer(0, id, 1u << 20), 1);
    EXPECT_EQ(hosttest::read_pixel(1, 1), hosttest::BLUE);
    EXPECT_EQ(qoz_gpu_render_target_2d_array_set_draw_layer(0, UNKNOWN_TARGET, 0), 0);
}

TEST_F(CapiRenderTargetGL, EachCubeFaceKeepsTheColourClearedIntoIt)
{
    // Depth kinds 1 and 3 wait for a depth-texture extension that desktop GL does not list.
    for (int depth_kind : {1, 3}) {
        int id = 0;
        ASSERT_EQ(qoz_gpu_render_target_create_cube(0, &id, SIZE, 3, 1, depth_kind, false, true), 1);
        EXPECT_NE(target(id)->api.depth_render_buffer, 0u) << depth_kind;
        EXPECT_EQ(target(id)->gl_get_depth_cube_texture(), 0u) << depth_kind;
        ASSERT_EQ(qoz_gpu_render_target_bind(0, id, true), 1);
        for (int face = 0; face < 6; ++face) {
            ASSERT_EQ(qoz_gpu_render_target_cubemap_set_draw_face(0, id, face), 1);
            // Each face gets its own red. A step of 0.2 is 51 of 255, so face 3 gets 0.6 and reads
            // back as 153. Blue stays at full so that face 0, whose red is 0, still differs from
            // black.
            qoz_gpu_render_target_clear_color_buffer(0, id, 0, face * 0.2f, 0.0f, 1.0f, 1.0f);
        }
        for (int face : {0, 3, 5}) {
            ASSERT_EQ(qoz_gpu_render_target_cubemap_set_draw_face(0, id, face), 1);
            EXPECT_NEAR(hosttest::read_pixel(1, 1)[0], face * 51, 1) << face;
        }
        // A face outside 0 to 5 answers 0, unlike an array layer past the limit, which answers 1.
        // In both cases the earlier attachment stays: face 5 was chosen last, so red still reads
        // 255.
        EXPECT_EQ(qoz_gpu_render_target_cubemap_set_draw_face(0, id, 6), 0);
        EXPECT_EQ(qoz_gpu_render_target_cubemap_set_draw_face(0, id, -1), 0);
        EXPECT_NEAR(hosttest::read_pixel(1, 1)[0], 5 * 51, 1);
        EXPECT_EQ(qoz_gpu_render_target_cubemap_set_draw_face(0, UNKNOWN_TARGET, 0), 0);
    }
}

TEST_F(CapiRenderTargetGL, AMultisampledTargetsDrawingResolvesIntoAPlainOneThroughBothForms)
{
    int multisampled = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &multisampled, SIZE, SIZE, 3, 2, true, true, 4, false), 1);
    EXPECT_EQ(target(multisampled)->samples, 4);
    // Linear filtering applies only without multisampling.
    EXPECT_EQ(target(multisampled)->api.color_filter, static_cast<unsigned int>(GL_NEAREST));
    ASSERT_EQ(qoz_gpu_render_target_bind(0, multisampled, true), 1);
    // Black goes in before the draw so that the right half, which the quad does not touch, has a
    // known colour to resolve.
    qoz_gpu_render_target_clear_color_buffer(0, multisampled, 0, 0.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_NO_FATAL_FAILURE(draw_left_half("0.0, 1.0, 0.0, 1.0"));
    // After the draw: it leaves the buffers its program does not write undefined.
    qoz_gpu_render_target_clear_color_buffer(0, multisampled, 1, 0.0f, 0.0f, 1.0f, 1.0f);

    int plain = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &plain, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // Pixels of a multisampled framebuffer cannot be read directly, so the samples are resolved
    // into a plain target of the same size and that one is bound for reading.
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling(0, multisampled, plain), 1);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, plain, true), 1);
    // Column 1 lies in the drawn half, columns 0 to 3, and column 6 in the half that was only
    // cleared. Both are away from the edge between them.
    EXPECT_EQ(hosttest::read_pixel(1, SIZE / 2), hosttest::GREEN);
    EXPECT_EQ(hosttest::read_pixel(SIZE - 2, SIZE / 2), BLACK);

    // The second form: colour buffer 1 of the source into colour 0 of the destination.
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling_v2(0, multisampled, plain, 1, 0, true, false), 1);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, plain, true), 1);
    // The read buffer belongs to the framebuffer object, so it is set after binding the plain
    // target. The read then comes from colour 0 whatever the resolve left selected. That pixel was
    // green after the first resolve, so blue proves the second one replaced it.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    EXPECT_EQ(hosttest::read_pixel(1, SIZE / 2), hosttest::BLUE);

    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling(0, multisampled, UNKNOWN_TARGET), 0);
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling(0, UNKNOWN_TARGET, plain), 0);
    // Both target ids are valid here, so the 0 comes from the source buffer index 8 being out of
    // range.
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling_v2(0, multisampled, plain, 8, 0, true, false), 0);
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling_v2(0, multisampled, UNKNOWN_TARGET, 0, 0, true, false), 0);
}

TEST_F(CapiRenderTargetGL, AMultisampledRenderBufferTargetResolvesItsClearedColour)
{
    int multisampled = 0;
    int plain = 0;
    ASSERT_EQ(qoz_gpu_render_target_create_rb_depth_color(0, &multisampled, SIZE, SIZE, 3, 4, 1), 1);
    ASSERT_EQ(qoz_gpu_render_target_create(0, &plain, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, multisampled, true), 1);
    // No draw is needed: the clear fills all samples with one colour, so the resolved pixel must
    // be exactly red.
    qoz_gpu_render_target_clear_color_buffer(0, multisampled, 0, 1.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(qoz_gpu_render_target_resolve_multisampling(0, multisampled, plain), 1);
    ASSERT_EQ(qoz_gpu_render_target_bind(0, plain, true), 1);
    EXPECT_EQ(hosttest::read_pixel(1, 1), hosttest::RED);
}

TEST_F(CapiRenderTargetGL, ResizingChangesTheTargetsSizeAndAnswersOneForAnyId)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    EXPECT_EQ(qoz_gpu_render_target_resize(0, id, 4, 2), 1);
    EXPECT_EQ(target(id)->width, 4);
    // The target's own width could change without its storage, so the GL is asked for the size of
    // the texture as well. The texture is looked up again after the resize, which may have
    // replaced it.
    glBindTexture(GL_TEXTURE_2D, target(id)->gl_get_color_texture(0));
    GLint width = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(width, 4);
    // Resize and both clears answer 1 even for an unknown id, so a script cannot use them to find
    // out whether a target exists. Bind and kill do answer 0.
    EXPECT_EQ(qoz_gpu_render_target_resize(0, UNKNOWN_TARGET, 4, 2), 1);
    EXPECT_EQ(qoz_gpu_render_target_clear_color_buffer(0, UNKNOWN_TARGET, 0, 0, 0, 0, 1), 1);
    EXPECT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, UNKNOWN_TARGET, 1.0f), 1);
}

// The renderer clears whatever framebuffer is bound, so an unknown id must not reach it.
TEST_F(CapiRenderTargetGL, ClearingWithAnUnknownIdLeavesTheBoundTargetAsItWas)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    ASSERT_EQ(bind_clear_read(id, 0.0f, 1.0f, 0.0f), hosttest::GREEN);
    ASSERT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, id, 0.5f), 1);

    EXPECT_EQ(qoz_gpu_render_target_clear_color_buffer(0, UNKNOWN_TARGET, 0, 1, 0, 0, 1), 1);
    // Id 0 counts as unknown for a clear, although a bind takes it as the default framebuffer. Red
    // and a depth of 0 are asked for so that a clear that slipped through would change the green
    // and the 0.5 checked below.
    EXPECT_EQ(qoz_gpu_render_target_clear_color_buffer(0, 0, 0, 1, 0, 0, 1), 1);
    EXPECT_EQ(qoz_gpu_render_target_clear_depth_buffer(0, UNKNOWN_TARGET, 0.0f), 1);
    EXPECT_EQ(hosttest::read_pixel(SIZE / 2, SIZE / 2), hosttest::GREEN);
    EXPECT_NEAR(read_depth(), 0.5f, 1e-3f);
}

TEST_F(CapiRenderTargetGL, ExplicitApiOptionsAreStoredAndSubmittingAnswersZero)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // There are eight colour slots, so 7 is the last index accepted and 8 is refused with 0.
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_color_handle_index(0, id, 7, 42), 1);
    EXPECT_EQ(target(id)->explicit_api.color_handle_indexes[7], 42u);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_color_handle_index(0, id, 8, 43), 0);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_depth_handle_index(0, id, 5), 1);
    EXPECT_EQ(target(id)->explicit_api.depth_handle_index, 5u);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_texture_update_options(0, id, 3, 4), 1);
    EXPECT_EQ(target(id)->explicit_api.texture_update_options[1], 4u);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_optimized_clear_color(0, id, 0.5f, 0, 0, 1), 1);
    EXPECT_EQ(target(id)->explicit_api.optimized_clear_color.x, 0.5f);

    // The target exists, so this 0 is the normal answer of submit here and not a sign of a bad id.
    EXPECT_EQ(qoz_gpu_render_target_submit(0, id), 0);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_depth_handle_index(0, UNKNOWN_TARGET, 5), 0);
    EXPECT_EQ(qoz_gpu_render_target_d3d12_set_optimized_clear_color(0, UNKNOWN_TARGET, 0, 0, 0, 1), 0);
}

TEST_F(CapiRenderTargetGL, AKilledPublishedTargetIsNoLongerPublished)
{
    int id = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &id, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    EXPECT_EQ(qoz_gpu_render_target_use_with_syphon(0, id), 1);
    EXPECT_EQ(window->syphon_get_texture_name(), target(id)->gl_get_color_texture(0));
    EXPECT_EQ(window->syphon_get_texture_width(), SIZE);

    // Killing the published target must also drop what the window publishes, since its texture
    // name would otherwise refer to a deleted texture. Name and width go back to 0, and the blit
    // then answers false.
    EXPECT_EQ(qoz_gpu_render_target_kill(0, id), 1);
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);
    EXPECT_EQ(window->syphon_get_texture_width(), 0);
    EXPECT_FALSE(window->syphon_blit_render_target_color_buffer());

    // Killing another target leaves the published one; an unknown id stops publishing.
    int published = 0;
    int other = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &published, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    ASSERT_EQ(qoz_gpu_render_target_create(0, &other, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    EXPECT_EQ(qoz_gpu_render_target_use_with_syphon(0, published), 1);
    EXPECT_EQ(qoz_gpu_render_target_kill(0, other), 1);
    EXPECT_EQ(window->syphon_get_texture_name(), target(published)->gl_get_color_texture(0));
    // The answer is 1 although no such target exists; the effect is that publishing stops.
    EXPECT_EQ(qoz_gpu_render_target_use_with_syphon(0, UNKNOWN_TARGET), 1);
    EXPECT_EQ(window->syphon_get_texture_name(), 0u);
}

// The other window is rendered by another thread and draws with the recording renderer, which
// keeps a registry of its own.
TEST_F(CapiRenderTargetGL, FunctionsThatIgnoreTheirWindowIdActOnTheCallingThreadsWindow)
{
    // Declared ahead of the window because the window is created with this thread's record, which
    // makes it belong to a thread other than the test's.
    capitest::IdleThread other_thread;
    qoz::Window3D* other = hosttest::create_recording_window(*core, other_thread.record());
    ASSERT_NE(other, nullptr);
    const int other_id = other->getid();

    int mine = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &mine, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // Creators use the window given.
    int theirs = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(other_id, &theirs, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    ASSERT_NE(other->get_renderer()->gpu_render_target_get(theirs), nullptr);
    // The ids must not coincide across the two registries. Only then do the zeros below show that
    // the call searched this thread's window, because the same number in both would bind or kill
    // the wrong target.
    EXPECT_EQ(target(theirs), nullptr);

    EXPECT_EQ(qoz_gpu_render_target_bind(other_id, mine, true), 1);
    EXPECT_EQ(gl_integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(target(mine)->api.fbo));
    EXPECT_EQ(qoz_gpu_render_target_bind(other_id, theirs, true), 0);
    // Even with the right window id, the other window's target cannot be reached from this thread:
    // the kill answers 0 and the target stays listed over there.
    EXPECT_EQ(qoz_gpu_render_target_kill(other_id, theirs), 0);
    EXPECT_NE(other->get_renderer()->gpu_render_target_get(theirs), nullptr);
    EXPECT_EQ(qoz_gpu_render_target_kill(other_id, mine), 1);
    EXPECT_EQ(target(mine), nullptr);
}

TEST_F(CapiRenderTargetGL, AMissingWindowAnswersZero)
{
    int id = -1;
    const std::function<int()> by_unknown_window[] = {
        [&] { return qoz_gpu_render_target_create(UNKNOWN_WINDOW, &id, SIZE, SIZE, 3, 1, false, true, 0, false); },
        [&] { return qoz_gpu_render_target_create_rb_depth_color(UNKNOWN_WINDOW, &id, SIZE, SIZE, 3, 0, 1); },
        [&] { return qoz_gpu_render_target_create_rect(UNKNOWN_WINDOW, &id, SIZE, SIZE, 3, false, 0); },
        [&] { return qoz_gpu_render_target_create_2d_array(UNKNOWN_WINDOW, &id, 2, false, SIZE, SIZE, 3, 0, false, true); },
        [&] { return qoz_gpu_render_target_create_cube(UNKNOWN_WINDOW, &id, SIZE, 3, 1, 0, false, true); },
        [&] { return qoz_gpu_render_target_create_depth_only(UNKNOWN_WINDOW, &id, SIZE, SIZE, false); },
        [&] { return qoz_gpu_render_target_create_depth_only_rect(UNKNOWN_WINDOW, &id, SIZE, SIZE, false); },
        [&] { return qoz_gpu_render_target_alloc(UNKNOWN_WINDOW, &id); },
    };
    for (const auto& call : by_unknown_window)
        EXPECT_EQ(call(), 0);
    // One shared id is enough for all the creators: had any of them written to it before failing,
    // it would no longer be -1.
    EXPECT_EQ(id, -1);

    int mine = 0;
    ASSERT_EQ(qoz_gpu_render_target_create(0, &mine, SIZE, SIZE, 3, 1, false, true, 0, false), 1);
    // The target exists in the fixture's window, so these calls are not failing for want of a
    // valid target id; the functions look for the window they are given.
    const std::function<int()> by_id[] = {
        [&] { return qoz_gpu_render_target_init_2d(UNKNOWN_WINDOW, mine, SIZE, SIZE, 3, 1, true, false, true, 0); },
        [&] { return qoz_gpu_render_target_2d_array_set_draw_layer(UNKNOWN_WINDOW, mine, 0); },
        [&] { return qoz_gpu_render_target_cubemap_set_draw_face(UNKNOWN_WINDOW, mine, 0); },
        [&] { return qoz_gpu_render_target_d3d12_set_optimized_clear_color(UNKNOWN_WINDOW, mine, 0, 0, 0, 1); },
        [&] { return qoz_gpu_render_target_d3d12_set_texture_update_options(UNKNOWN_WINDOW, mine, 1, 0); },
        [&] { return qoz_gpu_render_target_d3d12_set_color_handle_index(UNKNOWN_WINDOW, mine, 0, 1); },
        [&] { return qoz_gpu_render_target_d3d12_set_depth_handle_index(UNKNOWN_WINDOW, mine, 1); },
    };
    for (const auto& call : by_id)
        EXPECT_EQ(call(), 0);

    // A thread that renders no window has no window to act on, whatever id it gives.
    const std::function<int()> on_calling_thread[] = {
        [&] { return qoz_gpu_render_target_bind(0, mine, true); },
        [&] { return qoz_gpu_render_target_bind(0, 0, true); },
        [&] { return qoz_gpu_render_target_resize(0, mine, 4, 4); },
        [&] { return qoz_gpu_render_target_clear_color_buffer(0, mine, 0, 0, 0, 0, 1); },
        [&] { return qoz_gpu_render_target_clear_depth_buffer(0, mine, 1.0f); },
        [&] { return qoz_gpu_render_target_resolve_multisampling(0, mine, mine); },
        [&] { return qoz_gpu_render_target_resolve_multisampling_v2(0, mine, mine, 0, 0, true, false); },
        [&] { return qoz_gpu_render_target_use_with_syphon(0, mine); },
        [&] { return qoz_gpu_render_target_submit(0, mine); },
        [&] { return qoz_gpu_render_target_apply_cmaa_intel(mine); },
        [&] { return qoz_gpu_render_target_kill(0, mine); },
    };
    // Each call runs on a thread without a window, where even binding id 0, which answers 1 on the
    // render thread, gives 0. The kill comes last in the table, so the calls before it have a live
    // target to name, and the check below confirms that the kill did not reach it.
    for (const auto& call : on_calling_thread)
        EXPECT_EQ(capitest::on_other_thread<int>(call), 0);
    EXPECT_NE(target(mine), nullptr);
}

}  // namespace

}  // namespace capi_render_target_gl_test
