// Live coding of GPU programs on real headless GL: a watched pixel-shader file rewritten while
// the scene runs changes what the program draws, a broken edit leaves the program drawing as
// before, a test compile on a window that another thread renders borrows that thread's context
// through the handshake, and one on the window's own render thread gives that thread back the
// context it held. The test thread is the render thread of its own window; window times are
// passed explicitly.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/base/thread.h"
#include "core/base/utils.h"
#include "core/foundation/renderer.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/gpu_program_mgr.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/gl_quad.h"

namespace gpu_program_live_coding_gl_test {

namespace {

using qoz::Core3D;
using qoz::SceneNodeGpuProgram;
using qoz::Window3D;
using hosttest::BLUE;
using hosttest::BROKEN_PIXEL_SHADER;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::QUAD_VERTEX_SHADER;
using hosttest::RED;
using hosttest::solid_pixel_shader;
using hosttest::UNLINKED_PIXEL_SHADER;

constexpr qoz::GPU_SHADER_TYPE PIXEL = qoz::GPU_SHADER_TYPE_PIXEL;
const int VIEW_SIZE = 32;
// Long enough for llvmpipe on a loaded machine.
const int WAIT_MS = 30000;

const char* const RULE = "[GLSL_ERROR]*********************************************************";

// Clears, draws the quad with the program through the window's renderer and reads the middle.
Pixel draw_with(Window3D* window, vyk::GpuProgram* program)
{
    return hosttest::draw_quad_with(window->get_renderer(), program, VIEW_SIZE);
}

class LiveCodingGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        ASSERT_TRUE(platform::on_video_thread());
        char pattern[] = "/tmp/zorvane_live_coding_gl_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        core.create_scene3d();
        ASSERT_TRUE(core._set_scenegraph_directory((dir + "/").c_str()));
    }

    void TearDown() override
    {
        if (window)
            core.cleanup_scene3d(window);
        core.kill_all_window3d();
        for (platform::GLView* view : views)
            platform::gl_view_destroy(view);
        remove(file_path().c_str());
        rmdir(dir.c_str());
    }

    std::string file_path() const { return dir + "/live_ps.glsl"; }

    void write_file(const std::string& text)
    {
        FILE* file = fopen(file_path().c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(text.data(), 1, text.size(), file);
        fclose(file);
    }

    platform::GLView* make_view()
    {
        platform::GLView* view =
            platform::gl_view_create("live coding", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        EXPECT_NE(view, nullptr) << platform::last_error();
        views.push_back(view);
        return view;
    }

    // A window of the core rendered by the calling thread.
    Window3D* create_window(platform::GLView* view)
    {
        return core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false, VIEW_SIZE,
                                       VIEW_SIZE, 32, 24, "Off", nullptr, 3, 2, false, false,
                                       false, false, 0, nullptr);
    }

    // A window on the test thread and a program whose pixel stage is watched in the scene
    // directory, compiled as the scene compiler leaves it: red.
    void make_watched_program()
    {
        window = create_window(make_view());
        ASSERT_NE(window, nullptr);
        const std::string red = solid_pixel_shader("1.0, 0.0, 0.0, 1.0");
        write_file(red);
        node = core._scene_graph_create_default_node_gpu_program(nullptr);
        ASSERT_NE(node, nullptr);
        node->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
        node->stages[PIXEL].source_code = red;
        node->stages[PIXEL].filename = "live_ps.glsl";
        node->stages[PIXEL].update_from_file = true;
        node->update_program_frame_update_from_file_state();
        program = static_cast<vyk::GpuProgram*>(node->get_VYK_node());
        ASSERT_TRUE(vyk::GpuProgramMgr::get()->init_gpu_program_from_shaders(
            window->get_renderer(), program, QUAD_VERTEX_SHADER, red.c_str(), nullptr, nullptr,
            nullptr, nullptr, node->get_name()));
        node->update_source_code_checksum(red.c_str(), static_cast<uint32_t>(red.size()), PIXEL);
        ASSERT_TRUE(core.update_window3d_scene_data(window));
        ASSERT_EQ(draw_with(window, program), RED);
    }

    // The frame's live-coding step at the window time, then a draw with the program.
    Pixel frame(float t)
    {
        EXPECT_TRUE(core.update_all_gpu_programs_from_file(t));
        core.render_scene_update_gpu_programs(window, core.get_scene3d());
        return draw_with(window, program);
    }

    GLuint program_object() { return program->get_data_ptr()->program_object; }

    LogCapture log;
    Core3D core;
    std::string dir;
    std::vector<platform::GLView*> views;
    Window3D* window = nullptr;
    SceneNodeGpuProgram* node = nullptr;
    vyk::GpuProgram* program = nullptr;
};

TEST_F(LiveCodingGLTest, ARewrittenPixelShaderDrawsItsColourOnceTheDelayHasPassed)
{
    make_watched_program();
    write_file(solid_pixel_shader("0.0, 1.0, 0.0, 1.0"));
    EXPECT_EQ(frame(0.1f), RED);
    // Not more than 0.2 s of window time yet.
    EXPECT_EQ(frame(0.2f), RED);
    EXPECT_EQ(frame(0.21f), GREEN);
    EXPECT_EQ(node->get_source_code(PIXEL), solid_pixel_shader("0.0, 1.0, 0.0, 1.0"));
}

TEST_F(LiveCodingGLTest, TheSameContentAgainRecompilesNothing)
{
    make_watched_program();
    write_file(solid_pixel_shader("0.0, 1.0, 0.0, 1.0"));
    EXPECT_EQ(frame(0.3f), GREEN);
    const GLuint relinked = program_object();
    log.clear();
    write_file(solid_pixel_shader("0.0, 1.0, 0.0, 1.0"));
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 0.6f));
    EXPECT_EQ(frame(0.9f), GREEN);
    // The program was not rebuilt.
    EXPECT_EQ(program_object(), relinked);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LiveCodingGLTest, ABrokenEditIsReportedAndTheProgramDrawsOnUntilItIsMended)
{
    make_watched_program();
    const GLuint before = program_object();
    log.clear();
    write_file(BROKEN_PIXEL_SHADER);
    EXPECT_FALSE(core.update_gpu_program_from_file(node, PIXEL, 0.3f));
    core.render_scene_update_gpu_programs(window, core.get_scene3d());
    EXPECT_EQ(draw_with(window, program), RED);
    EXPECT_EQ(program_object(), before);

    const std::vector<std::string> lines = log.lines();
    const auto rule = std::find(lines.begin(), lines.end(), RULE);
    ASSERT_NE(rule, lines.end());
    ASSERT_GE(lines.end() - rule, 4);
    EXPECT_EQ(rule[1].rfind("[Pixel] ", 0), 0u) << rule[1];
    EXPECT_NE(rule[1].find("no_such_value"), std::string::npos) << rule[1];
    EXPECT_EQ(rule[2], RULE);
    const std::string failed =
        std::string("GPU program ") + node->get_name() + " - pixel shader update failed: ";
    EXPECT_EQ(rule[3].rfind(failed, 0), 0u) << rule[3];
    EXPECT_NE(rule[3].find("no_such_value"), std::string::npos) << rule[3];

    // Frames go on; the same broken bytes are not compiled again.
    log.clear();
    EXPECT_EQ(frame(0.6f), RED);
    EXPECT_EQ(log.count(RULE), 0u);

    write_file(solid_pixel_shader("0.0, 0.0, 1.0, 1.0"));
    EXPECT_EQ(frame(0.9f), BLUE);
}

TEST_F(LiveCodingGLTest, AQueuedSourceFromOutsideIsAppliedAtTheNextDrain)
{
    make_watched_program();
    const std::string green = solid_pixel_shader("0.0, 1.0, 0.0, 1.0");
    char compile_log[1023] = {};
    ASSERT_TRUE(core.is_gpu_program_shader_valid(window->getid(), PIXEL, green.c_str(),
                                                 compile_log, sizeof compile_log));
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), "renamed", PIXEL, green.c_str(),
                                               green.size()));
    EXPECT_EQ(draw_with(window, program), RED);
    core.render_scene_update_gpu_programs(window, core.get_scene3d());
    EXPECT_EQ(draw_with(window, program), GREEN);
    EXPECT_STREQ(node->get_name(), "renamed");
}

// The sender is answered when the source is queued, before it compiles: a source that does
// not compile is logged once, when a render thread applies it, and the program draws on.
TEST_F(LiveCodingGLTest, AQueuedSourceThatDoesNotCompileIsLoggedOnceWhenApplied)
{
    make_watched_program();
    log.clear();
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, PIXEL,
                                               BROKEN_PIXEL_SHADER,
                                               std::char_traits<char>::length(
                                                   BROKEN_PIXEL_SHADER)));
    EXPECT_TRUE(log.lines().empty());
    core.render_scene_update_gpu_programs(window, core.get_scene3d());
    core.render_scene_update_gpu_programs(window, core.get_scene3d());
    EXPECT_EQ(draw_with(window, program), RED);

    const std::string failed =
        std::string("GPU program ") + node->get_name() + " - pixel shader update failed: ";
    std::vector<std::string> failures;
    for (const std::string& line : log.lines()) {
        if (line.find(failed) != std::string::npos)
            failures.push_back(line);
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("no_such_value"), std::string::npos) << failures[0];
}

// ---- Edits that compile but do not link ----

const char* const PASS_THROUGH_GEOMETRY_SHADER =
    "#version 330\n"
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices = 3) out;\n"
    "void main() {\n"
    "    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }\n"
    "    EndPrimitive();\n"
    "}\n";

// The lines a live edit's failure wrote on standard error.
std::vector<std::string> edit_failures(const std::string& written)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < written.size()) {
        size_t end = written.find('\n', start);
        if (end == std::string::npos)
            end = written.size();
        const std::string line = written.substr(start, end - start);
        if (line.rfind("zorvane: live edit of ", 0) == 0)
            lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Both roads of an edit: the watched file read again at the window time, and a text queued as
// the live-update server queues it. Each names itself where its failure is reported.
struct EditRoad {
    const char* what;
    bool from_file;
};

const EditRoad EDIT_ROADS[] = {{"the watched file", true}, {"a text from outside", false}};

class LiveCodingLinkGLTest : public LiveCodingGLTest {
protected:
    // Applies the edit by the road at the window time, then draws with the program.
    Pixel edit(const EditRoad& road, const std::string& text, float t)
    {
        if (road.from_file)
            write_file(text);
        else
            EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, PIXEL,
                                                       text.c_str(), text.size()));
        return frame(t);
    }

    std::string edit_name(const EditRoad& road)
    {
        return road.from_file ? file_path()
                              : std::string("GPU program ") + node->get_name() + " (pixel shader)";
    }
};

TEST_F(LiveCodingLinkGLTest, AnEditThatDoesNotLinkLeavesTheLastLinkedProgramDrawing)
{
    make_watched_program();
    const std::string red = node->get_source_code(PIXEL);
    float t = 0.0f;
    for (const EditRoad& road : EDIT_ROADS) {
        SCOPED_TRACE(road.what);
        log.clear();
        testing::internal::CaptureStderr();
        EXPECT_EQ(edit(road, UNLINKED_PIXEL_SHADER, t += 0.3f), RED);
        const std::vector<std::string> reported =
            edit_failures(testing::internal::GetCapturedStderr());
        EXPECT_EQ(node->get_source_code(PIXEL), red) << "the text that runs";

        const std::string failed =
            std::string("GPU program ") + node->get_name() + " - pixel shader update failed: ";
        EXPECT_EQ(log.count_containing(failed), 1u);
        EXPECT_EQ(log.count_containing("undefined_tint"), 1u) << "the linker's reason, once";
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].rfind("zorvane: live edit of " + edit_name(road) + " failed: ", 0),
                  0u)
            << reported[0];
        EXPECT_NE(reported[0].find("undefined_tint"), std::string::npos) << reported[0];

        // A file nobody changed is not tried again.
        log.clear();
        EXPECT_EQ(frame(t += 0.3f), RED);
        EXPECT_EQ(log.count_containing(failed), 0u);
    }

    // The next edit that links takes the program's place, with one line in the log.
    for (const EditRoad& road : EDIT_ROADS) {
        SCOPED_TRACE(road.what);
        log.clear();
        const std::string colour = road.from_file ? "0.0, 1.0, 0.0, 1.0" : "0.0, 0.0, 1.0, 1.0";
        EXPECT_EQ(edit(road, solid_pixel_shader(colour.c_str()), t += 0.3f),
                  road.from_file ? GREEN : BLUE);
        EXPECT_EQ(log.count(" Live edit of " + edit_name(road) + " applied."), 1u);
        EXPECT_EQ(node->get_source_code(PIXEL), solid_pixel_shader(colour.c_str()));
    }
}

// An update that adds a stage the program cannot link with (a compute stage beside a vertex
// and a pixel stage, a geometry stage that does not link) is dropped: the program draws on, and
// the updates after it apply.
TEST_F(LiveCodingLinkGLTest, AnAddedStageThatDoesNotLinkIsDroppedAndLaterUpdatesApply)
{
    struct Case {
        const char* what;
        qoz::GPU_SHADER_TYPE stage;
        const char* source;
    };
    const Case cases[] = {
        {"a compute stage that compiles", qoz::GPU_SHADER_TYPE_COMPUTE,
         "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n"},
        {"a geometry stage that does not link", qoz::GPU_SHADER_TYPE_GEOMETRY,
         "#version 330\nlayout(triangles) in;\nlayout(triangle_strip, max_vertices = 3) out;\n"
         "void emit_all();\nvoid main() { emit_all(); }\n"},
    };
    make_watched_program();
    char compile_log[1023] = {};
    float t = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(core.is_gpu_program_shader_valid(window->getid(), c.stage, c.source,
                                                     compile_log, sizeof compile_log))
            << "the stage compiles: only its link fails";
        log.clear();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, c.stage, c.source,
                                                   strlen(c.source)));
        EXPECT_EQ(frame(t += 0.3f), RED);
        EXPECT_EQ(edit_failures(testing::internal::GetCapturedStderr()).size(), 1u);
        EXPECT_EQ(log.count_containing("shader update failed: "), 1u);
        EXPECT_STREQ(node->get_source_code(c.stage), "");

        const std::string colour = solid_pixel_shader("0.0, 1.0, 0.0, 1.0");
        EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, colour.c_str(),
                                                   colour.size()));
        EXPECT_EQ(frame(t += 0.3f), GREEN);
        write_file(solid_pixel_shader("1.0, 0.0, 0.0, 1.0") + "// after " + c.what + "\n");
        EXPECT_EQ(frame(t += 0.3f), RED) << "the watched file applies too";
    }
}

// What the live-update server answers for a stage is the text that runs: an update's once it
// is applied, a stage an update added, and not a broken file's while the last good text runs.
TEST_F(LiveCodingLinkGLTest, TheStageTextsAreThoseThatRun)
{
    make_watched_program();
    const std::string green = solid_pixel_shader("0.0, 1.0, 0.0, 1.0");
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, PIXEL, green.c_str(),
                                               green.size()));
    EXPECT_TRUE(core.update_gpu_program_shader(node->getid(), nullptr, qoz::GPU_SHADER_TYPE_GEOMETRY,
                                               PASS_THROUGH_GEOMETRY_SHADER,
                                               strlen(PASS_THROUGH_GEOMETRY_SHADER)));
    EXPECT_EQ(frame(0.1f), GREEN);
    EXPECT_EQ(node->get_source_code(PIXEL), green);
    EXPECT_STREQ(node->get_source_code(qoz::GPU_SHADER_TYPE_GEOMETRY),
                 PASS_THROUGH_GEOMETRY_SHADER);

    testing::internal::CaptureStderr();
    write_file(BROKEN_PIXEL_SHADER);
    EXPECT_EQ(frame(0.3f), GREEN);
    const std::vector<std::string> reported =
        edit_failures(testing::internal::GetCapturedStderr());
    EXPECT_EQ(node->get_source_code(PIXEL), green);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].rfind("zorvane: live edit of " + file_path() + " failed: ", 0), 0u)
        << reported[0];
    EXPECT_NE(reported[0].find("no_such_value"), std::string::npos) << reported[0];
}

// A test compile with make-current on the render thread of its window, in the middle of a
// frame, gives the thread back the context it held: the frame's own, or another window's.
TEST_F(LiveCodingGLTest, ATestCompileOnARenderThreadGivesBackTheContextItHeld)
{
    make_watched_program();
    Window3D* second = create_window(make_view());
    ASSERT_NE(second, nullptr);
    const std::string white = solid_pixel_shader("1.0, 1.0, 1.0, 1.0");
    char compile_log[1023] = {};

    ASSERT_TRUE(window->apply_ctx(true));
    ASSERT_TRUE(core.is_gpu_program_shader_valid(window->getid(), PIXEL, white.c_str(),
                                                 compile_log, sizeof compile_log));
    EXPECT_EQ(draw_with(window, program), RED) << "the frame draws on in its own context";

    ASSERT_TRUE(second->apply_ctx(true));
    ASSERT_TRUE(core.is_gpu_program_shader_valid(window->getid(), PIXEL, white.c_str(),
                                                 compile_log, sizeof compile_log));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(hosttest::read_middle_pixel(VIEW_SIZE), BLUE);
    ASSERT_TRUE(window->apply_ctx(true));
    EXPECT_EQ(hosttest::read_middle_pixel(VIEW_SIZE), RED)
        << "the clear was not the compiled window's";
    ASSERT_TRUE(second->apply_ctx(true));
    EXPECT_EQ(hosttest::read_middle_pixel(VIEW_SIZE), BLUE)
        << "the clear landed in the held context";
}

// A render thread that makes its window and then, like the frame pipeline's frame begin,
// lets go of its context while another thread asks for it and takes it back afterwards.
// With answering off it never looks at the request.
class RenderThread {
public:
    RenderThread(Core3D& core, platform::GLView* view, bool answering)
        : core_(core), answering_(answering)
    {
        thread_ = std::thread([this, view] { loop(view); });
        EXPECT_TRUE(platform::serve_tasks_until([this] { return created_.load(); }, WAIT_MS));
    }

    ~RenderThread()
    {
        stop_ = true;
        EXPECT_TRUE(platform::serve_tasks_until([this] { return finished_.load(); }, WAIT_MS));
        thread_.join();
    }

    Window3D* window() const { return window_; }
    int handovers() const { return handovers_; }
    int takebacks() const { return takebacks_; }

private:
    void loop(platform::GLView* view)
    {
        Window3D* own = core_.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false,
                                                 VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", nullptr,
                                                 3, 2, false, false, false, false, 0, nullptr);
        window_ = own;
        created_ = true;
        bool released = false;
        while (own && !stop_) {
            if (answering_ && own->drop_ctx_request && !released) {
                released = own->apply_ctx(false);
                own->drop_ctx_ack = true;
                ++handovers_;
            } else if (!own->drop_ctx_request && released) {
                released = !own->apply_ctx(true);
                ++takebacks_;
            }
            vyk::ThreadSleep(10);
        }
        if (own)
            core_.kill_window3d(own);
        finished_ = true;
    }

    Core3D& core_;
    bool answering_;
    std::atomic<Window3D*> window_{nullptr};
    std::atomic<bool> created_{false}, stop_{false}, finished_{false};
    std::atomic<int> handovers_{0}, takebacks_{0};
    std::thread thread_;
};

TEST_F(LiveCodingGLTest, ATestCompileBorrowsTheContextOfAnotherThreadsWindow)
{
    RenderThread render(core, make_view(), true);
    Window3D* other = render.window();
    ASSERT_NE(other, nullptr);

    char compile_log[1023] = {};
    EXPECT_TRUE(core.is_gpu_program_shader_valid(other->getid(), PIXEL,
                                                 solid_pixel_shader("1.0, 1.0, 1.0, 1.0").c_str(),
                                                 compile_log, sizeof compile_log));
    EXPECT_EQ(render.handovers(), 1);
    EXPECT_FALSE(other->drop_ctx_request);
    EXPECT_TRUE(platform::serve_tasks_until([&] { return render.takebacks() == 1; }, WAIT_MS));

    log.clear();
    EXPECT_FALSE(core.is_gpu_program_shader_valid(other->getid(), PIXEL, BROKEN_PIXEL_SHADER,
                                                  compile_log, sizeof compile_log));
    EXPECT_NE(std::string(compile_log).find("no_such_value"), std::string::npos) << compile_log;
    EXPECT_EQ(log.count(RULE), 2u);
    EXPECT_EQ(render.handovers(), 2);
    EXPECT_FALSE(other->drop_ctx_request);
    EXPECT_TRUE(platform::serve_tasks_until([&] { return render.takebacks() == 2; }, WAIT_MS));
}

TEST_F(LiveCodingGLTest, AWindowWhoseThreadDoesNotHandItsContextOverFailsTheTestCompile)
{
    RenderThread render(core, make_view(), false);
    Window3D* other = render.window();
    ASSERT_NE(other, nullptr);
    log.clear();
    char compile_log[64] = "old";
    EXPECT_FALSE(core.is_gpu_program_shader_valid(other->getid(), PIXEL,
                                                  solid_pixel_shader("1.0, 1.0, 1.0, 1.0").c_str(),
                                                  compile_log, sizeof compile_log));
    EXPECT_STREQ(compile_log, "");
    // Not a compile error: no error block; the request is withdrawn.
    EXPECT_EQ(log.count(RULE), 0u);
    EXPECT_FALSE(other->drop_ctx_request);
    EXPECT_EQ(render.handovers(), 0);
}

}  // namespace

}  // namespace gpu_program_live_coding_gl_test
