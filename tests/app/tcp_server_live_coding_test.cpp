// Live coding through the live-update server, against real TCP clients, with a scene rendered
// by the test thread: what the server answers for a stage is the text that runs, an added stage
// that does not link is dropped while the updates after it apply, and a text sent for a watched
// script stays until its file changes. Pictures are read back after each frame.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/gpu/gpu_program.h"
#include "host/scene/window_3d.h"
#include "tests/app/tcp_server_fixture.h"
#include "tests/core/base/net_test_util.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/gl_quad.h"

namespace tcp_server_live_coding_test {

namespace {

using hosttest::BLUE;
using hosttest::GREEN;
using hosttest::Pixel;
using hosttest::RED;
using nettest::Client;
using tcptest::last_exchange;

const int SIZE = 32;
const int WAIT_MS = 60000;

const std::string PROGRAM_SCENE = tcptest::red_program_scene("Live stages");

const char* const PASS_THROUGH_GEOMETRY_SHADER =
    "#version 330\n"
    "layout(triangles) in;\n"
    "layout(triangle_strip, max_vertices = 3) out;\n"
    "void main() {\n"
    "    for (int i = 0; i < 3; ++i) { gl_Position = gl_in[i].gl_Position; EmitVertex(); }\n"
    "    EndPrimitive();\n"
    "}\n";

// Compiles on a GL 4.3 context, but never links beside a vertex and a pixel stage.
const char* const COMPUTE_SHADER = "#version 430\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

void as_client(const std::function<void()>& body) { tcptest::as_client(body, WAIT_MS); }

// One command on a connection of its own: its reply, without the connection's closing "OK".
std::string command_reply(unsigned short port, const std::string& block)
{
    std::string replies;
    as_client([&] {
        Client client(port);
        replies = last_exchange(client, block);
    });
    return replies.size() >= 2 ? replies.substr(0, replies.size() - 2) : replies;
}

class TcpServerLiveCodingTest : public tcptest::TcpServerFixture {
protected:
    TcpServerLiveCodingTest() : TcpServerFixture(WAIT_MS) {}

    Pixel draw_scene_program(int program_id)
    {
        qoz::Window3D* window = core()->get_window3d(window_id);
        auto* program =
            static_cast<vyk::GpuProgram*>(window->fetch_VYK_node_from_cache(program_id));
        return hosttest::draw_quad_with(window->get_renderer(), program, SIZE);
    }

    // A frame, then what the scene's FRAME script drew.
    Pixel frame_picture()
    {
        frame();
        return hosttest::read_middle_pixel(SIZE);
    }
};

TEST_F(TcpServerLiveCodingTest, TheServerAnswersTheStageTextsThatRun)
{
    ASSERT_NO_FATAL_FAILURE(load_scene_window(PROGRAM_SCENE.c_str(), "live stages", SIZE));
    ASSERT_NO_FATAL_FAILURE(start_server());
    const std::string id = std::to_string(node_id(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, 0));
    const std::string first_pixel = command_reply(port, "/gpu_program_get_code_ps=" + id);
    ASSERT_NE(first_pixel.find("vec4(1.0, 0.0, 0.0, 1.0)"), std::string::npos) << first_pixel;

    // A stage an update adds.
    EXPECT_EQ(command_reply(port, "/gpu_program_update_gs=" + id + "&" + PASS_THROUGH_GEOMETRY_SHADER),
              "1");
    frame();
    EXPECT_EQ(draw_scene_program(std::stoi(id)), RED);
    EXPECT_EQ(command_reply(port, "/gpu_program_get_code_gs=" + id), PASS_THROUGH_GEOMETRY_SHADER);

    // A stage an update replaces.
    const std::string green = hosttest::solid_pixel_shader("0.0, 1.0, 0.0, 1.0");
    EXPECT_EQ(command_reply(port, "/gpu_program_update_ps=" + id + "&" + green), "1");
    frame();
    EXPECT_EQ(draw_scene_program(std::stoi(id)), GREEN);
    EXPECT_EQ(command_reply(port, "/gpu_program_get_code_ps=" + id), green);

    // An update that does not compile leaves the text that runs.
    EXPECT_EQ(command_reply(port, "/gpu_program_update_ps=" + id + "&" + hosttest::BROKEN_PIXEL_SHADER),
              "1");
    frame();
    EXPECT_EQ(draw_scene_program(std::stoi(id)), GREEN);
    EXPECT_EQ(command_reply(port, "/gpu_program_get_code_ps=" + id), green);
}

TEST_F(TcpServerLiveCodingTest, AnAddedComputeStageIsDroppedAndTheNextUpdatesApply)
{
    ASSERT_NO_FATAL_FAILURE(load_scene_window(PROGRAM_SCENE.c_str(), "live stages", SIZE));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version < "4.3")
        GTEST_SKIP() << "a compute stage needs GL 4.3, the context is " << version;
    ASSERT_NO_FATAL_FAILURE(start_server());
    const int program_id = node_id(qoz::SCENE_NODE_TYPE_GPU_PROGRAM, 0);
    const std::string id = std::to_string(program_id);

    EXPECT_EQ(command_reply(port, "/gpu_program_update_cs=" + id + "&" + COMPUTE_SHADER), "1");
    frame();
    EXPECT_EQ(draw_scene_program(program_id), RED);
    EXPECT_EQ(command_reply(port, "/gpu_program_get_code_cs=" + id), "ERROR");

    const std::string colours[] = {"0.0, 1.0, 0.0, 1.0", "0.0, 0.0, 1.0, 1.0"};
    const Pixel pictures[] = {GREEN, BLUE};
    for (int i = 0; i < 2; ++i) {
        const std::string pixel = hosttest::solid_pixel_shader(colours[i].c_str());
        EXPECT_EQ(command_reply(port, "/gpu_program_update_ps=" + id + "&" + pixel), "1");
        frame();
        EXPECT_EQ(draw_scene_program(program_id), pictures[i]) << colours[i];
    }
}

// The script's file is read again at every frame: its delay is shorter than a frame's 0.05 s.
TEST_F(TcpServerLiveCodingTest, ATextSentForAWatchedScriptStaysUntilItsFileChanges)
{
    TempFolder folder;
    const std::string path = folder.path("frame.lua");
    TempFolder::write(path, "gl.ClearColor(0, 1, 0, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n");
    const std::string scene =
        std::string(R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Live script" width="32" height="32"
          gl_version_major="3" gl_version_minor="2" />
  <script name="frame_script" run_mode="FRAME" filename=")") +
        path + R"(" absolute_path="1" livecoding="1" livecoding_from_file_update_delay="0.04" />
</zorvane>
)";
    ASSERT_NO_FATAL_FAILURE(load_scene_window(scene.c_str(), "live script", SIZE));
    ASSERT_NO_FATAL_FAILURE(start_server());
    EXPECT_EQ(frame_picture(), GREEN);

    const std::string id = std::to_string(node_id(qoz::SCENE_NODE_TYPE_SCRIPT, 0));
    EXPECT_EQ(command_reply(port, "/script_update=" + id +
                                 "&gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)"),
              "1");
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(frame_picture(), BLUE) << "frame " << i << " after the update";

    TempFolder::write(path, "gl.ClearColor(1, 0, 0, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n");
    EXPECT_EQ(frame_picture(), RED) << "the saved file, at the next read";

    // A text sent that does not compile stops the script, but not the watch of its file.
    EXPECT_EQ(command_reply(port, "/script_update=" + id + "&gl.ClearColor(0, 0, 1"), "1");
    EXPECT_FALSE(QOZ->core3d_render_frame_v2(window_id, FRAME_TIME, false));
    TempFolder::write(path, "gl.ClearColor(0, 0, 1, 1)\ngl.Clear(gl.COLOR_BUFFER_BIT)\n");
    EXPECT_EQ(frame_picture(), BLUE) << "the file saved after a text that does not compile";
}

}  // namespace

}  // namespace tcp_server_live_coding_test
