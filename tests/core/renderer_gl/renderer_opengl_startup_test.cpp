// Start-up, the entry-point table, error reports, information and capabilities of the OpenGL
// renderer on a real context.
#include <string>

#include "core/foundation/vyk_api3d.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "core/renderer_gl/gl_functions.h"
#include "core/renderer_gl/renderer_gpu.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/renderer_gl/renderer_gl_fixture.h"

namespace {

using gltest::drain_gl_errors;
using gltest::gl_int;
using gltest::InspectableRenderer;

class RendererStartTest : public gltest::RendererGLTest {};

// ---- Without a context ----

TEST(RendererOpenGLTest, IdentityIsTheOpenGLRendererPlugin)
{
    vyk::RendererOpenGL renderer;
    EXPECT_STREQ(renderer.get_name(), "OpenGL");
    EXPECT_STREQ(renderer.get_description(), "OpenGL renderer (OpenGL 2, 3.x and 4.x supported).");
    EXPECT_EQ(renderer.get_type(), vyk::PLUGIN_TYPE_RENDERER);
    EXPECT_STREQ(renderer.get_api_name(), "OpenGL");
    EXPECT_EQ(renderer.get_api_type(), vyk::VYK_API3D_OPENGL);
    EXPECT_EQ(renderer.get_version_major(), 0);
    EXPECT_EQ(renderer.get_version_minor(), 1);
    EXPECT_EQ(renderer.get_version_patch(), 0);
    const std::string build_info = renderer.get_build_info();
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    // The date and time change with each build, so only the text around them is compared.
    EXPECT_EQ(build_info.rfind("BUILD_DATE: [", 0), 0u) << build_info;
    EXPECT_NE(build_info.find("] - BUILD_TIME: ["), std::string::npos) << build_info;
}

TEST(RendererOpenGLTest, GpuListKeepsOrderAndForgetsTheCurrentGpuWhenItGoes)
{
    vyk::RendererOpenGL renderer;
    vyk::RendererGpu* first = renderer.renderer_gpu_create();
    vyk::RendererGpu* second = renderer.renderer_gpu_create();
    vyk::RendererGpu* third = renderer.renderer_gpu_create();
    // Each create makes the new GPU current, so after three creates the third one is expected
    // here.
    EXPECT_EQ(renderer.renderer_gpu_get_current(), third);
    EXPECT_STREQ(renderer.renderer_gpu_get_name(second), "");
    // This lookup goes by id, not by list position. An id that no GPU has gives null.
    EXPECT_EQ(renderer.renderer_gpu_get(second->getid()), second);
    EXPECT_EQ(renderer.renderer_gpu_get(-5), nullptr);

    EXPECT_TRUE(renderer.renderer_gpu_kill(third));
    // Killing the current GPU leaves no current one; the renderer does not fall back to a GPU
    // still in the list.
    EXPECT_EQ(renderer.renderer_gpu_get_current(), nullptr);
    // A pointer that has already left the list is refused just like null, and the count of 2 below
    // shows that neither call removed another entry.
    EXPECT_FALSE(renderer.renderer_gpu_kill(third));
    EXPECT_FALSE(renderer.renderer_gpu_kill(nullptr));
    ASSERT_EQ(renderer.renderer_gpu_get_num(), 2u);
    // The survivors keep their creation order and their indices stay gapless: first at 0, second
    // at 1, and index 2 is now one past the end.
    EXPECT_EQ(renderer.renderer_gpu_get_by_index(0), first);
    EXPECT_EQ(renderer.renderer_gpu_get_by_index(1), second);
    EXPECT_EQ(renderer.renderer_gpu_get_by_index(2), nullptr);
    EXPECT_EQ(renderer.renderer_gpu_get_name(nullptr), nullptr);

    EXPECT_TRUE(renderer.renderer_gpu_killall());
    EXPECT_EQ(renderer.renderer_gpu_get_num(), 0u);
}

TEST(RendererOpenGLTest, StartWithoutAContextLeavesTheRendererStopped)
{
    vyk::RendererOpenGL renderer;
    // A start that fails for want of a context must leave nothing half done: no started flag, no
    // GPU and no capability entries.
    EXPECT_FALSE(renderer.start());
    EXPECT_FALSE(renderer.is_started());
    EXPECT_EQ(renderer.renderer_gpu_get_num(), 0u);
    EXPECT_EQ(renderer.capability_get_num(), 0u);
    // Stopping a renderer that never started counts as success.
    EXPECT_TRUE(renderer.stop());
}

TEST(RendererOpenGLTest, InitializeLogsOnceAndTerminateNeedsIt)
{
    // The capture has to exist before initialize() runs, because the line is counted afterwards.
    LogCapture log;
    vyk::RendererOpenGL renderer;
    // The expected text uses the renderer's own id, so the test does not depend on which id this
    // instance received.
    const std::string initialize_line =
        "plugin OpenGL (id=" + std::to_string(renderer.get_id()) + ") - initialize()";
    // Terminating before any initialize is harmless and still returns true.
    EXPECT_TRUE(renderer.terminate());
    EXPECT_TRUE(renderer.initialize());
    EXPECT_TRUE(renderer.initialize());
    // Both initialize calls succeed but only one line is logged, so the second call found the
    // plugin already initialized.
    EXPECT_EQ(log.count(initialize_line), 1u);
    EXPECT_TRUE(renderer.terminate());
    EXPECT_FALSE(renderer.is_initialized());
    EXPECT_TRUE(log.has_line_starting("plugin OpenGL (id=" + std::to_string(renderer.get_id()) +
                                      ") - terminate()"));
}

TEST(RendererOpenGLTest, ErrorCodesHaveTheirGLNames)
{
    vyk::RendererOpenGL renderer;
    // The last row, 7, is not a GL error code; it checks that an unlisted value yields the
    // fallback name and not null.
    const struct {
        unsigned int code;
        const char* name;
    } cases[] = {
        {0, "GL_NO_ERROR"},
        {0x500, "GL_INVALID_ENUM"},
        {0x501, "GL_INVALID_VALUE"},
        {0x502, "GL_INVALID_OPERATION"},
        {0x503, "GL_STACK_OVERFLOW"},
        {0x504, "GL_STACK_UNDERFLOW"},
        {0x505, "GL_OUT_OF_MEMORY"},
        {0x506, "GL_INVALID_FRAMEBUFFER_OPERATION"},
        {0x507, "GL_CONTEXT_LOST"},
        {0x8031, "GL_TABLE_TOO_LARGE"},
        {7, "GL_UNKNOWN_ERROR"},
    };
    // The code is printed in decimal on failure, so the row 0x502 shows up as 1282.
    for (const auto& c : cases)
        EXPECT_STREQ(renderer.opengl_error_code_to_str(c.code), c.name) << c.code;
}

TEST(RendererOpenGLTest, EntryPointsAreNotHandedOverFromNoRenderer)
{
    // This pointer is a global of the process that another test may have filled. Clearing it first
    // makes the final null check show that the two refused calls wrote nothing.
    vyk::glBindVertexArray = nullptr;
    EXPECT_FALSE(_gl_init_func_pointers(nullptr));
    vyk::NullRenderer null_renderer;
    EXPECT_FALSE(_gl_init_func_pointers(&null_renderer));
    EXPECT_EQ(vyk::glBindVertexArray.load(), nullptr);
}

// ---- Start on a 2.1 request (Mesa: its newest compatibility context) ----

TEST_F(RendererStartTest, StartNamesOneGpuAfterTheContextsRenderer)
{
    vyk::RenderWindow* window = nullptr;
    InspectableRenderer* renderer = start_renderer(2, &window);
    ASSERT_NE(renderer, nullptr) << platform::last_error();
    // The name is read straight from the context, so the renderer's answer is compared with the
    // driver and not with itself.
    const char* model = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(model, nullptr);

    ASSERT_EQ(renderer->renderer_gpu_get_num(), 1u);
    vyk::RendererGpu* gpu = renderer->renderer_gpu_get_by_index(0);
    EXPECT_STREQ(gpu->get_name(), model);
    EXPECT_EQ(gpu->getindex(), 0u);
    EXPECT_EQ(renderer->renderer_gpu_get_current(), gpu);
    // The flag follows a case-sensitive search for "Radeon" in the GL_RENDERER text; on a software
    // renderer both sides are normally false.
    EXPECT_EQ(renderer->state().is_radeon, std::string(model).find("Radeon") != std::string::npos);

    // Neither a second start nor a restart lists the same device twice.
    EXPECT_TRUE(renderer->start());
    // Stop empties the capability list but keeps the GPU entry. After the restart the same pointer
    // is current again, so pointers held by callers survive a stop and start.
    EXPECT_TRUE(renderer->stop());
    EXPECT_EQ(renderer->capability_get_num(), 0u);
    EXPECT_TRUE(renderer->start());
    EXPECT_EQ(renderer->renderer_gpu_get_num(), 1u);
    EXPECT_EQ(renderer->renderer_gpu_get_current(), gpu);

    EXPECT_TRUE(renderer->renderer_gpu_initialize(gpu, window));
    EXPECT_STREQ(gpu->get_name(), model);
    // A null GPU is refused even though the window is valid.
    EXPECT_FALSE(renderer->renderer_gpu_initialize(nullptr, window));
}

TEST_F(RendererStartTest, StartReadsTheVersionAndTheFlagsOfTheContext)
{
    // Opened before the renderer starts, because the version lines checked below are logged during
    // start.
    LogCapture log;
    InspectableRenderer* renderer = start_renderer(2);
    ASSERT_NE(renderer, nullptr);
    const vyk::RendererOpenGLState& state = renderer->state();
    // The request was for 2 but the context reports 4.x, so the renderer must take its version
    // from the context and not from the request.
    EXPECT_EQ(renderer->get_api_version_major(), 4);
    EXPECT_GE(renderer->get_api_version_minor(), 5);
    EXPECT_TRUE(state.gl4);
    EXPECT_TRUE(state.vertex_array_objects);
    // llvmpipe lists both compressions; the window current at start answers for them.
    EXPECT_EQ(state.s3tc_supported, 1);
    EXPECT_EQ(state.rgtc_supported, 1);
    EXPECT_TRUE(log.has_line_starting("[OpenGL] OpenGL version - GL_MAJOR_VERSION: 4 - GL_MINOR_VERSION: "));
    EXPECT_TRUE(log.has_line_starting("[OpenGL] start() - GL_VERSION: 4."));

    EXPECT_TRUE(renderer->is_opengl_version_supported(3, 3));
    EXPECT_TRUE(renderer->is_opengl_version_supported(4, 5));
    // Major and minor count together: 4.9 fails on its minor number, while 5.0 fails on its major
    // number although its minor is the lowest possible.
    EXPECT_FALSE(renderer->is_opengl_version_supported(4, 9));
    EXPECT_FALSE(renderer->is_opengl_version_supported(5, 0));
    EXPECT_FALSE(renderer->is_opengl_es());
}

TEST_F(RendererStartTest, CompressionSupportStaysUnknownWithoutARenderWindow)
{
    vyk::RenderWindow* window = nullptr;
    InspectableRenderer* renderer = start_renderer(2, &window);
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->stop());
    // start_renderer has already started once with a current window. Stopping, clearing the window
    // and starting again shows that the earlier answers are not carried over: both fields go back
    // to -1, unknown, which differs from 0, unsupported.
    renderer->set_current_render_window(nullptr);
    ASSERT_TRUE(renderer->start());
    EXPECT_EQ(renderer->state().s3tc_supported, -1);
    EXPECT_EQ(renderer->state().rgtc_supported, -1);
}

TEST_F(RendererStartTest, EntryPointsThatTheContextLacksStayNullAndAreReported)
{
    LogCapture log;
    InspectableRenderer* renderer = make_renderer();
    vyk::RenderWindow* window = renderer->render_window_create();
    vyk::RenderWindowData data = gltest::window_data(make_view(), 3);
    // The window is initialized before the start because that brings the context which start
    // needs; without one, start fails.
    ASSERT_TRUE(renderer->render_window_initialize(window, &data, nullptr));
    // Passing true makes start log the result of every entry-point lookup, which the counts below
    // rely on.
    ASSERT_TRUE(renderer->start_v2(true));
    // This is a reference to the renderer's own table, not a copy, so the checks after stop() see
    // the cleared entries.
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer->gl_functions();
    EXPECT_TRUE(gl.initialized);

    const char* const missing[] = {"glGetTextureHandleARB", "glMakeImageHandleResidentARB",
                                   "glApplyFramebufferAttachmentCMAAINTEL", "glDepthBoundsEXT",
                                   "glClientActiveTexture"};
    // A count of exactly 1 rules out both a missing report and a second lookup of the same name.
    for (const char* name : missing)
        EXPECT_EQ(log.count(std::string("OpenGL function pointer - ") + name + " NOT AVAILABLE!"), 1u)
            << name;
    EXPECT_EQ(gl.glGetTextureHandleARB, nullptr);
    EXPECT_EQ(gl.glMakeImageHandleResidentARB, nullptr);
    EXPECT_EQ(gl.glApplyFramebufferAttachmentCMAAINTEL, nullptr);
    EXPECT_EQ(gl.glDepthBoundsEXT, nullptr);
    // Gone from core profiles.
    EXPECT_EQ(gl.glClientActiveTexture, nullptr);

    EXPECT_EQ(log.count("OpenGL function pointer - glClipControl FETCHED OK."), 1u);
    EXPECT_NE(gl.glClipControl, nullptr);
    EXPECT_NE(gl.glDispatchCompute, nullptr);
    EXPECT_TRUE(renderer->is_geometry_instancing_supported());
    EXPECT_TRUE(renderer->init_debug_callback(nullptr, nullptr));

    // Every entry is reported once, the patch-vertex entry first.
    std::vector<std::string> lookups;
    // Start logs other lines too, so only those beginning with the lookup prefix are collected, in
    // log order.
    for (const std::string& line : log.lines())
        if (line.rfind("OpenGL function pointer - ", 0) == 0)
            lookups.push_back(line);
    // The number is the size of the whole table. Adding or removing an entry point means changing
    // it here, and it must be asserted before the first two elements are read.
    ASSERT_EQ(lookups.size(), 168u);
    EXPECT_EQ(lookups[0], "OpenGL function pointer - glPatchParameteri FETCHED OK.");
    EXPECT_EQ(lookups[1], "OpenGL function pointer - glDrawArraysInstancedARB FETCHED OK.");

    EXPECT_TRUE(renderer->stop());
    // Stop clears both the flag and the pointers, so nothing can go on calling through a table
    // that belongs to a stopped renderer.
    EXPECT_FALSE(gl.initialized);
    EXPECT_EQ(gl.glClipControl, nullptr);
}

TEST_F(RendererStartTest, StartedRendererHandsItsVertexArrayEntryPointsOver)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    // Copies the renderer's loaded pointers into the global ones that code outside the renderer
    // calls through.
    ASSERT_TRUE(_gl_init_func_pointers(renderer));
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer->gl_functions();
    EXPECT_EQ(vyk::glBindVertexArray.load(), gl.glBindVertexArray);
    EXPECT_EQ(vyk::glGenVertexArrays.load(), gl.glGenVertexArrays);
    EXPECT_EQ(vyk::glDeleteVertexArrays.load(), gl.glDeleteVertexArrays);
    EXPECT_EQ(vyk::glGetUniformBlockIndex.load(), gl.glGetUniformBlockIndex);
    EXPECT_EQ(vyk::glUniformBlockBinding.load(), gl.glUniformBlockBinding);
    EXPECT_EQ(vyk::glBindBufferRange.load(), gl.glBindBufferRange);
    // The comparisons above would also hold if both sides were null, so one pointer is checked to
    // be really loaded.
    EXPECT_NE(vyk::glBindVertexArray.load(), nullptr);

    // The copies outlive a stop.
    renderer->stop();
    EXPECT_NE(vyk::glBindVertexArray.load(), nullptr);
}

// ---- Errors and debug output ----

TEST_F(RendererStartTest, ErrorReportNamesThePendingErrorThenReportsOk)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    drain_gl_errors();
    // Opened after start and the drain, so the report's two lines are the only ones in it.
    LogCapture log;

    // The value is not a capability that glEnable accepts, so GL records GL_INVALID_ENUM, 0x500 or
    // 1280 in decimal.
    glEnable(0x1234);
    EXPECT_EQ(renderer->get_opengl_error(true, "after enable"), 1280u);
    // Reading an error clears it, so the second call finds none and logs the OK line.
    EXPECT_EQ(renderer->get_opengl_error(true, "after enable"), 0u);
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[OpenGL] GL_ERROR - after enable -  GL_INVALID_ENUM (1280)");
    EXPECT_EQ(lines[1], "[OpenGL] GL_OK - after enable");

    // Without a label; Mesa keeps one error flag, so one name.
    log.clear();
    GLuint unused = 0;
    // A negative count makes GL record GL_INVALID_VALUE, 0x501 or 1281, and leaves the variable
    // unwritten.
    glGenTextures(-1, &unused);
    EXPECT_EQ(renderer->get_opengl_error(true, nullptr), 1281u);
    EXPECT_EQ(renderer->get_opengl_error(true, nullptr), 0u);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[OpenGL] GL_ERROR -  GL_INVALID_VALUE (1281)",
                                                      "[OpenGL] GL_OK"}));
}

TEST_F(RendererStartTest, ErrorReadWithoutReportTakesOneErrorAndLogsNothing)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    drain_gl_errors();
    LogCapture log;
    glEnable(0x1234);
    EXPECT_EQ(renderer->get_opengl_error(false, "quiet"), 1280u);
    // The quiet read consumes the error just as the reporting one does, so callers can use it to
    // clear the flag.
    EXPECT_EQ(renderer->get_opengl_error(false, "quiet"), 0u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(RendererStartTest, BuiltInDebugProcedureLogsWhatTheGLSays)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    // With a null callback the renderer installs its own debug procedure, the one whose log format
    // is checked below.
    ASSERT_TRUE(renderer->init_debug_callback(nullptr, nullptr));
    LogCapture log;
    glEnable(GL_DEBUG_OUTPUT);
    // Synchronous output makes the driver call the procedure before the GL call returns. Without
    // it the message might arrive after the count below.
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS_ARB);
    // A length of -1 tells GL that the message is null-terminated.
    renderer->gl_functions().glDebugMessageInsertARB(GL_DEBUG_SOURCE_APPLICATION_ARB, GL_DEBUG_TYPE_OTHER_ARB,
                                                     1, GL_DEBUG_SEVERITY_HIGH_ARB, -1, "hello");
    EXPECT_EQ(log.count("[OpenGL Debug] source: GL_DEBUG_SOURCE_APPLICATION_ARB - type: "
                        "GL_DEBUG_TYPE_OTHER_ARB - message: hello"),
              1u);
}

// ---- Information and capabilities ----

TEST_F(RendererStartTest, RenderStateReadsKnownNamesAndRefusesOthersWithoutAGLError)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    drain_gl_errors();
    // The two states are set to opposite values, so an answer that is always 0 or always 1 fails
    // one of the checks.
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    int value = -1;
    EXPECT_TRUE(renderer->get_render_state_1i("GL_DEPTH_TEST", &value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(renderer->get_render_state_1i("GL_BLEND", &value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(renderer->get_render_state_1i("GL_DEPTH_TEST", nullptr));

    for (const char* unknown : {"GL_STENCIL_TEST", "GL_DEPTH_TES", "gl_depth_test", ""}) {
        // Reset on every pass, so the 0 found afterwards must have been written by the refusing
        // call itself.
        value = -1;
        EXPECT_FALSE(renderer->get_render_state_1i(unknown, &value)) << unknown;
        EXPECT_EQ(value, 0) << unknown;
    }
    EXPECT_FALSE(renderer->get_render_state_1i(nullptr, &value));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererStartTest, CapabilitiesAreListedInRegistrationOrder)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    // With 91 entries the valid indices are 0 to 90, so index 91 is the first to return null. The
    // count and both end names change with the registration list.
    EXPECT_EQ(renderer->capability_get_num(), 91u);
    EXPECT_STREQ(renderer->capability_get_name(0), "GL_MAX_SUBROUTINES");
    EXPECT_STREQ(renderer->capability_get_name(90), "GL_MAX_SHADER_COMPILER_THREADS_ARB");
    EXPECT_EQ(renderer->capability_get_name(91), nullptr);
    EXPECT_TRUE(renderer->capability_is_registered("GL_MAX_TEXTURE_SIZE"));
    EXPECT_FALSE(renderer->capability_is_registered("gl_max_texture_size"));

    vyk::OpenGLCap* known = renderer->capability_get("GL_MAX_TEXTURE_SIZE");
    ASSERT_NE(known, nullptr);
    EXPECT_EQ(known->gl_constant, 0x0D33u);
    // Registering a known name returns the existing entry and ignores the new constant, so
    // pointers to entries and their values stay valid.
    EXPECT_EQ(renderer->capability_register("GL_MAX_TEXTURE_SIZE", 1), known);
    EXPECT_EQ(known->gl_constant, 0x0D33u);
    EXPECT_EQ(renderer->capability_register(nullptr, 1), nullptr);
    EXPECT_EQ(renderer->capability_register("", 1), nullptr);
    EXPECT_EQ(renderer->capability_get_num(), 91u);
}

TEST_F(RendererStartTest, CapabilitiesAreReadOnceThenServedFromTheList)
{
    InspectableRenderer* renderer = start_renderer(2);
    ASSERT_NE(renderer, nullptr);
    int x = -1, y = -1, z = -1, w = -1;
    ASSERT_TRUE(renderer->capability_get_4i("GL_MAX_TEXTURE_SIZE", &x, &y, &z, &w));
    EXPECT_EQ(x, renderer->get_max_texture_size());
    EXPECT_GT(x, 0);
    // A capability with a single value fills the first output and sets the others to 0,
    // overwriting the -1 they started with.
    EXPECT_EQ(y, 0);

    // Outputs the caller does not want may be null; the unused third value is read from the cached
    // entry instead.
    ASSERT_TRUE(renderer->capability_get_4i("GL_MAX_VIEWPORT_DIMS", &x, &y, nullptr, nullptr));
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_EQ(renderer->capability_get("GL_MAX_VIEWPORT_DIMS")->int_values[2], 0);

    // This limit has one value per dimension, x, y and z, so only the fourth output stays 0.
    ASSERT_TRUE(renderer->capability_get_4i("GL_MAX_COMPUTE_WORK_GROUP_COUNT", &x, &y, &z, &w));
    EXPECT_GT(x, 0);
    EXPECT_GT(y, 0);
    EXPECT_GT(z, 0);
    EXPECT_EQ(w, 0);

    // The enable state changes; the cached answer does not.
    glDisable(GL_SAMPLE_COVERAGE);
    // This first read stores the answer 0. The state was disabled just before, so the cached value
    // is known.
    ASSERT_TRUE(renderer->capability_get_4i("GL_SAMPLE_COVERAGE", &x, nullptr, nullptr, nullptr));
    EXPECT_EQ(x, 0);
    glEnable(GL_SAMPLE_COVERAGE);
    // Confirms directly that GL now reports 1, so the 0 read next can only come from the cache.
    ASSERT_EQ(gl_int(GL_SAMPLE_COVERAGE), 1);
    ASSERT_TRUE(renderer->capability_get_4i("GL_SAMPLE_COVERAGE", &x, nullptr, nullptr, nullptr));
    EXPECT_EQ(x, 0);

    EXPECT_FALSE(renderer->capability_get_4i("gl_max_texture_size", &x, &y, &z, &w));
    EXPECT_FALSE(renderer->capability_get_4i(nullptr, &x, &y, &z, &w));
}

TEST_F(RendererStartTest, IndexedCapabilityWithoutItsEntryPointIsTriedAgainLater)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    vyk::VYK_Renderer_OpenGL_Func& gl = renderer->state().func;
    PFNGLGETINTEGERI_VPROC get_indexed = gl.glGetIntegeri_v;
    // Takes the indexed query function out of the table to imitate a context that lacks it.
    gl.glGetIntegeri_v = nullptr;
    int x = -1;
    EXPECT_FALSE(renderer->capability_get_4i("GL_MAX_COMPUTE_WORK_GROUP_SIZE", &x, nullptr, nullptr, nullptr));
    // On this failure the output is left as it was, unlike get_render_state_1i, which writes 0 for
    // an unknown name.
    EXPECT_EQ(x, -1);
    gl.glGetIntegeri_v = get_indexed;
    // The failed read must not be cached as an answer; once the function is back, the same call
    // queries GL and succeeds.
    EXPECT_TRUE(renderer->capability_get_4i("GL_MAX_COMPUTE_WORK_GROUP_SIZE", &x, nullptr, nullptr, nullptr));
    EXPECT_GT(x, 0);
}

TEST_F(RendererStartTest, ActiveTextureBindingOfAUnitLeavesTheActiveUnitAlone)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer->gl_functions();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The texture is bound on unit 3 and unit 1 is made active afterwards, so neither unit asked
    // about below is the active one and a query that does not switch units would give the wrong
    // answer for 3.
    gl.glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, texture);
    gl.glActiveTexture(GL_TEXTURE1);
    drain_gl_errors();

    EXPECT_EQ(renderer->get_active_texture_binding(3), static_cast<int>(texture));
    EXPECT_EQ(renderer->get_active_texture_binding(0), 0);
    // To read another unit's binding the active unit has to be changed and put back; later texture
    // calls would otherwise hit the wrong unit.
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Past the context's units: no unit to ask.
    EXPECT_EQ(renderer->get_active_texture_binding(100000), 0);
    EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Selecting a unit beyond the limit would raise a GL error, so a clear flag shows the large
    // index was turned away before reaching GL.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteTextures(1, &texture);
}

TEST_F(RendererStartTest, PatchVerticesAreCappedAtTheContextsMaximum)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    const int maximum = gl_int(GL_MAX_PATCH_VERTICES);
    // The maximum has to exceed 3 so that the first call lies below the cap and is applied
    // silently.
    ASSERT_GT(maximum, 3);
    LogCapture log;
    renderer->tessellation_set_num_patch_vertices(3);
    EXPECT_EQ(gl_int(GL_PATCH_VERTICES), 3);
    EXPECT_TRUE(log.lines().empty());
    // With a maximum of 32, for example, this asks for 42 and must set 32. Handed on unchanged, 42
    // would be a GL error and the value would stay at 3.
    renderer->tessellation_set_num_patch_vertices(maximum + 10);
    EXPECT_EQ(gl_int(GL_PATCH_VERTICES), maximum);
    EXPECT_EQ(log.count("[OpenGL] GL_PATCH_VERTICES value (" + std::to_string(maximum + 10) +
                        ") set to GL_MAX_PATCH_VERTICES (" + std::to_string(maximum) + ")"),
              1u);
}

TEST_F(RendererStartTest, GpuTimerMeasuresOnceAndQueriesAnswerWhenDone)
{
    InspectableRenderer* renderer = start_renderer(3);
    ASSERT_NE(renderer, nullptr);
    drain_gl_errors();
    const unsigned int timer = renderer->gpu_timer_begin();
    ASSERT_NE(timer, 0u);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer->gpu_timer_end(timer);
    // Waits until the GPU has finished, so the timer's result is ready when it is read.
    glFinish();
    renderer->gpu_timer_read(timer);
    EXPECT_FALSE(renderer->gl_functions().glIsQuery(timer)) << "read deletes the timer's query";

    const unsigned int query = renderer->query_create();
    // The target is given by its GL name as text, and stop is called with the same name as start.
    // A null name is refused.
    EXPECT_TRUE(renderer->query_start(query, "GL_SAMPLES_PASSED"));
    EXPECT_TRUE(renderer->query_stop(query, "GL_SAMPLES_PASSED"));
    EXPECT_FALSE(renderer->query_start(query, nullptr));
    // Makes the availability check certain: once all commands have finished, the result must be
    // there.
    glFinish();
    EXPECT_TRUE(renderer->query_is_available(query));
    EXPECT_EQ(renderer->query_get(query), 0u) << "no vertices were submitted";
    renderer->query_kill(query);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// ---- On a context that Mesa caps at GL 2.1 (run by its own CTest entry) ----

class RendererGL21Test : public gltest::RendererGLTest {
protected:
    void SetUp() override
    {
        gltest::RendererGLTest::SetUp();
        renderer_ = start_renderer(2, &window_);
        ASSERT_NE(renderer_, nullptr);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Only a version text that begins with 2.1 passes. On other contexts the test is skipped,
        // not failed, because the version comes from the environment the process was launched
        // with.
        if (std::string(version).rfind("2.1", 0) != 0)
            GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
    }

    // SetUp fills both pointers. The test bodies use them unchecked because gtest does not run a
    // body after a fatal failure or a skip in SetUp.
    InspectableRenderer* renderer_ = nullptr;
    vyk::RenderWindow* window_ = nullptr;
};

TEST_F(RendererGL21Test, VersionComesFromTheVersionTextWithoutAGLError)
{
    // There is deliberately no drain before this check. GL_MAJOR_VERSION exists only from GL 3.0
    // on, so asking a 2.1 context for it would leave GL_INVALID_ENUM here; the version has to be
    // parsed from the GL_VERSION text.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "start left an error behind";
    EXPECT_EQ(renderer_->get_api_version_major(), 2);
    EXPECT_EQ(renderer_->get_api_version_minor(), 1);
    EXPECT_FALSE(renderer_->state().gl4);
    EXPECT_FALSE(renderer_->state().vertex_array_objects);

    // Start has already read the version, so the capture sees only the lines of the explicit call
    // below.
    LogCapture log;
    int major = 0, minor = 0;
    EXPECT_TRUE(renderer_->get_opengl_version(&major, &minor));
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 1);
    EXPECT_TRUE(log.has_line_starting("[OpenGL] OpenGL version - GL_VERSION: 2.1 Mesa"));
    EXPECT_FALSE(renderer_->is_opengl_version_supported(3, 0));
    EXPECT_TRUE(renderer_->is_opengl_version_supported(2, 1));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererGL21Test, EntryPointsBeyondTheVersionNeedTheirExtension)
{
    // Platform lookups such as glXGetProcAddress can return an address for a function the context
    // does not support. The nulls below therefore show that the table follows version and
    // extensions, not just the address.
    const vyk::VYK_Renderer_OpenGL_Func& gl = renderer_->gl_functions();
    // GL 3.0 functions that no extension of this context brings.
    EXPECT_EQ(gl.glGetStringi, nullptr);
    EXPECT_EQ(gl.glUniform1ui, nullptr);
    EXPECT_EQ(gl.glClearBufferfv, nullptr);
    EXPECT_EQ(gl.glEnableVertexArrayAttrib, nullptr);
    // Brought by the extensions Mesa still lists, or by the version.
    EXPECT_NE(gl.glGenVertexArrays, nullptr);
    // Present here because 2.1 still has fixed-function texture coordinates; the same entry is
    // null in the core-profile test above.
    EXPECT_NE(gl.glClientActiveTexture, nullptr);
    EXPECT_NE(gl.glUseProgram, nullptr);
    EXPECT_TRUE(renderer_->is_geometry_instancing_supported());
    EXPECT_TRUE(renderer_->init_debug_callback(nullptr, nullptr));
}

TEST_F(RendererGL21Test, ExtensionListComesFromTheExtensionString)
{
    // The single extension string can be read on 2.1, while core profiles accept only the indexed
    // query, whose function glGetStringi is null here.
    const std::string text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    vyk::OpenGLExtensionList expected;
    expected.append_from_string(text.c_str());
    // Guards the checks below: two empty lists would compare equal, and size() - 1 would wrap
    // around on an empty one.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(renderer_->get_num_opengl_extensions(window_), expected.size());
    EXPECT_EQ(renderer_->get_num_GL_extensions(window_), expected.size());
    // Comparing the last entry as well as the count catches a list that has the right length but
    // different contents at its end.
    EXPECT_STREQ(renderer_->get_opengl_extension(window_, expected.size() - 1),
                 expected.get(expected.size() - 1));
    EXPECT_TRUE(renderer_->check_gl_extension("GL_ARB_vertex_array_object"));
}

TEST_F(RendererGL21Test, ErrorReportNamesThePendingErrorThenReportsOk)
{
    drain_gl_errors();
    LogCapture log;
    glEnable(0x1234);
    EXPECT_EQ(renderer_->get_opengl_error(true, "legacy"), 1280u);
    EXPECT_EQ(renderer_->get_opengl_error(true, "legacy"), 0u);
    // The format is the same as on newer contexts, and the whole log is compared, so an extra line
    // would fail the test too.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"[OpenGL] GL_ERROR - legacy -  GL_INVALID_ENUM (1280)",
                                                      "[OpenGL] GL_OK - legacy"}));
}

}  // namespace
