// The GUI's draw back end on real contexts: frames driven through the GUI wrapper, draw lists
// built with ImGui's own API inside a frame, the result read back as pixels and GL state.
#include <imgui.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/base/vec4.h"
#include "core/foundation/renderer_blend_factor.h"
#include "core/gui/imgui_wrapper.h"
#include "tests/core/renderer_gl/line_scene_gl_fixture.h"

namespace gltest {
namespace {

using Dialect = vyk::RendererOpenGL::ImguiDialect;

// Pure channels keep the outcomes apart: blue means no GUI pixel was drawn there, full red an
// opaque one, and a red-blue mix a blended one.
const vyk::vec4 SCENE_BLUE(0.0f, 0.0f, 1.0f, 1.0f);
const vyk::vec4 RED(1.0f, 0.0f, 0.0f, 1.0f);
const vyk::vec4 GREEN(0.0f, 1.0f, 0.0f, 1.0f);

// Widening through uintptr_t gives the integer pointer size before the cast. Name 0 becomes a null
// ImTextureID, which the test of a command without texture relies on.
ImTextureID as_texture_id(GLuint name) { return reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(name)); }

// The GL names of one kind that are live among the first few hundred (ours and Mesa's are small).
template <class IsName>
std::vector<GLuint> live_names(IsName is_name)
{
    std::vector<GLuint> names;
    // Starts at 1 because 0 never names an object. Names are collected in ascending order, so two
    // snapshots can be compared with ==; an object numbered 512 or above would not be seen.
    for (GLuint name = 1; name < 512; ++name)
        if (is_name(name))
            names.push_back(name);
    return names;
}

// ---- What a user callback saw ----
int g_callback_calls = 0;
// Globals, because an ImGui draw callback is a plain function pointer without captures. The check
// that uses them resets both before its frame.
bool g_callback_saw_gui_blend = false;

// Runs while the back end walks the draw list, not when AddCallback records it, so it sees the GL
// state the back end has set up for drawing.
void turn_blend_and_scissor_off(const ImDrawList* /*list*/, const ImDrawCmd* /*cmd*/)
{
    ++g_callback_calls;
    // Read before the disable below, otherwise it would record false whatever the back end had
    // set.
    g_callback_saw_gui_blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    // Direct GL calls, so the renderer's cached blend and scissor flags do not learn of the
    // change. A reset that trusted those flags could wrongly skip the enable.
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

class ImguiBackEndFixture : public RendererGLTest {
protected:
    void SetUp() override
    {
        RendererGLTest::SetUp();
        // ImGui writes its settings file into the working folder.
        char pattern[] = "/tmp/imgui_back_end_XXXXXX";
        // mkdtemp replaces the X characters in place, hence a writable array whose text is the
        // real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_folder_ = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }

    void TearDown() override
    {
        // The GUI's GL objects and the textures below have to go while the context still exists,
        // so both come before the base class's tear-down. Some suites have already terminated the
        // GUI by now, which makes this a repeated call.
        if (renderer_)
            vyk::imgui::terminate(renderer_);
        for (GLuint texture : textures_)
            glDeleteTextures(1, &texture);
        RendererGLTest::TearDown();
        // The process leaves the temporary folder before it is removed. EXPECT rather than ASSERT
        // lets the removal run even if the change of folder fails.
        EXPECT_EQ(chdir(previous_folder_.c_str()), 0);
        // With an error_code the removal does not throw, so leftovers on disk do not fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // A started renderer over the whole view and the GUI on it; `legacy` asks for the GL 2.1
    // test entry, and the test is skipped elsewhere.
    void start(int major, bool legacy = false)
    {
        vyk::RenderWindow* window = nullptr;
        renderer_ = start_renderer(major, &window);
        ASSERT_NE(renderer_, nullptr);
        if (legacy) {
            // The version string can only be asked for once start_renderer has made a context
            // current.
            const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            // rfind with position 0 matches at the start only: "2.1 Mesa" passes, "4.5
            // (Compatibility Profile)" does not. The skip returns before the GUI is initialised,
            // and because it happens during SetUp the test body is not run, while TearDown still
            // is.
            if (version.rfind("2.1", 0) != 0)
                GTEST_SKIP() << "needs MESA_GL_VERSION_OVERRIDE=2.1, the context is " << version;
        }
        // The viewport has the same size as the default GUI frame, so one GUI unit is one pixel
        // and the checks can use window coordinates directly.
        ASSERT_TRUE(renderer_->set_viewport(nullptr, 0, 0, VIEW_SIZE, VIEW_SIZE));
        ASSERT_TRUE(vyk::imgui::init(renderer_, window));
        ASSERT_TRUE(vyk::g_imgui_initialized);
    }

    void clear_scene() { renderer_->clear_color_depth_buffers(SCENE_BLUE.x, SCENE_BLUE.y, SCENE_BLUE.z, 1.0f, 1.0f); }

    // One GUI frame of the given display size over a cleared scene; `build` adds its content.
    void frame(const std::function<void()>& build, int width = VIEW_SIZE, int height = VIEW_SIZE)
    {
        // Each frame starts from plain blue, so red or green left by an earlier frame cannot
        // satisfy a pixel check.
        clear_scene();
        vyk::imgui::frame_begin(width, height, -100, -100, false, false, 1.0f / 60.0f);
        // ImGui accepts windows and draw-list commands only between the begin and the end of a
        // frame. The recorded commands reach GL when the frame ends.
        build();
        vyk::imgui::frame_end();
    }

    // A window without decoration at (x, y) in GUI coordinates (top left), filled with `colour`.
    static void plain_window(const char* name, float x, float y, float size, const ImVec4& colour)
    {
        // Position and size set this way apply to the next Begin only, so both calls must precede
        // it.
        ImGui::SetNextWindowPos(ImVec2(x, y));
        ImGui::SetNextWindowSize(ImVec2(size, size));
        ImGui::PushStyleColor(ImGuiCol_WindowBg, colour);
        ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        // ImGui wants End after every Begin, whatever Begin returned; the colour pushed above must
        // be popped once as well, or it would leak into later windows.
        ImGui::End();
        ImGui::PopStyleColor();
    }

    // A 1 x 1 texture of the scene in one colour.
    GLuint solid_texture(unsigned char r, unsigned char g, unsigned char b)
    {
        // Alpha 255 makes the image opaque, so blending replaces the scene colour completely.
        const unsigned char texel[4] = {r, g, b, 255};
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        // GL's default minifying filter expects mipmaps. With level 0 alone the texture would be
        // incomplete and would not sample its colour.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        // Leaves the unit without a texture; a test that needs this one bound has to bind it
        // itself.
        glBindTexture(GL_TEXTURE_2D, 0);
        textures_.push_back(texture);
        return texture;
    }

    // The first line of the GUI program's vertex stage (the program a frame left in use).
    std::string gui_vertex_version_line()
    {
        // These functions are newer than the GL 1.1 entry points that can be linked directly, so
        // they are looked up by name with the context current.
        auto attached = reinterpret_cast<PFNGLGETATTACHEDSHADERSPROC>(platform::gl_get_proc_address("glGetAttachedShaders"));
        auto get_type = reinterpret_cast<PFNGLGETSHADERIVPROC>(platform::gl_get_proc_address("glGetShaderiv"));
        auto source = reinterpret_cast<PFNGLGETSHADERSOURCEPROC>(platform::gl_get_proc_address("glGetShaderSource"));
        GLuint shaders[4] = {};
        GLsizei count = 0;
        // Depends on a frame having been drawn just before, since the GUI's program is found only
        // through being the current one. At most four names are written, the size of the array.
        attached(static_cast<GLuint>(gl_int(GL_CURRENT_PROGRAM)), 4, &count, shaders);
        for (GLsizei i = 0; i < count; ++i) {
            GLint type = 0;
            get_type(shaders[i], GL_SHADER_TYPE, &type);
            // GL promises no order for attached shaders, so the vertex stage is picked by its
            // type.
            if (type != GL_VERTEX_SHADER)
                continue;
            // A longer source is cut to 511 characters and a terminator, which is enough because
            // only the first line is returned.
            char text[512] = {};
            source(shaders[i], sizeof text, nullptr, text);
            const std::string all(text);
            return all.substr(0, all.find('\n'));
        }
        // Reached when no vertex shader is attached. The empty string then fails the comparison
        // with a "#version" line.
        return "";
    }

    // ---- Checks shared by the suites ----

    void check_a_red_window_covers_only_its_place()
    {
        // Two frames: ImGui lays a new window out in its first.
        for (int i = 0; i < 2; ++i)
            frame([] { plain_window("red", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); });
        // GL keeps an error until it is asked for, so one query covers both frames.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const LineFrame pixels;
        // GUI rows count from the top, GL rows from the bottom.
        EXPECT_TRUE(pixels.near(14, VIEW_SIZE - 14, RED, 2));
        // The window spans 4 to 24 on both axes, with its middle at 14. Counted from the bottom,
        // the same point would be red if the picture were upside down.
        EXPECT_TRUE(pixels.near(14, 14, SCENE_BLUE, 2));
        // Same row as the window but right of its edge at 24, so a stretched or unclipped window
        // would show here.
        EXPECT_TRUE(pixels.near(40, VIEW_SIZE - 14, SCENE_BLUE, 2));
        EXPECT_TRUE(pixels.near(50, 50, SCENE_BLUE, 2));
    }

    void check_the_frame_leaves_its_state_in_gl_and_in_the_cache()
    {
        // Each switch starts as the opposite of what the frame must leave. It goes through the
        // renderer, so GL and cache agree beforehand and neither can pass by being left untouched.
        renderer_->set_depth_test_state(false);
        renderer_->set_blend_state(true);
        renderer_->set_scissor_state(true);
        frame([] { plain_window("state", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); });

        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
        const vyk::RendererOpenGLCtx& ctx = renderer_->state().ctx;
        EXPECT_TRUE(ctx.depth_test);
        EXPECT_FALSE(ctx.blending);
        EXPECT_FALSE(ctx.scissor_test);
        EXPECT_NE(gl_int(GL_CURRENT_PROGRAM), 0);
        // Compared with what GL reports, not with a fixed number, because program names differ
        // from context to context.
        EXPECT_EQ(ctx.current_program_name, static_cast<unsigned int>(gl_int(GL_CURRENT_PROGRAM)));
        EXPECT_EQ(gl_int(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_EQ(ctx.active_texture_unit, 0u);
        ASSERT_FALSE(ctx.texture_units.empty());
        EXPECT_EQ(ctx.texture_units[0], static_cast<unsigned int>(gl_int(GL_TEXTURE_BINDING_2D)));
        // The factors are checked although blending is off again: the cache has to remember them
        // for whoever enables blending next.
        EXPECT_EQ(ctx.blend_source_factor, vyk::BLEND_FACTOR_SRC_ALPHA);
        EXPECT_EQ(ctx.blend_destination_factor, vyk::BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], VIEW_SIZE);
        EXPECT_EQ(viewport[3], VIEW_SIZE);
    }

    void check_an_image_command_shows_a_scene_texture()
    {
        const GLuint green = solid_texture(0, 255, 0);
        frame([green] {
            ImGui::GetForegroundDrawList()->AddImage(as_texture_id(green), ImVec2(8.0f, 8.0f), ImVec2(24.0f, 24.0f));
        });
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const LineFrame pixels;
        // The image spans 8 to 24, so 16 is its middle and the 30 below lies beyond its right
        // edge.
        EXPECT_TRUE(pixels.near(16, VIEW_SIZE - 16, GREEN, 2));
        EXPECT_TRUE(pixels.near(30, VIEW_SIZE - 16, SCENE_BLUE, 2));
        // The image is the frame's only command, so its texture is the last one bound and must be
        // what the cache holds for unit 0.
        EXPECT_EQ(renderer_->state().ctx.texture_units[0], green);
    }

    // A callback turns blending and scissoring off, the reset marker follows, then a half-alpha
    // red quad crosses the edge of its clip rectangle at x = 32.
    void check_a_reset_marker_restores_blending_and_clipping()
    {
        // The check runs in several suites of one process, and the count must be exactly 1 for
        // this frame.
        g_callback_calls = 0;
        g_callback_saw_gui_blend = false;
        frame([] {
            ImDrawList* list = ImGui::GetForegroundDrawList();
            list->AddCallback(turn_blend_and_scissor_off, nullptr);
            // This is a special marker value, not the address of a function. The back end has to
            // recognise it and set its state again instead of calling it.
            list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
            // The quad covers columns 16 to 48 and the clip rectangle ends at 32, so only columns
            // 16 to 31 may turn red.
            list->PushClipRect(ImVec2(0.0f, 0.0f), ImVec2(32.0f, 64.0f));
            list->AddRectFilled(ImVec2(16.0f, 16.0f), ImVec2(48.0f, 48.0f), IM_COL32(255, 0, 0, 128));
            list->PopClipRect();
        });
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(g_callback_calls, 1);
        EXPECT_TRUE(g_callback_saw_gui_blend);
        const LineFrame pixels;
        // Alpha 128 of 255 leaves 128/255 of the red and 1 - 128/255 = 127/255 of the blue.
        const vyk::vec4 half_red_over_blue(128.0f / 255.0f, 0.0f, 127.0f / 255.0f, 1.0f);
        // Column 24 lies in both quad and clip rectangle and would be full red without blending.
        // Column 40 lies in the quad only and would be reddish without the scissor. Column 8 is
        // outside the quad.
        EXPECT_TRUE(pixels.near(24, 32, half_red_over_blue, 3));
        EXPECT_TRUE(pixels.near(40, 32, SCENE_BLUE, 2));
        EXPECT_TRUE(pixels.near(8, 32, SCENE_BLUE, 2));
    }

    // Null until start has run, which is how TearDown knows whether there is a GUI to end.
    InspectableRenderer* renderer_ = nullptr;

private:
    std::string folder_;
    std::string previous_folder_;
    std::vector<GLuint> textures_;
};

// ---- The dialect by context version ----

TEST(ImguiBackEndDialectTest, TheContextVersionChoosesTheGuiProgramsGlsl)
{
    struct Case {
        int major;
        int minor;
        bool vertex_arrays;
        Dialect expected;
    };
    // The steps lie at 3.0, the only version here that gives GLSL 1.30, and at 3.1, from which
    // 1.50 is used. Missing vertex arrays override the version: 4.5 without them falls back to
    // 1.20.
    const Case cases[] = {
        {2, 1, true, Dialect::GLSL_120},  {2, 0, false, Dialect::GLSL_120}, {3, 0, true, Dialect::GLSL_130},
        {3, 1, true, Dialect::GLSL_150},  {3, 2, true, Dialect::GLSL_150},  {3, 3, true, Dialect::GLSL_150},
        {4, 1, true, Dialect::GLSL_150},  {4, 5, true, Dialect::GLSL_150},
        // A version not read, and contexts without the vertex-array entry points.
        {0, 0, true, Dialect::GLSL_120},  {3, 0, false, Dialect::GLSL_120}, {4, 5, false, Dialect::GLSL_120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + (c.vertex_arrays ? "" : " no arrays"));
        EXPECT_EQ(vyk::RendererOpenGL::imgui_dialect(c.major, c.minor, c.vertex_arrays), c.expected);
    }
}

// ---- Core (3) and compatibility (2 without the 2.1 override) contexts ----

class ImguiBackEndGLTest : public ImguiBackEndFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        ImguiBackEndFixture::SetUp();
        start(GetParam());
    }
};

TEST_P(ImguiBackEndGLTest, TheGuiProgramSpeaksGlsl150)
{
    // The frame is needed first, because the version line is read from the program it leaves in
    // use.
    frame([] { plain_window("w", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); });
    EXPECT_EQ(gui_vertex_version_line(), "#version 150");
}

TEST_P(ImguiBackEndGLTest, AWindowCoversOnlyItsPlaceOverTheScene) { check_a_red_window_covers_only_its_place(); }

TEST_P(ImguiBackEndGLTest, AFrameLeavesDepthOnBlendAndScissorOffAndTheCacheTrue)
{
    check_the_frame_leaves_its_state_in_gl_and_in_the_cache();
}

TEST_P(ImguiBackEndGLTest, AnImageCommandShowsASceneTexture) { check_an_image_command_shows_a_scene_texture(); }

TEST_P(ImguiBackEndGLTest, AResetMarkerAfterACallbackRestoresBlendingAndClipping)
{
    check_a_reset_marker_restores_blending_and_clipping();
}

TEST_P(ImguiBackEndGLTest, AFirstCommandWithoutTextureDrawsWithTheTextureBoundBefore)
{
    const GLuint green = solid_texture(0, 255, 0);
    // Bound through the renderer, so GL and its cache agree on unit 0 before the frame starts.
    renderer_->gl_texture_2d_bind(green, 0);
    // A null texture id must leave the binding alone. The image then samples the green texel,
    // whereas a switch to the font atlas or to no texture would give another colour.
    frame([] { ImGui::GetForegroundDrawList()->AddImage(as_texture_id(0), ImVec2(8.0f, 8.0f), ImVec2(24.0f, 24.0f)); });
    EXPECT_TRUE(LineFrame().near(16, VIEW_SIZE - 16, GREEN, 2));
}

TEST_P(ImguiBackEndGLTest, AFrameWithoutWidthOrHeightChangesNoGlState)
{
    const GLuint green = solid_texture(0, 255, 0);
    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{0, VIEW_SIZE}, Size{VIEW_SIZE, 0}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        // These values, the green texture and the odd viewport are all different from what a drawn
        // frame leaves, so any set-up work for an empty frame would show.
        renderer_->set_depth_test_state(false);
        renderer_->set_blend_state(true);
        renderer_->set_scissor_state(true);
        renderer_->gl_texture_2d_bind(green, 0);
        glViewport(1, 2, 3, 4);
        // A copy, whereas `after` below is a reference to the live state; a reference here would
        // compare the state with itself.
        const vyk::RendererOpenGLCtx before = renderer_->state().ctx;
        const GLint program = gl_int(GL_CURRENT_PROGRAM);
        // The helper also clears the scene, so the checks below hold for that clear as well as for
        // the GUI frame.
        frame([] { plain_window("nothing", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); }, size.width,
              size.height);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
        EXPECT_EQ(gl_int(GL_CURRENT_PROGRAM), program);
        EXPECT_EQ(static_cast<GLuint>(gl_int(GL_TEXTURE_BINDING_2D)), green);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 1);
        EXPECT_EQ(viewport[3], 4);
        const vyk::RendererOpenGLCtx& after = renderer_->state().ctx;
        EXPECT_EQ(after.blending, before.blending);
        EXPECT_EQ(after.depth_test, before.depth_test);
        EXPECT_EQ(after.current_program_name, before.current_program_name);
        EXPECT_EQ(after.texture_units, before.texture_units);
    }
}

TEST_P(ImguiBackEndGLTest, TwoInitialisationsMakeOneProgramAndOneAtlas)
{
    auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(platform::gl_get_proc_address("glIsProgram"));
    const std::vector<GLuint> programs = live_names(is_program);
    const std::vector<GLuint> textures = live_names(glIsTexture);
    // SetUp has already initialised the GUI. Repeating it through the wrapper and then directly on
    // the renderer must succeed both times without creating a program or texture, so the name
    // lists stay equal.
    EXPECT_TRUE(vyk::imgui::init(renderer_, nullptr));
    EXPECT_TRUE(renderer_->imgui_initialize(nullptr));
    EXPECT_EQ(live_names(is_program), programs);
    EXPECT_EQ(live_names(glIsTexture), textures);
}

TEST_P(ImguiBackEndGLTest, TerminatingLeavesNoProgramOrAtlasAndANewStartDrawsAgain)
{
    auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(platform::gl_get_proc_address("glIsProgram"));
    frame([] { plain_window("w", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); });
    const GLuint program = static_cast<GLuint>(gl_int(GL_CURRENT_PROGRAM));
    // The reverse of as_texture_id. Program and atlas names are read now, while the GUI is alive,
    // to be looked up after it has ended.
    const GLuint atlas = static_cast<GLuint>(reinterpret_cast<uintptr_t>(ImGui::GetIO().Fonts->TexID));
    ASSERT_TRUE(is_program(program));
    ASSERT_TRUE(glIsTexture(atlas));

    vyk::imgui::terminate(renderer_);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    // GL keeps a deleted program alive while it is in use, so this holds only if terminating also
    // takes the program out of use. The cached name of 0 below is the matching half.
    EXPECT_FALSE(is_program(program));
    EXPECT_FALSE(glIsTexture(atlas));
    EXPECT_EQ(renderer_->state().ctx.current_program_name, 0u);
    // Without objects a draw function does nothing, and a terminate without objects deletes nothing.
    EXPECT_TRUE(renderer_->imgui_terminate());
    ImDrawData empty;
    vyk::RendererOpenGL::imgui_render_draw_lists_gl2(&empty);
    vyk::RendererOpenGL::imgui_render_draw_lists_gl3(&empty);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    ASSERT_TRUE(vyk::imgui::init(renderer_, nullptr));
    check_a_red_window_covers_only_its_place();
}

// A scene reload stops the renderer with its context current: the GUI ends then, and the next
// start builds everything afresh instead of using the dead context's names.
TEST_P(ImguiBackEndGLTest, StoppingTheOwningRendererEndsTheGui)
{
    auto is_program = reinterpret_cast<PFNGLISPROGRAMPROC>(platform::gl_get_proc_address("glIsProgram"));
    frame([] { plain_window("w", 4.0f, 4.0f, 20.0f, ImVec4(1.0f, 0.0f, 0.0f, 1.0f)); });
    const GLuint program = static_cast<GLuint>(gl_int(GL_CURRENT_PROGRAM));
    ASSERT_TRUE(is_program(program));

    // The names below are queried after the stop, which works only while the context is still
    // current.
    ASSERT_TRUE(renderer_->stop());
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_FALSE(is_program(program));

    ASSERT_TRUE(renderer_->start());
    ASSERT_TRUE(vyk::imgui::init(renderer_, nullptr));
    check_a_red_window_covers_only_its_place();
}

INSTANTIATE_TEST_SUITE_P(Contexts, ImguiBackEndGLTest, ::testing::Values(3, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // The text becomes the suffix of each test's name, so it must be
                             // unique per parameter and made of letters, digits or underscores.
                             return info.param >= 3 ? std::string("Core") : std::string("Compatibility");
                         });

// ---- A compatibility context whose table lacks the vertex-array entry points ----

class ImguiBackEndNoVertexArraysGLTest : public ImguiBackEndFixture {
protected:
    void SetUp() override
    {
        ImguiBackEndFixture::SetUp();
        start(2);
        // The GUI that start built used the full table, so it is ended before the entries are
        // cleared; its vertex arrays could not be deleted afterwards. The new init then finds no
        // entry points.
        vyk::imgui::terminate(renderer_);
        vyk::VYK_Renderer_OpenGL_Func& table = renderer_->state().func;
        saved_ = table;
        table.glGenVertexArrays = nullptr;
        table.glBindVertexArray = nullptr;
        table.glDeleteVertexArrays = nullptr;
        ASSERT_TRUE(vyk::imgui::init(renderer_, nullptr));
    }

    void TearDown() override
    {
        // The GUI ends under the same reduced table it was built with. Only then is the full table
        // restored for the base class.
        vyk::imgui::terminate(renderer_);
        renderer_->state().func = saved_;
        ImguiBackEndFixture::TearDown();
    }

    vyk::VYK_Renderer_OpenGL_Func saved_;
};

TEST_F(ImguiBackEndNoVertexArraysGLTest, TheGl2DrawShowsTheWindowWithGlsl120)
{
    // This check also draws the frames that leave the GUI program in use for the version query
    // below.
    check_a_red_window_covers_only_its_place();
    EXPECT_EQ(gui_vertex_version_line(), "#version 120");
}

// ---- The GL 2.1 test entry: GLSL 1.20 and client arrays ----

class ImguiBackEndGL21Test : public ImguiBackEndFixture {
protected:
    void SetUp() override
    {
        ImguiBackEndFixture::SetUp();
        // Skips the test unless the context really reports 2.1.
        start(2, true);
    }
};

TEST_F(ImguiBackEndGL21Test, TheGuiProgramSpeaksGlsl120AndAWindowCoversOnlyItsPlace)
{
    check_a_red_window_covers_only_its_place();
    EXPECT_EQ(gui_vertex_version_line(), "#version 120");
}

TEST_F(ImguiBackEndGL21Test, AFrameLeavesDepthOnBlendAndScissorOffAndTheCacheTrue)
{
    check_the_frame_leaves_its_state_in_gl_and_in_the_cache();
}

TEST_F(ImguiBackEndGL21Test, AnImageCommandShowsASceneTexture) { check_an_image_command_shows_a_scene_texture(); }

TEST_F(ImguiBackEndGL21Test, AResetMarkerAfterACallbackRestoresBlendingAndClipping)
{
    check_a_reset_marker_restores_blending_and_clipping();
}

}  // namespace
}  // namespace gltest
