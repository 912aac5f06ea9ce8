// The scene compiler on real headless GL, the test thread being every window's render thread:
// GPU programs from stage texts, stage files and whole-program files drawn on a quad, their
// messages, textures read back from the GPU, the layer rule between two windows and the
// rendering-context check of the driver. Nodes are made with the core's default-node creators,
// as the scene readers make them.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"
#include "core/engine/kernel.h"
#include "core/gpu/gpu_program.h"
#include "core/gpu/gpu_program_data.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "core/renderer_gl/renderer_opengl.h"
#include "host/base/utils.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_gpu_program.h"
#include "host/scene/scene_node_texture.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/window_3d.h"
#include "platform/platform_gl.h"
#include "platform/platform_video.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"

namespace scene_compiler_gl_test {

namespace {

using qoz::Core3D;
using qoz::SceneData;
using qoz::SceneNode;
using qoz::SceneNodeGpuProgram;
using qoz::SceneNodeTexture;
using qoz::Window3D;
using hosttest::BLUE;
using hosttest::BROKEN_PIXEL_SHADER;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::QUAD_VERTEX_SHADER;
using hosttest::RED;
using hosttest::solid_pixel_shader;
using hosttest::UNLINKED_PIXEL_SHADER;
using Lines = std::vector<std::string>;

// Width and height in pixels of the views and windows, and the size handed to the quad drawing.
// They must agree for the readback to hit the middle.
const int VIEW_SIZE = 32;
// Joins both stages into one text, each behind its section marker. The pixel marker starts a line
// of its own only if the vertex text ends with a newline.
std::string whole_program(const std::string& pixel)
{
    return std::string("[Vertex_Shader]\n") + QUAD_VERTEX_SHADER + "[Pixel_Shader]\n" + pixel;
}

// A 2 by 2 RGBA image whose four texels differ in every channel.
const unsigned char TEXELS[16] = {255, 0,   0,   255, 0,   255, 0,  128,
                                  0,   0,   255, 64,  255, 255, 255, 0};

// Encodes TEXELS in memory, so the same bytes can serve as a file or as data held by a node.
std::vector<unsigned char> png_of_texels()
{
    std::vector<unsigned char> png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            // The writer takes a plain function pointer, so the lambda captures nothing and the
            // vector travels as the context. Bytes are appended because the writer may deliver the
            // image in several pieces.
            auto* bytes = static_cast<std::vector<unsigned char>*>(context);
            bytes->insert(bytes->end(), static_cast<unsigned char*>(data),
                          static_cast<unsigned char*>(data) + size);
        },
        &png, 2, 2, 4, TEXELS, 2 * 4);
    return png;
}

// ---- Drawing and reading back ----

// A quad over the whole view with the program bound, read back in its middle.
Pixel draw_with(Window3D* window, vyk::GpuProgram* program)
{
    // Draws through the window's renderer, so that window's context must be current on the test
    // thread.
    return hosttest::draw_quad_with(window->get_renderer(), program, VIEW_SIZE);
}

// The texels of the texture's GPU copy, as RGBA bytes.
std::vector<unsigned char> gpu_texels(vyk::Texture* texture, size_t count)
{
    // The filler 0xAB occurs nowhere in TEXELS, so a readback that writes nothing cannot pass for
    // the expected image. For 4 texels the buffer holds 16 bytes.
    std::vector<unsigned char> texels(count * 4, 0xAB);
    // The GL name means something only in the context that made the texture, so that window must
    // be current.
    glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
    // Rows are packed without padding, which is the layout the callers compare with.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // RGBA is requested whatever the texture stores. For a texture without alpha GL supplies 1.0,
    // which arrives as 255.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

vyk::GpuProgram* engine_program(SceneNode* node)
{
    // The cast is not checked: the node must be a GPU program node.
    return static_cast<vyk::GpuProgram*>(node->get_VYK_node());
}

vyk::Texture* engine_texture(SceneNode* node)
{
    // Unchecked as well, so it may be called only for a texture node.
    return static_cast<vyk::Texture*>(node->get_VYK_node());
}

// How often the window's store lists the node.
size_t times_filed(Window3D* window, SceneNode* node)
{
    // Each match adds 1: 0 means the window did not take the node, 1 that it was filed once, and 2
    // would reveal a second filing.
    size_t times = 0;
    for (SceneNode* listed : window->get_scene_data()->get_nodes(
             static_cast<qoz::SCENE_NODE_TYPE>(node->get_type())))
        times += listed == node;
    return times;
}

// ---- Fixture ----

class SceneCompilerGLTest : public ::testing::Test {
protected:
    // Video must be up before a test can create a GL view. A failed assertion here ends the
    // set-up, and gtest then skips the test's body.
    void SetUp() override
    {
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        vyk::LogMgr::get()->start(nullptr, true);
        // Only errors may pass, since the tests compare the collected lines with exact lists and
        // an informational line would break them.
        vyk::LogMgr::get()->get_default_log()->set_trace_level_threshold(vyk::LOG_LEVEL_ERROR);
        // The callback holds a pointer to this fixture's list, so it has to be removed before the
        // fixture goes away.
        qoz::Utils::trace_install_callback(&collect, &errors);
        // As the engine kernel's start does: the stb codec decodes the textures.
        vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
        core.create_scene3d();
        // Makes the temporary folder the base of relative names: "vs.glsl" in a node is read from
        // there. The fixture does not write scene.xml; its path only gives the directory.
        ASSERT_TRUE(core.init_script_directory(folder.path("scene.xml").c_str()));
    }

    void TearDown() override
    {
        // Removed first, so that nothing logged during the clean-up reaches the list any more.
        qoz::Utils::trace_uninstall_callback();
        core.log_messages_file_free();
        // Windows first: their clean-up still reads the scene's nodes.
        core.kill_all_window3d();
        core.kill_scene3d();
        // The views go last because the windows were created on them.
        for (platform::GLView* view : views)
            platform::gl_view_destroy(view);
    }

    static void collect(const char* text, void* user_data)
    {
        // The text is copied into a string, so the list does not depend on how long the caller's
        // buffer lives.
        static_cast<Lines*>(user_data)->push_back(text);
    }

    // A window of the core rendered by the test thread, its context current, bound to a new
    // window node of the scene as the host binds its windows.
    Window3D* create_window(int layer)
    {
        platform::GLView* view =
            platform::gl_view_create("compiler", 0, 0, VIEW_SIZE, VIEW_SIZE, false);
        EXPECT_NE(view, nullptr) << platform::last_error();
        // Stored before the window is made, so that TearDown destroys the view even if the
        // window's creation fails.
        views.push_back(view);
        Window3D* window = core.create_window3d_v2(nullptr, vyk::Thread(), nullptr, view, false,
                                                   VIEW_SIZE, VIEW_SIZE, 32, 24, "Off", nullptr,
                                                   3, 2, true, false, false, false, 0, nullptr);
        EXPECT_NE(window, nullptr);
        // EXPECT_NE lets the function go on, so null has to be caught before the window is used.
        // The tests then stop at their own ASSERT_NE.
        if (!window)
            return nullptr;
        qoz::SceneNodeWindow* node = core._scene_graph_create_default_node_window(nullptr);
        // Compilation matches this layer with that of each node: a window on layer 2 takes the
        // nodes on layer 2. Layer 0 nodes go to the first window whatever its own layer.
        node->set_layer_id(layer);
        window->attach_node(*node);
        return window;
    }

    SceneNodeGpuProgram* program_node(const char* name, int layer = 0)
    {
        // The core creates the node in its scene, so the tests keep a plain pointer and never
        // delete it. Nodes are compiled in the order they are created, which the
        // stop-at-first-error tests rely on.
        SceneNodeGpuProgram* node = core._scene_graph_create_default_node_gpu_program(nullptr);
        node->set_name(name);
        node->set_layer_id(layer);
        return node;
    }

    SceneNodeGpuProgram* inline_program(const char* name, const char* colour, int layer = 0)
    {
        // The colour is the four components as GLSL text, for example "1.0, 0.0, 0.0, 1.0" for
        // red.
        SceneNodeGpuProgram* node = program_node(name, layer);
        node->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
        node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = solid_pixel_shader(colour);
        return node;
    }

    SceneNodeTexture* texture_node(const char* name, const std::string& path, int layer = 0)
    {
        SceneNodeTexture* node = core._scene_graph_create_default_node_texture(nullptr);
        node->set_name(name);
        node->set_layer_id(layer);
        // Taken as a full path unless the test clears absolute_path; then it is relative to the
        // script directory.
        node->filename = path;
        // The scene file's pixel_format="3".
        node->pixel_format = static_cast<vyk::PIXEL_FORMAT>(3);
        return node;
    }

    void write_png(const std::string& name)
    {
        std::vector<unsigned char> png = png_of_texels();
        // The string is built from a range and not from a C string, because PNG data contains zero
        // bytes that would cut it short.
        TempFolder::write(folder.path(name), std::string(png.begin(), png.end()));
    }

    Lines gpu_messages()
    {
        // Copies the core's list in its order, so a test can compare number, order and text of the
        // messages in one step.
        Lines messages;
        for (size_t i = 0; i < core.log_message_gpu_program_get_num(); ++i)
            messages.push_back(core.log_message_gpu_program_get(i));
        return messages;
    }

    // Declared before the core and therefore destroyed after it, so the folder is still there for
    // as long as the core lives.
    TempFolder folder;
    Core3D core;
    std::vector<platform::GLView*> views;
    Lines errors;
};

// ---- GPU programs ----

// The script step has its own slice: the driver's answer is not what these tests look at.
TEST_F(SceneCompilerGLTest, StageProgramsFromInlineTextsAndStageFilesDrawTheirColour)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    TempFolder::write(folder.path("vs.glsl"), QUAD_VERTEX_SHADER);
    TempFolder::write(folder.path("ps.glsl"), solid_pixel_shader("0.0, 0.0, 1.0, 1.0"));

    // Red, blue and green are given to the three ways a stage gets its text, so a program drawn
    // with another node's text shows at once.
    SceneNodeGpuProgram* inline_node = inline_program("inline", "1.0, 0.0, 0.0, 1.0");
    SceneNodeGpuProgram* file_node = program_node("from_files");
    file_node->stages[qoz::GPU_SHADER_TYPE_VERTEX].filename = "vs.glsl";
    file_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].filename = "ps.glsl";
    // The inline text gives way to the file's.
    file_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = BROKEN_PIXEL_SHADER;
    // Also turns on the node's update-from-file state, which is checked further down against a
    // node without it.
    file_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].update_from_file = true;
    // A missing file: the inline text is compiled instead.
    SceneNodeGpuProgram* fallback_node = inline_program("fallback", "0.0, 1.0, 0.0, 1.0");
    fallback_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].filename = "missing_ps.glsl";
    // An empty file leaves its stage without text, the inline text included.
    TempFolder::write(folder.path("empty.glsl"), "");
    SceneNodeGpuProgram* empty_node = inline_program("empty_file", "1.0, 1.0, 1.0, 1.0");
    // This text must not be used: if the empty file fell back to it, the compilation would fail
    // and the program would not be valid.
    empty_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = BROKEN_PIXEL_SHADER;
    empty_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].filename = "empty.glsl";

    // Runs the whole driver for the window, where most of the other tests call the program or
    // texture step directly.
    core.compile_scene_graph_window(nullptr, window);

    struct Case {
        SceneNodeGpuProgram* node;
        Pixel colour;
    };
    for (const Case& c : {Case{inline_node, RED}, Case{file_node, BLUE},
                          Case{fallback_node, GREEN}}) {
        SCOPED_TRACE(c.node->get_name());
        EXPECT_TRUE(c.node->is_compiled());
        EXPECT_EQ(c.node->get_owner_win3d_id(), window->getid());
        // The driver must have given the node to this window and listed it there once.
        EXPECT_EQ(times_filed(window, c.node), 1u);
        // Stops here if the program is unusable, since drawing with it would say nothing about its
        // colour.
        ASSERT_TRUE(engine_program(c.node)->is_valid());
        EXPECT_STREQ(engine_program(c.node)->get_name(), c.node->get_name());
        EXPECT_EQ(draw_with(window, engine_program(c.node)), c.colour);
        // What live coding compares a watched file with.
        for (int stage : {qoz::GPU_SHADER_TYPE_VERTEX, qoz::GPU_SHADER_TYPE_PIXEL}) {
            const std::string& text = c.node->stages[stage].source_code;
            // The checksum covers the characters alone, without a closing zero, and belongs to the
            // text in use: for the fallback stage that is the inline text, not the missing file.
            EXPECT_EQ(c.node->stages[stage].checksum,
                      qoz::Utils::get_buffer_checksum_v2(
                          reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<uint32_t>(text.size())));
        }
    }
    // The file's text has replaced the broken inline one in the node, so the node shows what was
    // compiled.
    EXPECT_EQ(file_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code,
              solid_pixel_shader("0.0, 0.0, 1.0, 1.0"));
    // A program with only a vertex stage still counts as valid, so an empty stage file is no
    // error.
    EXPECT_TRUE(empty_node->is_compiled());
    EXPECT_TRUE(engine_program(empty_node)->is_valid());
    EXPECT_EQ(empty_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code, "");
    EXPECT_EQ(empty_node->stages[qoz::GPU_SHADER_TYPE_PIXEL].checksum, 0u);
    // The engine reports a stage without text as null, while the node holds an empty string.
    EXPECT_EQ(engine_program(empty_node)->get_shader_source_code(vyk::GPU_SHADER_TYPE_PIXEL),
              nullptr);
    EXPECT_TRUE(file_node->get_program_frame_update_from_file_state());
    EXPECT_FALSE(inline_node->get_program_frame_update_from_file_state());
    // Only the missing file is listed, with its full path. The empty file adds no message, and the
    // fallback does not suppress the one about the file it replaces.
    EXPECT_EQ(gpu_messages(),
              Lines{"GPU program fallback - Pixel shader error - unable to open " +
                    folder.path("missing_ps.glsl")});
}

TEST_F(SceneCompilerGLTest, AWholeProgramFileIsCompiledAloneAndLendsTheNodeItsStageTexts)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    TempFolder::write(folder.path("program.glsl"),
                      whole_program(solid_pixel_shader("0.0, 1.0, 0.0, 1.0")));
    SceneNodeGpuProgram* node = program_node("whole");
    node->filename = "program.glsl";
    // Neither opened nor compiled: the whole-program file decides.
    node->stages[qoz::GPU_SHADER_TYPE_PIXEL].filename = "missing_ps.glsl";
    // Would fail to compile if it were added to the program, so a valid program proves that the
    // stage was left out.
    node->stages[qoz::GPU_SHADER_TYPE_GEOMETRY].source_code = "not a shader";

    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));

    ASSERT_TRUE(engine_program(node)->is_valid());
    EXPECT_EQ(draw_with(window, engine_program(node)), GREEN);
    // The node gets back the text the engine cut out of the file, although its own vertex stage
    // was empty before.
    EXPECT_EQ(node->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code,
              engine_program(node)->get_shader_source_code(vyk::GPU_SHADER_TYPE_VERTEX));
    EXPECT_NE(node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code.find("vec4(0.0, 1.0"),
              std::string::npos);
    // The file has no geometry section, so the node's text for that stage stays as it was.
    EXPECT_EQ(node->stages[qoz::GPU_SHADER_TYPE_GEOMETRY].source_code, "not a shader");
    // The stage checksum is not filled on this path, even though the stage's text now comes from
    // the file.
    EXPECT_EQ(node->stages[qoz::GPU_SHADER_TYPE_PIXEL].checksum, 0u);
    // An empty list also shows that missing_ps.glsl was never opened, as that would have left an
    // "unable to open" message.
    EXPECT_EQ(gpu_messages(), Lines{});
}

TEST_F(SceneCompilerGLTest, AMissingWholeProgramFileFailsWithoutStageMessages)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    SceneNodeGpuProgram* node = program_node("absent");
    node->filename = "absent.glsl";

    // The stop flag is left as a new core has it, and with it a failed program makes the step
    // answer false.
    EXPECT_FALSE(core.compile_gpu_program_nodes(nullptr, window));

    // Compiled means that the attempt was made, not that it worked; whether the program can be
    // used is asked of the engine program.
    EXPECT_TRUE(node->is_compiled());
    EXPECT_FALSE(engine_program(node)->is_valid());
    EXPECT_EQ(gpu_messages(), Lines{});
}

// The first program fails, the second is fine, and a texture waits behind both.
class FailingProgramAtLoad : public SceneCompilerGLTest,
                             public ::testing::WithParamInterface<bool> {};

TEST_P(FailingProgramAtLoad, ListsItsErrorsAndStopsOnlyItsOwnStepUnderTheStopFlag)
{
    // With the flag set, the step answers false, leaves the second program alone and does not file
    // the first. Cleared, it answers true, and both programs are compiled and filed.
    const bool stop_at_first_error = GetParam();
    core.set_state_quit_demo_at_first_error(stop_at_first_error);
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    TempFolder::write(folder.path("broken.glsl"), whole_program(BROKEN_PIXEL_SHADER));
    SceneNodeGpuProgram* broken = program_node("broken");
    broken->filename = "broken.glsl";
    SceneNodeGpuProgram* good = inline_program("good", "1.0, 0.0, 0.0, 1.0");
    write_png("texels.png");
    // The texture step runs in its own call, so the programs' failure must not hold it back in
    // either run.
    SceneNodeTexture* texture = texture_node("texels", folder.path("texels.png"));
    const std::string log_file = folder.path("messages.txt");
    ASSERT_TRUE(core.log_messages_file_init(log_file.c_str(), true));

    EXPECT_EQ(core.compile_gpu_program_nodes(nullptr, window), !stop_at_first_error);
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));

    EXPECT_TRUE(broken->is_compiled());
    EXPECT_FALSE(engine_program(broken)->is_valid());
    EXPECT_EQ(good->is_compiled(), !stop_at_first_error);
    // The stop comes before the failed node is given to the window: it then keeps owner 0 and is
    // listed nowhere, though it is already marked as compiled.
    EXPECT_EQ(times_filed(window, broken), stop_at_first_error ? 0u : 1u);
    EXPECT_EQ(broken->get_owner_win3d_id(), stop_at_first_error ? 0 : window->getid());
    EXPECT_TRUE(texture->is_compiled());

    // The wording of a compile error depends on the driver, so the expected lines are built from
    // the log the program itself keeps.
    const char* pixel_log =
        engine_program(broken)->get_data_ptr()->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
    ASSERT_NE(pixel_log, nullptr);
    // A whole-program failure leaves two entries in this list, the stage error and then the
    // program's info log. The file's path appears in neither.
    const Lines expected = {
        std::string("GPU program broken - Pixel shader error: ") + pixel_log,
        std::string("GPU program broken info log: \nPixel shader info log: ") + pixel_log};
    EXPECT_EQ(gpu_messages(), expected);
    // The main log has the error once, with the file it came from.
    EXPECT_EQ(errors, Lines{"GPU program broken - Pixel shader error: " +
                            folder.path("broken.glsl") + ": " + pixel_log});

    // The log-messages file shows them under their title.
    ASSERT_TRUE(core.log_messages_file_close());
    // The messages are written in a separate open, write and close, and the last close comes
    // before the stream below reads the file.
    ASSERT_TRUE(core.log_messages_file_open());
    ASSERT_TRUE(core.log_messages_file_write());
    ASSERT_TRUE(core.log_messages_file_close());
    std::ifstream file(log_file);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t title = text.find(">>> GPU Programs");
    ASSERT_NE(title, std::string::npos) << text;
    // Each search starts where the previous one matched, so the test checks the order too: title,
    // stage error, info log.
    const size_t error = text.find("GPU program broken - Pixel shader error: ", title);
    EXPECT_NE(error, std::string::npos) << text;
    EXPECT_NE(text.find("GPU program broken info log: ", error), std::string::npos) << text;

    // A later compilation takes what the stop left behind and never retries the failure.
    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));
    // With the flag set, this second call is the one that compiles the program; with it cleared,
    // the program was ready before.
    EXPECT_TRUE(good->is_compiled());
    EXPECT_EQ(draw_with(window, engine_program(good)), RED);
    // Still two messages: a retry of the broken program would have added its errors again.
    EXPECT_EQ(gpu_messages().size(), expected.size());
}

// Runs the test with false and with true.
INSTANTIATE_TEST_SUITE_P(StopFlag, FailingProgramAtLoad, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // The suffix becomes part of the test's name, where gtest accepts no
                             // spaces or punctuation.
                             return info.param ? "Set" : "Cleared";
                         });

// Each compile error reaches the main log once: a stage read from a file names it there, an
// inline stage names only its program. The messages list keeps the whole compiler log.
TEST_F(SceneCompilerGLTest, AStageFileThatDoesNotCompileIsNamedInItsOneError)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    // With the flag set, the pass would end at the first broken program and the second one would
    // never be reported.
    core.set_state_quit_demo_at_first_error(false);
    TempFolder::write(folder.path("broken_ps.glsl"), BROKEN_PIXEL_SHADER);
    SceneNodeGpuProgram* filed = program_node("filed");
    // Both programs have a working vertex stage, so the pixel stage is the only source of errors.
    filed->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
    filed->stages[qoz::GPU_SHADER_TYPE_PIXEL].filename = "broken_ps.glsl";
    SceneNodeGpuProgram* inlined = program_node("inlined");
    inlined->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
    inlined->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = BROKEN_PIXEL_SHADER;

    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));

    // One log serves both expectations, because the two programs compile the same pixel text on
    // the same driver.
    const std::string log =
        engine_program(filed)->get_data_ptr()->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
    // The lines follow the order in which the nodes were created. They differ only in the
    // program's name and in the file path, which the inline stage does not have.
    EXPECT_EQ(errors, (Lines{"GPU program filed - Pixel shader error: " +
                                 folder.path("broken_ps.glsl") + ": " + log,
                             "GPU program inlined - Pixel shader error: " + log}));
    // One entry per program here, unlike a whole-program file, whose stage error is listed
    // separately before the info log.
    EXPECT_EQ(gpu_messages(),
              (Lines{"GPU program filed info log: \nPixel shader info log: " + log,
                     "GPU program inlined info log: \nPixel shader info log: " + log}));
}

TEST_F(SceneCompilerGLTest, ALogHoldingPercentSignsIsListedVerbatim)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    core.set_state_quit_demo_at_first_error(false);
    // The name holds a conversion as well, so both the name and the compiler's log would be
    // altered if either were used as a format string.
    SceneNodeGpuProgram* node = program_node("percent%s");
    node->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
    // The percent signs stand where GLSL expects a value, so the stage cannot compile and the
    // compiler has a reason to quote them.
    node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code =
        "#version 330\nout vec4 colour;\nvoid main() { colour = %s%d%n; }\n";

    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, window));

    const char* pixel_log =
        engine_program(node)->get_data_ptr()->get_shader_info_log(vyk::GPU_SHADER_TYPE_PIXEL);
    ASSERT_NE(pixel_log, nullptr);
    // A precondition of the test: if the driver's log quoted no percent sign, the comparisons
    // below would prove nothing about the log.
    ASSERT_NE(std::string(pixel_log).find('%'), std::string::npos) << pixel_log;
    EXPECT_EQ(gpu_messages(),
              Lines{std::string("GPU program percent%s info log: \nPixel shader info log: ") +
                    pixel_log});
    EXPECT_EQ(errors, Lines{std::string("GPU program percent%s - Pixel shader error: ") +
                            pixel_log});
}

// Stages that each compile but do not link together fail the program's compilation, as a
// stage that does not compile would: the start then fails instead of leaving the program
// undrawn. The linker's log reaches the main log once, named after the program, and the
// messages list for the scene-initialisation log. A program without stages links nothing.
struct UnlinkedForm {
    // Becomes the suffix of the test's name, so letters and digits only.
    const char* name;
    // Chooses between one file with both sections and two inline stages. Both forms must end in
    // the same messages.
    bool whole_program_file;
};

class UnlinkedProgramAtLoad : public SceneCompilerGLTest,
                              public ::testing::WithParamInterface<UnlinkedForm> {};

TEST_P(UnlinkedProgramAtLoad, FailsTheCompilationWithTheLinkersLogOnce)
{
    const UnlinkedForm form = GetParam();
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    // Created before the failing program, so it is handled first; that it gets compiled and filed
    // shows that a program without stages does not trigger the stop.
    SceneNodeGpuProgram* stageless = program_node("stageless");
    SceneNodeGpuProgram* node = program_node("unlinked");
    if (form.whole_program_file) {
        TempFolder::write(folder.path("unlinked.glsl"), whole_program(UNLINKED_PIXEL_SHADER));
        node->filename = "unlinked.glsl";
    } else {
        node->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
        node->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = UNLINKED_PIXEL_SHADER;
    }
    // Created last and correct in itself: only the stop can keep it from being compiled.
    SceneNodeGpuProgram* after = inline_program("after", "1.0, 0.0, 0.0, 1.0");

    // Both stages compile, so the false answer comes from the link alone. The stop flag is not
    // touched and is in force.
    EXPECT_FALSE(core.compile_gpu_program_nodes(nullptr, window));

    EXPECT_TRUE(stageless->is_compiled());
    EXPECT_EQ(times_filed(window, stageless), 1u);
    // As with a stage that does not compile, the attempt counts as made although the program is
    // not filed.
    EXPECT_TRUE(node->is_compiled());
    EXPECT_EQ(times_filed(window, node), 0u) << "the stop at the first error";
    EXPECT_FALSE(after->is_compiled());
    const char* link_log = engine_program(node)->get_data_ptr()->get_info_log();
    ASSERT_NE(link_log, nullptr);
    // The linker must name the symbol that the stages do not agree on, which shows that this is
    // the link error meant by the test and not some other log.
    EXPECT_NE(std::string(link_log).find("undefined_tint"), std::string::npos) << link_log;
    // The main log gets the renderer's wording and the messages list the compiler's, both around
    // the same linker text. One line in each means that the error is not reported twice.
    EXPECT_EQ(errors, Lines{std::string("OpenGL renderer - GPU program (unlinked) linking info "
                                        "log - ") +
                            link_log});
    EXPECT_EQ(gpu_messages(),
              Lines{std::string("GPU program unlinked - the stages do not link: ") + link_log});
}

INSTANTIATE_TEST_SUITE_P(Forms, UnlinkedProgramAtLoad,
                         ::testing::Values(UnlinkedForm{"StageTexts", false},
                                           UnlinkedForm{"WholeProgramFile", true}),
                         [](const ::testing::TestParamInfo<UnlinkedForm>& info) {
                             // Gives the runs the names StageTexts and WholeProgramFile.
                             return info.param.name;
                         });

// ---- Textures ----

TEST_F(SceneCompilerGLTest, ARgbaPngTextureReadsBackAsItsPixels)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    write_png("texels.png");
    // The same image reaches the GPU by full path, by relative name and from memory, and must read
    // back the same each time.
    SceneNodeTexture* absolute = texture_node("absolute", folder.path("texels.png"));
    SceneNodeTexture* relative = texture_node("relative", "texels.png");
    relative->absolute_path = false;
    // Bytes held in the node win over its file name.
    SceneNodeTexture* in_memory = texture_node("in_memory", "no_such_file.png");
    const std::vector<unsigned char> png = png_of_texels();
    // The array stays with the node; the test does not delete it.
    in_memory->file_data = new unsigned char[png.size()];
    std::copy(png.begin(), png.end(), in_memory->file_data);
    in_memory->file_data_size = png.size();
    // The default format, 1, decodes to RGB: the alpha channel is gone.
    SceneNodeTexture* rgb = texture_node("rgb", folder.path("texels.png"));
    rgb->pixel_format = static_cast<vyk::PIXEL_FORMAT>(1);

    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));

    for (SceneNodeTexture* node : {absolute, relative, in_memory}) {
        SCOPED_TRACE(node->get_name());
        EXPECT_TRUE(node->is_compiled());
        EXPECT_EQ(node->get_owner_win3d_id(), window->getid());
        EXPECT_EQ(times_filed(window, node), 1u);
        // The size is checked before the readback because the buffer holds exactly 4 texels, and a
        // larger image would be written past its end.
        ASSERT_EQ(engine_texture(node)->get_width(), 2u);
        EXPECT_EQ(gpu_texels(engine_texture(node), 4),
                  std::vector<unsigned char>(TEXELS, TEXELS + 16));
    }
    // The expected RGB result is the same image with full alpha. The alpha bytes sit at 3, 7, 11
    // and 15, so 255, 128, 64 and 0 all become 255.
    std::vector<unsigned char> opaque(TEXELS, TEXELS + 16);
    for (size_t alpha = 3; alpha < opaque.size(); alpha += 4)
        opaque[alpha] = 255;
    EXPECT_EQ(gpu_texels(engine_texture(rgb), 4), opaque);
    // Not even the invented file name of the in-memory node leaves an error, so that file was
    // never tried.
    EXPECT_EQ(errors, Lines{});
}

// The renderer tells why it refused the image, the compiler which texture and file it was.
TEST_F(SceneCompilerGLTest, AnImageTheGpuRefusesNamesItsTextureAndFile)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    core.set_state_quit_demo_at_first_error(false);
    // Wider than any texture of the GL: it decodes, and the upload fails.
    const unsigned width = 32768;
    // A binary PPM: the header gives width, height and highest value, then come 3 bytes per pixel,
    // here 32768 * 3 = 98304. The format is uncompressed, so the test can write it by hand.
    TempFolder::write(folder.path("wide.ppm"), "P6 " + std::to_string(width) + " 1 255\n" +
                                                   std::string(width * 3, '\x40'));
    SceneNodeTexture* wide = texture_node("wide", folder.path("wide.ppm"));

    // With the stop flag cleared, a failed texture does not make the step answer false; the
    // failure shows only in the log.
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));

    // A refused upload leaves the node marked as compiled, unlike a file that cannot be loaded.
    EXPECT_TRUE(wide->is_compiled());
    ASSERT_EQ(errors.size(), 2u) << testing::PrintToString(errors);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves open the reason in the brackets.
    EXPECT_EQ(errors[0].rfind("OpenGL renderer - 2D texture loading failed (", 0), 0u)
        << errors[0];
    EXPECT_EQ(errors[1], "Texture wide error: the GPU did not take the image of " +
                             folder.path("wide.ppm") + " (32768x1).");
}

TEST_F(SceneCompilerGLTest, AMissingTextureIsReportedAndTriedAgainByTheNextCompilation)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    // Cleared so that the pass goes on to the second texture after the first one fails.
    core.set_state_quit_demo_at_first_error(false);
    // The %d in the name must come out unchanged in the error line.
    SceneNodeTexture* late = texture_node("late%d", folder.path("late.png"));
    SceneNodeTexture* present = texture_node("present", folder.path("texels.png"));
    write_png("texels.png");

    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));
    // The image codec tells which file could not be opened and why, and the compiler adds which
    // texture was meant.
    EXPECT_EQ(errors, (Lines{"[stb] " + folder.path("late.png") +
                                 ": cannot open the file (No such file or directory)",
                             "Texture late%d error: loading failed."}));
    // Unlike a broken GPU program, a texture that could not be loaded stays uncompiled, and that
    // is what lets the next pass try it again.
    EXPECT_FALSE(late->is_compiled());
    EXPECT_TRUE(present->is_compiled());

    write_png("late.png");
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));
    EXPECT_TRUE(late->is_compiled());
    EXPECT_EQ(gpu_texels(engine_texture(late), 4), std::vector<unsigned char>(TEXELS, TEXELS + 16));
    // The count covers both passes: the two lines from the first and none from the second.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SceneCompilerGLTest, AFailingTextureStopsTheTextureStepOnlyUnderTheStopFlag)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    // Created before the good texture, so the failure comes first and the stop can be seen on the
    // one behind it.
    SceneNodeTexture* missing = texture_node("missing", folder.path("missing.png"));
    write_png("texels.png");
    SceneNodeTexture* after = texture_node("after", folder.path("texels.png"));

    // A new core has the stop flag set, so the first failure ends the step.
    EXPECT_FALSE(core.compile_texture_nodes(nullptr, window));
    EXPECT_FALSE(after->is_compiled());
    EXPECT_EQ(times_filed(window, missing), 0u);

    // The same scene again without the stop: the missing texture fails once more, but the one
    // behind it now gets its turn.
    core.set_state_quit_demo_at_first_error(false);
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, window));
    EXPECT_TRUE(after->is_compiled());
    EXPECT_FALSE(missing->is_compiled());
    // Without the stop, the window takes the failed node as its own even though it is not
    // compiled; under the stop it was not even filed.
    EXPECT_EQ(missing->get_owner_win3d_id(), window->getid());
}

// ---- Layers and repeated compilations ----

TEST_F(SceneCompilerGLTest, EachWindowTakesItsOwnLayerAndOnlyTheFirstWindowTakesLayerZero)
{
    // The order of creation matters: the first window is the one that later takes layer 0, and the
    // second one's context is the current one afterwards.
    Window3D* first = create_window(1);
    Window3D* second = create_window(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    write_png("texels.png");
    SceneNodeGpuProgram* shared = inline_program("layer0", "1.0, 0.0, 0.0, 1.0", 0);
    SceneNodeGpuProgram* own1 = inline_program("layer1", "0.0, 1.0, 0.0, 1.0", 1);
    SceneNodeGpuProgram* own2 = inline_program("layer2", "0.0, 0.0, 1.0, 1.0", 2);
    // No window has layer 3, so this program must stay uncompiled to the end.
    SceneNodeGpuProgram* other = inline_program("layer3", "1.0, 1.0, 1.0, 1.0", 3);
    SceneNodeTexture* shared_texture = texture_node("texture0", folder.path("texels.png"), 0);
    SceneNodeTexture* texture2 = texture_node("texture2", folder.path("texels.png"), 2);

    // The second window's context is current: it compiles its own layer and leaves layer 0
    // to the first window's thread.
    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, second));
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, second));
    EXPECT_TRUE(own2->is_compiled());
    EXPECT_TRUE(texture2->is_compiled());
    EXPECT_EQ(own2->get_owner_win3d_id(), second->getid());
    EXPECT_EQ(times_filed(second, own2), 1u);
    EXPECT_EQ(draw_with(second, engine_program(own2)), BLUE);
    // The casts give the list one common type, since programs and textures are mixed in it.
    for (SceneNode* node : {static_cast<SceneNode*>(shared), static_cast<SceneNode*>(own1),
                            static_cast<SceneNode*>(shared_texture)}) {
        SCOPED_TRACE(node->get_name());
        EXPECT_FALSE(node->is_compiled());
        EXPECT_EQ(times_filed(second, node), 0u);
    }
    // Being passed over changes nothing in the node: it keeps layer 0 until the first window takes
    // it.
    EXPECT_EQ(shared->get_layer_id(), 0);

    // GL objects are created in the current context, so the first window's context has to be made
    // current before anything is compiled for it.
    ASSERT_TRUE(first->apply_ctx(true));
    EXPECT_TRUE(core.compile_gpu_program_nodes(nullptr, first));
    EXPECT_TRUE(core.compile_texture_nodes(nullptr, first));
    for (SceneNode* node : {static_cast<SceneNode*>(shared), static_cast<SceneNode*>(own1),
                            static_cast<SceneNode*>(shared_texture)}) {
        SCOPED_TRACE(node->get_name());
        EXPECT_TRUE(node->is_compiled());
        EXPECT_EQ(node->get_owner_win3d_id(), first->getid());
        EXPECT_EQ(times_filed(first, node), 1u);
    }
    // Taking a layer 0 node moves it to the window's own layer, from 0 to 1, in the node and in
    // its engine object alike.
    EXPECT_EQ(shared->get_layer_id(), 1);
    EXPECT_EQ(engine_program(shared)->get_layer(), 1);
    EXPECT_EQ(shared_texture->get_layer_id(), 1);
    EXPECT_EQ(draw_with(first, engine_program(shared)), RED);
    EXPECT_EQ(draw_with(first, engine_program(own1)), GREEN);
    EXPECT_FALSE(other->is_compiled());
    // The second window's program is already compiled and on another layer, so the first window
    // must not list it as well.
    EXPECT_EQ(times_filed(first, own2), 0u);
}

TEST_F(SceneCompilerGLTest, ASecondCompilationOfTheWindowCompilesNothing)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    write_png("texels.png");
    SceneNodeGpuProgram* program = inline_program("once", "1.0, 0.0, 0.0, 1.0");
    SceneNodeTexture* texture = texture_node("once_texture", folder.path("texels.png"));
    // The first pass uses good sources. Both nodes have to be compiled before the sources are
    // spoilt, or the second pass would prove nothing.
    core.compile_scene_graph_window(nullptr, window);
    ASSERT_TRUE(program->is_compiled());
    ASSERT_TRUE(texture->is_compiled());

    // Were either compiled again, the broken text or the missing file would show.
    program->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = BROKEN_PIXEL_SHADER;
    texture->filename = folder.path("gone.png");
    core.compile_scene_graph_window(nullptr, window);

    EXPECT_TRUE(engine_program(program)->is_valid());
    // Still red, so the engine program from the first pass is in use although the node's text has
    // changed.
    EXPECT_EQ(draw_with(window, engine_program(program)), RED);
    // Repeating the pass must not list the nodes a second time in the window's store.
    EXPECT_EQ(times_filed(window, program), 1u);
    EXPECT_EQ(times_filed(window, texture), 1u);
    EXPECT_EQ(gpu_messages(), Lines{});
    EXPECT_EQ(errors, Lines{});
}

// ---- The driver's context check ----

TEST_F(SceneCompilerGLTest, WithoutACurrentContextTheDriverCompilesNothing)
{
    struct Case {
        const char* scene_file;
        std::string expected_start;
    };
    // An empty scene file name gives the message without a prefix and with number 00002. A set
    // name is put in brackets in front, with 00001, and its %s has to survive unchanged.
    const Case cases[] = {
        {"", "Scene compiler 00002"},
        {"demos/100%s/scene.xml", "[demos/100%s/scene.xml] - Scene compiler 00001"},
    };
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    window->set_name("window%d");
    SceneNodeGpuProgram* program = inline_program("waiting", "1.0, 0.0, 0.0, 1.0");
    write_png("texels.png");
    SceneNodeTexture* texture = texture_node("waiting_texture", folder.path("texels.png"));
    // Releases the window's context, so that none is current on this thread when the driver
    // checks.
    ASSERT_TRUE(window->apply_ctx(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene_file);
        // Each case expects exactly one line, so the previous case's message has to go first.
        errors.clear();
        core._set_scenegraph_filename(c.scene_file);
        EXPECT_FALSE(core.compile_scene_graph_window(nullptr, window));
        EXPECT_EQ(errors, Lines{c.expected_start +
                                " - a valid rendering context must be active. Compilation "
                                "aborted for window window%d"});
        // The check comes before any step runs, so the nodes are still uncompiled and open to a
        // later compilation.
        EXPECT_FALSE(program->is_compiled());
        EXPECT_FALSE(texture->is_compiled());
    }
    // Without a window the driver answers false instead of using the pointer.
    EXPECT_FALSE(core.compile_scene_graph_window(nullptr, nullptr));
}

// The script step answers for itself; the GPU-program and texture steps have run all the same.
TEST_F(SceneCompilerGLTest, AFailingProgramDoesNotKeepTheWindowsTexturesFromCompiling)
{
    Window3D* window = create_window(1);
    ASSERT_NE(window, nullptr);
    // Both nodes wait for the same window, and the stop flag is in force, so the program step ends
    // at this failure.
    SceneNodeGpuProgram* broken = program_node("broken");
    broken->stages[qoz::GPU_SHADER_TYPE_VERTEX].source_code = QUAD_VERTEX_SHADER;
    broken->stages[qoz::GPU_SHADER_TYPE_PIXEL].source_code = BROKEN_PIXEL_SHADER;
    write_png("texels.png");
    SceneNodeTexture* texture = texture_node("texture", folder.path("texels.png"));

    // The false answer alone does not tell which step failed; the checks below show that the
    // program was tried and the texture still reached the GPU.
    EXPECT_FALSE(core.compile_scene_graph_window(nullptr, window));

    EXPECT_TRUE(broken->is_compiled());
    EXPECT_TRUE(texture->is_compiled());
    // Reading the texels back shows that the image was really uploaded, which the compiled mark
    // alone does not prove.
    EXPECT_EQ(gpu_texels(engine_texture(texture), 4),
              std::vector<unsigned char>(TEXELS, TEXELS + 16));
}

}  // namespace

}  // namespace scene_compiler_gl_test
