// A scene driven through the application-engine facade alone, in the order the host program
// uses it, on the real headless context with the test thread as the window's render thread:
// load, window, compile, INIT, frames, a resize, live coding of a watched pixel shader and of
// watched scripts whose files go missing or start empty, and the window's end. Pixels are read
// back after frames that do not swap.
#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/gpu/gpu_program.h"
#include "core/gpu/texture.h"
#include "core/gpu/texture_data.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "host/scene/window_3d.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/core/app_engine_gl_fixture.h"
#include "tests/host/gl_quad.h"

namespace app_engine_end_to_end_gl_test {

namespace {

using hosttest::BLUE;
using hosttest::BROKEN_PIXEL_SHADER;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::QUAD_VERTEX_SHADER;
using hosttest::RED;
using hosttest::solid_pixel_shader;

const int SIZE = 32;

const char* const SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="End to end" width="32" height="32"
          gl_version_major="3" gl_version_minor="2" gl_core_profile="1" />
  <gpu_program name="colour_prog" filename_vs="colour.vs" filename_ps="colour.ps"
               livecoding_from_file_ps="1" />
  <texture name="checker" filename="checker.png" absolute_path="0" pixel_format="3" />
  <script name="init_script" run_mode="INIT"><raw_data><![CDATA[
print("INIT ran")
  ]]></raw_data></script>
  <script name="frame_script" run_mode="FRAME"><raw_data><![CDATA[
gl.ClearColor(0, 1, 0, 1)
gl.Clear(gl.COLOR_BUFFER_BIT)
print("FRAME ran")
  ]]></raw_data></script>
  <script name="size_script" run_mode="SIZE"><raw_data><![CDATA[
print("SIZE ran")
  ]]></raw_data></script>
  <script name="terminate_script" run_mode="TERMINATE"><raw_data><![CDATA[
print("TERMINATE ran")
  ]]></raw_data></script>
</zorvane>
)";

// A FRAME script in the scene's folder, read again at every frame (a frame is 0.05 s).
const char* const WATCHED_SCRIPT_SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Watched script" width="32" height="32"
          gl_version_major="3" gl_version_minor="2" gl_core_profile="1" />
  <script name="frame_script" run_mode="FRAME" filename="frame.lua" livecoding="1"
          livecoding_from_file_update_delay="0.04" />
</zorvane>
)";

// A script text that fills the view with one colour: "r, g, b".
std::string clear_to(const char* rgb)
{
    return std::string("gl.ClearColor(") + rgb + ", 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n";
}

// The program's working folder for one scope.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::string& path)
    {
        char previous[4096] = {};
        EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
        previous_ = previous;
        EXPECT_EQ(chdir(path.c_str()), 0) << path;
    }
    ~WorkingFolder() { EXPECT_EQ(chdir(previous_.c_str()), 0) << previous_; }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::string previous_;
};

// A 2 by 2 RGBA image whose four texels differ in every channel.
const unsigned char TEXELS[16] = {255, 0,   0,   255, 0,   255, 0,  128,
                                  0,   0,   255, 64,  255, 255, 255, 0};

std::string png_of_texels()
{
    std::string png;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
        },
        &png, 2, 2, 4, TEXELS, 2 * 4);
    return png;
}

size_t count_of(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

class AppEngineEndToEnd : public hosttest::AppEngineGLTest {
protected:
    void SetUp() override
    {
        TempFolder::write(folder.path("scene.xml"), SCENE);
        TempFolder::write(folder.path("colour.vs"), QUAD_VERTEX_SHADER);
        TempFolder::write(folder.path("colour.ps"), solid_pixel_shader("1.0, 0.0, 0.0, 1.0"));
        TempFolder::write(folder.path("checker.png"), png_of_texels());
        hosttest::AppEngineGLTest::SetUp();
    }

    void load_scene(const char* file = "scene.xml")
    {
        ASSERT_TRUE(engine.core3d_load_xml_scene_graph(folder.path(file).c_str(), 800, 600));
        ASSERT_EQ(engine.core3d_get_num_window3d(), 1u);
        ASSERT_EQ(engine.core3d_get_window3d_width_by_index(0), SIZE);
    }

    // The scene of one watched FRAME script, its window up; `frame.lua` is written first.
    void bring_up_watched_script()
    {
        TempFolder::write(folder.path("watched.xml"), WATCHED_SCRIPT_SCENE);
        ASSERT_NO_FATAL_FAILURE(load_scene("watched.xml"));
        ASSERT_NO_FATAL_FAILURE(bring_up_window());
        ASSERT_TRUE(init_ran);
    }

    // A frame, then what it drew.
    Pixel frame_picture()
    {
        frame();
        return hosttest::read_middle_pixel(SIZE);
    }

    // The scene's window on the GL 3.2 core context it asks for.
    void bring_up_window() { bring_up_window(3, 2, true); }
    using hosttest::AppEngineGLTest::bring_up_window;

    qoz::Core3D* core() { return qoz::Kernel::get()->get_core3d(); }
    qoz::Window3D* window() { return core()->get_window3d(window_id); }

    qoz::SceneNode* scene_node(qoz::SCENE_NODE_TYPE type)
    {
        std::vector<qoz::SceneNode*> nodes =
            core()->get_scene3d()->get_scene_data()->get_nodes(type);
        return nodes.empty() ? nullptr : nodes.front();
    }

    // A quad over the whole view drawn with the scene's program, read back in its middle.
    Pixel draw_scene_program()
    {
        auto* program = static_cast<vyk::GpuProgram*>(
            scene_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM)->get_VYK_node());
        return hosttest::draw_quad_with(window()->get_renderer(), program, SIZE);
    }

    std::vector<unsigned char> texture_texels()
    {
        auto* texture = static_cast<vyk::Texture*>(
            scene_node(qoz::SCENE_NODE_TYPE_TEXTURE)->get_VYK_node());
        std::vector<unsigned char> texels(16, 0xAB);
        glBindTexture(GL_TEXTURE_2D, texture->get_data_ptr()->opengl_texture_id);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texels;
    }

};

TEST_F(AppEngineEndToEnd, ASceneLoadsCompilesRunsItsScriptsAndDraws)
{
    load_scene();
    bring_up_window();
    EXPECT_TRUE(init_ran);
    EXPECT_TRUE(TempFolder::exists(folder.path("log_messages.txt")));
    EXPECT_EQ(count_of(traces(), "INIT ran"), 1u);

    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(count_of(traces(), "INIT ran"), 1u);
    EXPECT_EQ(count_of(traces(), "FRAME ran"), 3u);
    EXPECT_EQ((hosttest::read_middle_pixel(SIZE)), GREEN);

    EXPECT_EQ(count_of(traces(), "SIZE ran"), 0u);
    ASSERT_TRUE(engine.core3d_update_window_size(window_id, SIZE + 8, SIZE));
    frame();
    EXPECT_EQ(count_of(traces(), "SIZE ran"), 1u);

    EXPECT_EQ(draw_scene_program(), RED);
    std::vector<unsigned char> expected(TEXELS, TEXELS + 16);
    EXPECT_EQ(texture_texels(), expected);

    ASSERT_TRUE(engine.core3d_kill_window3d(window_id));
    window_id = 0;
    EXPECT_EQ(count_of(traces(), "TERMINATE ran"), 1u);
}

TEST_F(AppEngineEndToEnd, AWatchedPixelShaderIsRecompiledAfterItsDelayAndABrokenEditKeepsTheOld)
{
    load_scene();
    bring_up_window();
    ASSERT_TRUE(init_ran);
    frame();
    TempFolder::write(folder.path("colour.ps"), solid_pixel_shader("0.0, 0.0, 1.0, 1.0"));
    // Window time reaches 0.1 s: still inside the watch delay.
    frame();
    EXPECT_EQ(draw_scene_program(), RED);
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(draw_scene_program(), BLUE);

    TempFolder::write(folder.path("colour.ps"), BROKEN_PIXEL_SHADER);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(draw_scene_program(), BLUE);
    EXPECT_NE(traces().find("[GLSL_ERROR]"), std::string::npos);
    EXPECT_NE(traces().find("pixel shader update failed"), std::string::npos);
    EXPECT_GE(count_of(traces(), "FRAME ran"), 10u);
}

// However the file goes unreadable, each frame runs the text the script took last, never the
// one it started with.
TEST_F(AppEngineEndToEnd, AWatchedScriptWhoseFileCannotBeReadRunsTheLastTextItTook)
{
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, clear_to("0, 1, 0"));
    bring_up_watched_script();
    ASSERT_EQ(frame_picture(), GREEN);

    struct Case {
        const char* name;
        std::function<void()> take_away;
    };
    // Each takes the saved file's place, but "empty" and "unreadable", which keep the file.
    std::vector<Case> cases = {
        {"missing", [] {}},
        {"empty", [&] { TempFolder::write(path, ""); }},
        {"a folder", [&] { ASSERT_EQ(mkdir(path.c_str(), 0700), 0); }},
        {"a link to nothing",
         [&] { ASSERT_EQ(symlink(folder.path("none.lua").c_str(), path.c_str()), 0); }},
        {"a named pipe", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    };
    // The superuser reads a file whatever its permissions.
    if (geteuid() != 0)
        cases.push_back({"unreadable", [&] { ASSERT_EQ(chmod(path.c_str(), 0), 0); }});
    const char* const saves[] = {"0, 0, 1", "1, 0, 0"};
    const Pixel pictures[] = {BLUE, RED};
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::system(("rm -rf '" + path + "'").c_str());
        TempFolder::write(path, clear_to(saves[i % 2]));
        ASSERT_EQ(frame_picture(), pictures[i % 2]) << "the save is taken";
        const std::string name = cases[i].name;
        if (name != "empty" && name != "unreadable") {
            ASSERT_EQ(std::remove(path.c_str()), 0);
        }
        ASSERT_NO_FATAL_FAILURE(cases[i].take_away());
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(frame_picture(), pictures[i % 2]) << "frame " << f;
    }
    std::system(("rm -rf '" + path + "'").c_str());
}

// The script takes the first text its file in the scene's folder holds, and never a file of the
// same name in the program's working folder. The file's emptiness is logged once.
TEST_F(AppEngineEndToEnd, AWatchedScriptWhoseFileIsEmptyAtStartTakesItsFirstTextInTheScenesFolder)
{
    TempFolder::write(folder.path("frame.lua"), "");
    TempFolder elsewhere;
    TempFolder::write(elsewhere.path("frame.lua"), clear_to("1, 0, 0"));
    WorkingFolder working(elsewhere.path(""));
    bring_up_watched_script();
    const Pixel nothing_drawn = frame_picture();
    EXPECT_NE(nothing_drawn, RED);
    for (int f = 0; f < 4; ++f)
        EXPECT_EQ(frame_picture(), nothing_drawn) << "frame " << f;

    TempFolder::write(folder.path("frame.lua"), clear_to("0, 0, 1"));
    EXPECT_EQ(frame_picture(), BLUE);
    TempFolder::write(folder.path("frame.lua"), clear_to("0, 1, 0"));
    EXPECT_EQ(frame_picture(), GREEN);
    EXPECT_EQ(count_of(traces(), "frame.lua failed - the file is empty."), 1u) << traces();
}

// The host's road after a scene that does not load: the built-in error scene takes its place.
// The built-in scenes' scripts call the script libraries; only loading and compiling are
// looked at here.
TEST_F(AppEngineEndToEnd, AfterABrokenSceneTheErrorSceneLoadsAndCompiles)
{
    TempFolder::write(folder.path("broken.xml"), "<zorvane><window name=\"w\"></zorvane>");
    EXPECT_FALSE(engine.core3d_load_xml_scene_graph(folder.path("broken.xml").c_str(), 800, 600));
    EXPECT_EQ(engine.core3d_get_num_window3d(), 0u);

    ASSERT_TRUE(engine.core3d_load_error_xml_scene_graph());
    ASSERT_EQ(engine.core3d_get_num_window3d(), 1u);
    EXPECT_STREQ(engine.core3d_get_window3d_name_by_index(0), "win3d01");
    EXPECT_STREQ(engine.core3d_get_window3d_title_by_index(0), qoz::Core3D::ERROR_SCENE_TITLE);
    EXPECT_EQ(engine.core3d_get_window3d_width_by_index(0), 850);
    EXPECT_EQ(engine.core3d_get_window3d_height_by_index(0), 300);
    bring_up_window();
    EXPECT_EQ(core()->get_scene3d()->get_scene_data()->get_num_script_nodes(), 3u);
    EXPECT_EQ(scene_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM), nullptr);
}

// The scene a user gets without a scene file: its window takes the size asked for and its
// colour program compiles.
TEST_F(AppEngineEndToEnd, TheDefaultSceneTakesTheSizeAskedForAndCompilesItsProgram)
{
    ASSERT_TRUE(engine.core3d_load_xml_scene_graph("", 48, 40));
    ASSERT_EQ(engine.core3d_get_num_window3d(), 1u);
    EXPECT_EQ(engine.core3d_get_window3d_width_by_index(0), 48);
    EXPECT_EQ(engine.core3d_get_window3d_height_by_index(0), 40);
    bring_up_window();
    qoz::SceneNode* program = scene_node(qoz::SCENE_NODE_TYPE_GPU_PROGRAM);
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(program->get_name(), "color_prog");
    EXPECT_TRUE(program->is_compiled());
    EXPECT_EQ(engine.log_messages_gpu_program_get_num(), 0u);
}

}  // namespace

}  // namespace app_engine_end_to_end_gl_test
