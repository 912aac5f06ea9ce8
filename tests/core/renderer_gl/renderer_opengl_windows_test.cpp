// Render windows of the OpenGL renderer over the platform's views: context attributes, sharing,
// render threads drawing their own frames, presenting and the extension list.
#include <array>
#include <condition_variable>
#include <mutex>
#include <string>

#include "core/base/vec4.h"
#include "core/gpu/geometry_core.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_mgr.h"
#include "core/renderer_gl/opengl_extension_list.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::gl_int;
using gltest::InspectableRenderer;
using gltest::window_data;

// Adds nothing to the base fixture. It gives the tests their own suite, and make_view,
// make_renderer and views_ come from the base.
class RenderWindowTest : public gltest::RendererGLTest {};

// Depth and stencil bits of the current context's default framebuffer.
void framebuffer_bits(GLint* depth, GLint* stencil)
{
    // The entry point is fetched at run time, so the context to be measured must already be
    // current on the calling thread.
    typedef void (*AttachmentQuery)(GLenum, GLenum, GLenum, GLint*);
    AttachmentQuery query = reinterpret_cast<AttachmentQuery>(
        platform::gl_get_proc_address("glGetFramebufferAttachmentParameteriv"));
    *depth = 0;
    *stencil = 0;
    // The default framebuffer names its buffers GL_DEPTH and GL_STENCIL; the GL_DEPTH_ATTACHMENT
    // names belong to framebuffer objects. A query that fails writes nothing, so the zeros set
    // above stand for an absent buffer.
    query(GL_DRAW_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, depth);
    query(GL_DRAW_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, stencil);
    // Asking for the size of a buffer that does not exist may raise a GL error, as with the row
    // that has no stencil bits. Draining it here keeps it from being blamed on a later call.
    gltest::drain_gl_errors();
}

// Reads one pixel of the current context's read framebuffer, with y counted from the bottom. In a
// double-buffered window this must come before presenting, because the back buffer's content is
// undefined after a swap.
std::array<int, 4> read_pixel(int x, int y)
{
    platform::gl_finish();
    unsigned char pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// Gives the bytes that read_pixel should return for a colour. The cast truncates, so 0.5 becomes
// 127 where GL may store 128; components of exactly 0 or 1 give 0 and 255 and compare exactly, and
// the tests use only those.
std::array<int, 4> rgba_bytes(const vyk::vec4& colour)
{
    return {static_cast<int>(colour.x * 255), static_cast<int>(colour.y * 255), static_cast<int>(colour.z * 255),
            static_cast<int>(colour.w * 255)};
}

// A quad over the left half of the view in one colour, drawn by a program of the manager.
const char* const HALF_QUAD_VERTEX =
    "#version 150\n"
    "in vec4 qoz3d_Position;\n"
    "in vec4 qoz3d_Color;\n"
    "out vec4 colour;\n"
    "void main() { gl_Position = qoz3d_Position; colour = qoz3d_Color; }\n";
// Passes the interpolated vertex colour through. All four corners carry the same colour, so every
// covered pixel gets exactly that value.
const char* const HALF_QUAD_PIXEL =
    "#version 150\n"
    "in vec4 colour;\n"
    "out vec4 frag_colour;\n"
    "void main() { frag_colour = colour; }\n";

// Fills the geometry with four corners and two triangles in clip space, since the vertex shader
// applies no transform. It only prepares data in memory; the caller uploads, binds and draws it.
void make_left_half_quad(vyk::GeometryCore* core, const vyk::vec4& colour)
{
    // The vertex count has to be set before alloc_vertex_data, which takes no size of its own.
    vyk::GeometryCoreAllocParams params;
    params.num_vertices = 4;
    core->set_alloc_params(params);
    core->alloc_vertex_data();
    // Counterclockwise from the bottom left. x runs from -1 to 0, the left half of the view, and y
    // from -1 to 1, its full height.
    const float corners[4][2] = {{-1, -1}, {0, -1}, {0, 1}, {-1, 1}};
    for (unsigned long k = 0; k < 4; ++k) {
        // With the default depth range z = 0 lands at depth 0.5, in front of a buffer cleared to
        // 1.0.
        core->set_position(k, corners[k][0], corners[k][1], 0.0f, 1.0f);
        core->set_color(k, colour);
    }
    // Two triangles share the diagonal from corner 0 to corner 2: (0, 1, 2) and (0, 2, 3). Both
    // keep the counterclockwise order of the corners.
    core->alloc_face_data(2, false);
    core->set_face_indices(0, 0, 1, 2);
    core->set_face_indices(1, 0, 2, 3);
}

// A one-shot signal between threads; every wait is bounded.
class Signal {
public:
    void raise()
    {
        {
            // The flag changes under the mutex, so a waiter cannot test it, miss the change and
            // then sleep through the notification. The lock also makes whatever the raising thread
            // wrote earlier visible to a thread whose wait succeeds.
            std::lock_guard<std::mutex> guard(mutex_);
            raised_ = true;
        }
        changed_.notify_all();
    }
    // Returns true once the signal is raised, at once if that happened earlier, and false if
    // WAIT_MS runs out first. The predicate also covers spurious wakeups. Nothing lowers the flag,
    // so raising twice does no harm.
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(gltest::WAIT_MS), [this] { return raised_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool raised_ = false;
};

// ---- Context attributes ----

TEST_F(RenderWindowTest, ContextFollowsTheWindowDescription)
{
    // Each row pairs a requested MSAA text, depth and major version with what the context must
    // report. 8X falls back to half, 4 samples; half of 16X is 8, still above the limit of 4, and
    // that row expects 0. The 32-bit depth row expects no stencil.
    const struct {
        const char* msaa;
        int depth_bits;
        int major;
        int samples;
        int stencil_bits;
        bool core;
    } cases[] = {
        {"Off", 24, 2, 0, 8, false},
        {"Off", 32, 3, 0, 0, true},
        {"4X MSAA", 24, 3, 4, 8, true},
        // llvmpipe stops at 4: asked again with half as many.
        {"8X MSAA", 24, 2, 4, 8, false},
        {"16X MSAA", 24, 4, 0, 8, true},
        {"", 24, 2, 0, 8, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.msaa) + ", depth " + std::to_string(c.depth_bits) + ", major " +
                     std::to_string(c.major));
        LogCapture log;
        InspectableRenderer* renderer = make_renderer();
        vyk::RenderWindow* window = renderer->render_window_create();
        vyk::RenderWindowData data = window_data(make_view(), c.major, c.msaa, c.depth_bits);
        // A failed assertion leaves the whole test, so the rows after it do not run.
        ASSERT_TRUE(renderer->render_window_initialize(window, &data, nullptr)) << platform::last_error();
        EXPECT_EQ(gl_int(GL_SAMPLES), c.samples);
        GLint depth = 0, stencil = 0;
        framebuffer_bits(&depth, &stencil);
        EXPECT_EQ(depth, c.depth_bits);
        EXPECT_EQ(stencil, c.stencil_bits);
        const GLint profile = gl_int(GL_CONTEXT_PROFILE_MASK);
        // Major version 2 rows expect the compatibility profile, rows with 3 and 4 the core
        // profile. The context's own answer is checked first, then the flag kept in the window.
        EXPECT_EQ(profile, c.core ? GL_CONTEXT_CORE_PROFILE_BIT : GL_CONTEXT_COMPATIBILITY_PROFILE_BIT);
        EXPECT_EQ(window->core_profile, c.core);
        // Compares two truth values, so the message must appear for the 8X row and must be absent
        // for the others, including 16X, which ends with no samples at all.
        EXPECT_EQ(log.has_line_starting("[OpenGL] render window " + std::to_string(window->getid()) +
                                        " - 8X MSAA not available: the context has 4 samples"),
                  std::string(c.msaa) == "8X MSAA");
        renderer->render_window_kill(window);
    }
}

TEST_F(RenderWindowTest, InitialisationNeedsAViewAndHappensOnce)
{
    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* window = renderer->render_window_create();
    // The three refusals differ: a description without a view, no description, and no window. The
    // first two leave the window uninitialised and usable, as the successful call further down
    // shows.
    vyk::RenderWindowData no_view = window_data(nullptr, 3);
    EXPECT_FALSE(renderer->render_window_initialize(window, &no_view, nullptr));
    EXPECT_FALSE(window->init_ok);
    EXPECT_FALSE(renderer->render_window_initialize(window, nullptr, nullptr));
    EXPECT_FALSE(renderer->render_window_initialize(nullptr, &no_view, nullptr));
    // Without a context nothing presents, binds or sets an interval.
    EXPECT_FALSE(renderer->render_window_display_framebuffer(nullptr, window));
    EXPECT_FALSE(renderer->render_window_bind(window, true));
    EXPECT_FALSE(renderer->render_window_vsync(window, true));
    EXPECT_EQ(renderer->render_window_opengl_get_ctx(window), nullptr);
    // A window without a context gives -1, while a null window gives 0, so callers cannot treat
    // the two results alike.
    EXPECT_EQ(renderer->osx_get_num_of_virtual_screens(window), -1);
    EXPECT_EQ(renderer->osx_get_num_of_virtual_screens(nullptr), 0);
    // Cleaning up a window that never got a context counts as success and does not stop a later
    // initialisation.
    EXPECT_TRUE(renderer->render_window_cleanup(window));

    vyk::RenderWindowData data = window_data(make_view(), 3);
    ASSERT_TRUE(renderer->render_window_initialize(window, &data, nullptr));
    void* context = renderer->render_window_opengl_get_ctx(window);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(platform::gl_context_view(static_cast<platform::GLContext*>(context)), data.host_view);
    // A second initialisation reports success but ignores its description: context and view stay
    // those of the first call. True therefore does not mean that the new data was applied.
    vyk::RenderWindowData other = window_data(make_view(), 2);
    EXPECT_TRUE(renderer->render_window_initialize(window, &other, nullptr));
    EXPECT_EQ(renderer->render_window_opengl_get_ctx(window), context);
    EXPECT_EQ(window->host_view, data.host_view);

    EXPECT_TRUE(renderer->render_window_vsync(window, true));
    EXPECT_TRUE(renderer->render_window_display_framebuffer(nullptr, window));
    EXPECT_TRUE(renderer->osx_update_context_cocoa(window));
    // Even with a live context the virtual screen calls report failure or -1, while the context
    // update before them succeeds.
    EXPECT_FALSE(renderer->osx_update_current_virtual_screen_ctx(window));
    EXPECT_EQ(renderer->osx_get_current_virtual_screen(window), -1);
    EXPECT_FALSE(renderer->osx_set_current_virtual_screen(window, 0));
}

TEST_F(RenderWindowTest, KillingWindowsKeepsTheListAndTheCurrentWindowRight)
{
    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* first = renderer->render_window_create();
    vyk::RenderWindow* second = renderer->render_window_create();
    // Creating a window makes it the current one, before it has any context.
    EXPECT_EQ(renderer->get_current_render_window(), second);
    vyk::RenderWindowData data = window_data(make_view(), 3);
    ASSERT_TRUE(renderer->render_window_initialize(second, &data, nullptr));

    EXPECT_TRUE(renderer->render_window_kill(second));
    // Killing the current window clears the pointer. It does not fall back to the first window,
    // although that one is still in the list.
    EXPECT_EQ(renderer->get_current_render_window(), nullptr);
    EXPECT_FALSE(renderer->render_window_kill(second));
    EXPECT_FALSE(renderer->render_window_kill(nullptr));
    InspectableRenderer* other = make_renderer();
    vyk::RenderWindow* foreign = other->render_window_create();
    // A window is accepted only by the renderer that created it. The refused kills must also leave
    // the list alone, so it still holds just the first window.
    EXPECT_FALSE(renderer->render_window_kill(foreign));
    EXPECT_EQ(renderer->state().render_windows.size(), 1u);
    EXPECT_EQ(renderer->state().render_windows[0], first);
    EXPECT_TRUE(renderer->render_window_killall());
    EXPECT_TRUE(renderer->state().render_windows.empty());
}

// ---- Extension list ----

TEST(OpenGLExtensionListTest, ExtensionStringGivesEveryNameCutToItsLimit)
{
    // Longer than the 127 characters kept of a name. The excess must be dropped and not turn into
    // a further entry: 200 characters followed by GL_B give two names, not three. The long name is
    // tried first and last, as the last one ends at the terminator instead of a space.
    const std::string long_name(200, 'x');
    const struct {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"GL_A GL_B GL_C", {"GL_A", "GL_B", "GL_C"}},
        {"GL_A GL_B ", {"GL_A", "GL_B"}},
        {"  GL_A   GL_B", {"GL_A", "GL_B"}},
        {"", {}},
        {long_name + " GL_B", {std::string(127, 'x'), "GL_B"}},
        {"GL_A " + long_name, {"GL_A", std::string(127, 'x')}},
    };
    for (const auto& c : cases) {
        vyk::OpenGLExtensionList list;
        list.append_from_string(c.text.c_str());
        ASSERT_EQ(list.size(), c.names.size()) << c.text;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(list.get(i), c.names[i]) << c.text;
        // One past the last index gives null, also for the empty list, where that index is 0.
        EXPECT_EQ(list.get(c.names.size()), nullptr);
    }
    vyk::OpenGLExtensionList list;
    list.append_from_string("GL_ARB_one GL_ARB_two");
    // Only a whole name in the same case matches; a prefix such as GL_ARB_tw does not.
    EXPECT_TRUE(list.contains("GL_ARB_two"));
    EXPECT_FALSE(list.contains("GL_ARB_tw"));
    EXPECT_FALSE(list.contains("gl_arb_two"));
    EXPECT_FALSE(list.contains(nullptr));
}

TEST_F(RenderWindowTest, WindowsShareOneExtensionListThatAnyCleanupEmpties)
{
    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* first = renderer->render_window_create();
    vyk::RenderWindowData first_data = window_data(make_view(), 3);
    ASSERT_TRUE(renderer->render_window_initialize(first, &first_data, nullptr));
    const size_t names = renderer->get_num_opengl_extensions(first);
    // A near-empty list would make the doubling and emptying checks below mean little, so the test
    // stops here.
    ASSERT_GT(names, 10u);
    EXPECT_EQ(renderer->get_num_GL_extensions(first), names);
    EXPECT_EQ(renderer->get_num_WGL_extensions(first), 0u);
    EXPECT_EQ(renderer->get_num_GLX_extensions(first), 0u);
    EXPECT_TRUE(renderer->check_opengl_extension(first, "GL_ARB_debug_output"));
    EXPECT_FALSE(renderer->check_opengl_extension(first, "GL_ARB_debug"));
    EXPECT_EQ(renderer->get_opengl_extension(first, names), nullptr);

    vyk::RenderWindow* second = renderer->render_window_create();
    vyk::RenderWindowData second_data = window_data(make_view(), 3);
    ASSERT_TRUE(renderer->render_window_initialize(second, &second_data, nullptr));
    // The second window appends its names to the list the first one filled, so the total doubles
    // while the GL count stays per window. With 200 names the list would hold 400 and each window
    // would still report 200.
    EXPECT_EQ(renderer->get_num_opengl_extensions(second), 2 * names);
    EXPECT_EQ(renderer->get_num_GL_extensions(second), names);

    // Cleaning up the first window empties the list for the second too, although that one still
    // has its context. Extension checks then answer false, so they have to be made before any
    // window is cleaned up.
    EXPECT_TRUE(renderer->render_window_cleanup(first));
    EXPECT_EQ(renderer->get_num_opengl_extensions(second), 0u);
    EXPECT_FALSE(renderer->check_gl_extension("GL_ARB_debug_output"));
    EXPECT_EQ(renderer->get_num_GL_extensions(second), names) << "the counts stay";
}

// ---- A context made by the host ----

TEST_F(RenderWindowTest, AdoptedHostContextStaysTheHosts)
{
    LogCapture log;
    platform::GLView* view = make_view("host");
    platform::GLAttributes attributes;
    // Made outside the renderer, so the test plays the host and has to destroy the context itself
    // at the end.
    platform::GLContext* host_context = platform::gl_context_create(view, attributes, nullptr);
    ASSERT_NE(host_context, nullptr);

    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* window = renderer->render_window_create();
    EXPECT_FALSE(renderer->osx_init_with_cocoa_nsgl_ctx(window, nullptr));
    EXPECT_FALSE(renderer->osx_init_with_cocoa_nsgl_ctx(nullptr, host_context));
    ASSERT_TRUE(renderer->osx_init_with_cocoa_nsgl_ctx(window, host_context));
    EXPECT_TRUE(window->init_ok);
    EXPECT_EQ(renderer->render_window_opengl_get_ctx(window), host_context);
    EXPECT_TRUE(log.has_line_starting("MacOSX/Cocoa GL render window - CGL version: "));
    // Adopting is refused on a window that already has a context, even the same one, unlike
    // render_window_initialize, which reports success on a repeat.
    EXPECT_FALSE(renderer->osx_init_with_cocoa_nsgl_ctx(window, host_context)) << "already has one";

    // No extension list on this path: compression support reads as absent.
    ASSERT_TRUE(renderer->render_window_bind(window, true));
    ASSERT_TRUE(renderer->start());
    EXPECT_EQ(renderer->get_num_opengl_extensions(window), 0u);
    EXPECT_EQ(renderer->state().s3tc_supported, 0);

    EXPECT_TRUE(renderer->render_window_kill(window));
    // The kill must only let go of the context. That it can still be bound and answers glGetString
    // shows that it was not destroyed with the window.
    ASSERT_TRUE(platform::gl_context_bind(host_context));
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    platform::gl_context_destroy(host_context);
}

// ---- Sharing and render threads ----

TEST_F(RenderWindowTest, SharedWindowsSeeEachOthersTexturesAcrossThreads)
{
    platform::GLView* view_a = make_view("a");
    platform::GLView* view_b = make_view("b");
    platform::GLView* view_c = make_view("c");
    InspectableRenderer* renderer_a = make_renderer();
    InspectableRenderer* renderer_b = make_renderer();
    InspectableRenderer* renderer_c = make_renderer();
    vyk::RenderWindow* window_a = renderer_a->render_window_create();
    vyk::RenderWindow* window_b = renderer_b->render_window_create();
    vyk::RenderWindow* window_c = renderer_c->render_window_create();

    // texture_made holds B and C back until A has created the texture, or failed to. checks_done
    // holds A back until both have looked.
    Signal texture_made, checks_done;
    std::atomic<int> looked{0}, finished{0};
    // A keeps its context current until B and C have looked.
    auto looked_once = [&] {
        if (++looked == 2)
            checks_done.raise();
    };
    GLuint texture = 0;
    // Each flag starts at the value that fails the test, c_sees at true, so a thread that never
    // reaches its check cannot pass unnoticed. They are plain variables because the main thread
    // reads them only after the joins.
    bool a_ok = false, b_sees = false, c_sees = true, b_core = false;
    std::thread thread_a([&] {
        vyk::RenderWindowData data = window_data(view_a, 2);
        a_ok = renderer_a->render_window_initialize(window_a, &data, nullptr);
        if (a_ok) {
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            const unsigned char texel[4] = {1, 2, 3, 4};
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            // Completes the upload before the other contexts are told of the texture; commands
            // still pending in A need not be visible to them.
            glFinish();
        }
        // Raised even when A failed, so that B and C do not sit out their full wait.
        texture_made.raise();
        checks_done.wait();
        renderer_a->render_window_cleanup(window_a);
        ++finished;
    });
    std::thread thread_b([&] {
        vyk::RenderWindowData data = window_data(view_b, 3);
        // Passing window_a as the last argument asks for sharing with A's context. A asks for
        // major version 2 and B for 3 with a core profile, so this also covers sharing between
        // different profiles.
        if (texture_made.wait() && renderer_b->render_window_initialize(window_b, &data, window_a)) {
            b_sees = glIsTexture(texture) == GL_TRUE;
            b_core = gl_int(GL_CONTEXT_PROFILE_MASK) == GL_CONTEXT_CORE_PROFILE_BIT;
        }
        // B gives up its context before reporting, so A, whose context it shares, is still alive
        // at that point.
        renderer_b->render_window_cleanup(window_b);
        looked_once();
        ++finished;
    });
    std::thread thread_c([&] {
        vyk::RenderWindowData data = window_data(view_c, 3);
        // The same steps as B without a window to share with. C generates no textures itself, so
        // A's name must mean nothing in its context.
        if (texture_made.wait() && renderer_c->render_window_initialize(window_c, &data, nullptr))
            c_sees = glIsTexture(texture) == GL_TRUE;
        renderer_c->render_window_cleanup(window_c);
        looked_once();
        ++finished;
    });
    // The main thread has to keep serving platform tasks while the render threads set up their
    // views. Joining straight away would leave those requests unanswered until they time out.
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished == 3; }, gltest::WAIT_MS));
    // Releases A if B or C did not report in time, so the joins need not wait for its timeout;
    // otherwise the signal is already up and this changes nothing.
    checks_done.raise();
    thread_b.join();
    thread_c.join();
    thread_a.join();

    ASSERT_TRUE(a_ok);
    EXPECT_NE(texture, 0u);
    EXPECT_TRUE(b_core);
    EXPECT_TRUE(b_sees);
    EXPECT_FALSE(c_sees);
}

TEST_F(RenderWindowTest, TwoRenderThreadsClearAndDrawInTheirOwnWindowsFrameAfterFrame)
{
    const int frames = 50;
    // Each thread works only on its own lane, so good_frames needs no atomic; the main thread
    // reads it after the joins.
    struct Lane {
        vyk::vec4 clear_colour;
        vyk::vec4 quad_colour;
        platform::GLView* view;
        InspectableRenderer* renderer;
        int good_frames = 0;
    };
    Lane lanes[2] = {{{1, 0, 0, 1}, {1, 1, 0, 1}, make_view("red"), make_renderer()},
                     {{0, 0, 1, 1}, {0, 1, 1, 1}, make_view("blue"), make_renderer()}};
    // The quad's edge lies at this x. The two samples sit a quarter and three quarters across,
    // well away from it: with a view 64 wide, the edge is at 32 and the samples at 16 and 48.
    const int middle = gltest::VIEW_SIZE / 2;
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (Lane& lane : lanes)
        threads.emplace_back([&lane, &finished, middle] {
            vyk::RenderWindow* window = lane.renderer->render_window_create();
            vyk::RenderWindowData data = window_data(lane.view, 3);
            // start() runs only after initialisation has succeeded, on the same thread.
            if (lane.renderer->render_window_initialize(window, &data, nullptr) && lane.renderer->start()) {
                vyk::GpuProgram* program = vyk::GpuProgramMgr::get()->create_gpu_program_from_shaders(
                    lane.renderer, HALF_QUAD_VERTEX, HALF_QUAD_PIXEL, nullptr, nullptr, nullptr, nullptr,
                    "half_quad");
                vyk::GeometryCore quad;
                make_left_half_quad(&quad, lane.quad_colour);
                // An invalid program skips the loop, which leaves good_frames at 0 and fails the
                // count at the end.
                for (int frame = 0; frame < frames && program->is_valid(); ++frame) {
                    lane.renderer->clear_color_depth_buffers(lane.clear_colour, 1.0f);
                    program->bind(lane.renderer);
                    // The same geometry is uploaded and updated again in each frame, so repeated
                    // uploads of one object are exercised along with the drawing.
                    lane.renderer->vertex_buffer_gcore_upload(nullptr, &quad);
                    lane.renderer->vertex_buffer_gcore_update(&quad);
                    lane.renderer->vertex_buffer_gcore_bind(&quad);
                    lane.renderer->vertex_buffer_gcore_draw(&quad);
                    lane.renderer->vertex_buffer_gcore_unbind(&quad);
                    // Checks both halves before presenting: quad colour on the left, clear colour
                    // on the right. The lanes share none of their four colours, so a frame drawn
                    // into the wrong window would not count.
                    if (read_pixel(middle / 2, middle) == rgba_bytes(lane.quad_colour) &&
                        read_pixel(middle + middle / 2, middle) == rgba_bytes(lane.clear_colour))
                        ++lane.good_frames;
                    lane.renderer->render_window_display_framebuffer(nullptr, window);
                }
                // Buffers and programs are released before the renderer stops and the window is
                // killed, while their context still exists.
                lane.renderer->vertex_buffer_gcore_kill(&quad);
                vyk::GpuProgramMgr::get()->stop(lane.renderer);
                lane.renderer->stop();
            }
            // Outside the condition, so a lane whose setup failed still removes its window and is
            // counted; otherwise the main thread would wait for its whole time limit.
            lane.renderer->render_window_kill(window);
            ++finished;
        });
    EXPECT_TRUE(platform::serve_tasks_until([&] { return finished == 2; }, gltest::WAIT_MS));
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(lanes[0].good_frames, frames);
    EXPECT_EQ(lanes[1].good_frames, frames);
}

TEST_F(RenderWindowTest, RenderThreadRecreatesItsViewThroughTheMainThread)
{
    platform::GLView* view = platform::gl_view_create("scene window", 40, 30, 96, 72, true);
    ASSERT_NE(view, nullptr);
    views_.push_back(view);
    // Taken before initialisation, to tell afterwards whether the platform window behind the view
    // was replaced.
    const uint32_t first_id = platform::gl_view_window_id(view);
    InspectableRenderer* renderer = make_renderer();
    bool initialised = false;
    std::string version;
    EXPECT_TRUE(gltest::run_served([&] {
        vyk::RenderWindow* window = renderer->render_window_create();
        vyk::RenderWindowData data = window_data(view, 3);
        initialised = renderer->render_window_initialize(window, &data, nullptr);
        // Copied into a string while the context is current, since GL owns the returned text and
        // the window is killed next.
        if (initialised)
            version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        renderer->render_window_kill(window);
    }));
    ASSERT_TRUE(initialised) << platform::last_error();
    EXPECT_FALSE(version.empty());
    // The window id changes but the GLView pointer stays valid, and looking up the new id leads
    // back to it. Title, position, size and visibility must carry over from the old window.
    EXPECT_NE(platform::gl_view_window_id(view), first_id);
    EXPECT_EQ(platform::gl_view_find(platform::gl_view_window_id(view)), view);
    EXPECT_EQ(platform::gl_view_title(view), "scene window");
    int x = 0, y = 0, width = 0, height = 0;
    platform::gl_view_position(view, &x, &y);
    platform::gl_view_size(view, &width, &height);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 30);
    EXPECT_EQ(width, 96);
    EXPECT_EQ(height, 72);
    EXPECT_TRUE(platform::gl_view_is_visible(view));
}

TEST_F(RenderWindowTest, RenderThreadWhoseViewIsNotServedFailsAndLogs)
{
    platform::GLView* view = make_view("unserved");
    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* window = renderer->render_window_create();
    // Short, so the test need not wait long. The expected log line quotes this number and has to
    // change with it.
    platform::set_task_timeout_ms(100);
    LogCapture log;
    // Starts as true, so only a call that really returned false can satisfy the check below.
    bool initialised = true;
    // Not served: the render thread's wait ends with the task timeout.
    std::thread render_thread([&] {
        vyk::RenderWindowData data = window_data(view, 3);
        initialised = renderer->render_window_initialize(window, &data, nullptr);
    });
    // The main thread blocks here and serves nothing, which is what makes the render thread's
    // request run out of time.
    render_thread.join();
    EXPECT_FALSE(initialised);
    EXPECT_FALSE(window->init_ok);
    EXPECT_EQ(renderer->render_window_opengl_get_ctx(window), nullptr);
    // Two lines are expected: the platform names the cause, and the renderer names the window that
    // was left without a context.
    EXPECT_TRUE(log.has_line_starting(
        "Platform - window creation: the video thread did not take the task within 100 ms"));
    EXPECT_TRUE(log.has_line_starting("[OpenGL] render window " + std::to_string(window->getid()) +
                                      " - GL context creation failed"));
}

}  // namespace
