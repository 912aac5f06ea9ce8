// Test support for the live-update server: an application engine with one scene window
// brought up on the test thread, the server started on a port the system picks, and the
// client's last exchange of a connection.
#pragma once

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "app/structures.h"
#include "app/tcp_server_thread.h"
#include "core/base/tcp_server.h"
#include "host/capi/capi_script.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node.h"
#include "platform/platform_gl.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"
#include "tests/app/fresh_globals.h"
#include "tests/core/base/net_test_util.h"

namespace tcptest {

// A 32 x 32 core-profile window and the GPU program "colour_prog", which paints the whole view
// red from four vertices it makes itself; `scripts` are the scene's other elements.
inline std::string red_program_scene(const char* title, const std::string& scripts = "")
{
    return std::string(R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title=")") +
           title + R"(" width="32" height="32"
          gl_version_major="3" gl_version_minor="2" gl_core_profile="1" />
  <gpu_program name="colour_prog">
    <raw_data_vs><![CDATA[#version 330
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    gl_Position = vec4(corner, 0.0, 1.0);
}
]]></raw_data_vs>
    <raw_data_ps><![CDATA[#version 330
out vec4 colour;
void main() { colour = vec4(1.0, 0.0, 0.0, 1.0); }
]]></raw_data_ps>
  </gpu_program>
)" + scripts + "</zorvane>\n";
}

// Sends the block (nothing when it is empty), ends the client's side and takes every reply
// until the server closes. A failed send or a server that does not close shows in the answer,
// so comparing it with the expected replies catches both, on any thread.
inline std::string last_exchange(nettest::Client& client, const std::string& block)
{
    if (!block.empty() && !client.send_all(block))
        return "<send failed>";
    shutdown(client.descriptor(), SHUT_WR);
    bool closed = false;
    std::string replies = client.receive_until_closed(&closed);
    return closed ? replies : replies + "<not closed>";
}

// Runs the client's exchanges on a thread of their own while this thread serves the tasks the
// connections post; a client that never ends within `wait_ms` fails the test rather than hang
// it.
inline void as_client(const std::function<void()>& body, int wait_ms)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        body();
        done = true;
    });
    if (!platform::serve_tasks_until([&] { return done.load(); }, wait_ms)) {
        ADD_FAILURE() << "the client did not end";
        fflush(stdout);
        std::_Exit(1);
    }
    client.join();
}

// The engine started as the program starts it; the scene, its window and the server come when
// a test asks for them. The server is stopped within `stop_limit_ms` at the end.
class TcpServerFixture : public ::testing::Test {
protected:
    explicit TcpServerFixture(int stop_limit_ms) : stop_limit_ms_(stop_limit_ms) {}

    void SetUp() override
    {
        reset_globals();
        ASSERT_TRUE(platform::video_init()) << platform::last_error();
        QOZ = new qoz::AppEngine;
        QOZ->setVersion(0, 22, 1, 0);
        QOZ->set_app_name("Zorvane");
        QOZ->set_xml_root_node_name("zorvane");
        QOZ->set_scripting_module_lib_prefix("kq_");
        ASSERT_TRUE(QOZ->init());
        ASSERT_TRUE(QOZ->core3d_start());
    }

    void TearDown() override
    {
        EXPECT_TRUE(StopTcpServerThread(stop_limit_ms_));
        EXPECT_EQ(G.tcp_server.load(), nullptr);
        if (window_id)
            QOZ->core3d_kill_window3d(window_id);
        QOZ->core3d_stop();
        QOZ->cleanup();
        delete QOZ;
        QOZ = nullptr;
        if (view)
            platform::gl_view_destroy(view);
    }

    // The scene, its size x size window brought up on this thread as the render thread brings
    // it up, and one frame.
    void load_scene_window(const char* scene, const char* title, int size)
    {
        ASSERT_TRUE(QOZ->core3d_load_xml_scene_graph_from_memory(scene, strlen(scene), 800, 600));
        view = platform::gl_view_create(title, 0, 0, size, size, false);
        ASSERT_NE(view, nullptr) << platform::last_error();
        window_id = QOZ->core3d_create_window3d_v2(nullptr, nullptr, view, false, -1, size, size,
                                                   32, 24, "Off", 3, 2, true, false, false,
                                                   false, 0, nullptr);
        ASSERT_NE(window_id, 0);
        ASSERT_TRUE(QOZ->core3d_connect_window3d_with_scene3d(window_id, 0));
        ASSERT_TRUE(QOZ->core3d_compile_scene_window(window_id));
        ASSERT_TRUE(QOZ->core3d_update_window3d_scene_data(window_id));
        ASSERT_TRUE(QOZ->core3d_run_scripts_init(window_id));
        frame();
    }

    // On a port the system picks: another suite's server on the tools' port never answers
    // these clients.
    void start_server()
    {
        G.tcp_server_port = 0;
        ASSERT_TRUE(StartTcpServerThread());
        ASSERT_TRUE(nettest::wait_until([this] {
            vyk::TcpServer* server = G.tcp_server;
            port = server ? server->get_port() : 0;
            return port != 0;
        }));
    }

    void frame() { ASSERT_TRUE(QOZ->core3d_render_frame_v2(window_id, FRAME_TIME, false)); }

    qoz::Core3D* core() { return qoz::Kernel::get()->get_core3d(); }
    qoz::SceneData* store() { return core()->get_scene3d()->get_scene_data(); }

    // The id of the scene's index-th node of the type; 0 when there is none.
    int node_id(qoz::SCENE_NODE_TYPE type, size_t index)
    {
        qoz::SceneNode* node = store()->get_node_by_index(type, index);
        return node ? node->getid() : 0;
    }

    std::string script_source(int id)
    {
        std::string text;
        qoz::capi::script_get_source_code(id, &text);
        return text;
    }

    static constexpr float FRAME_TIME = 0.05f;

    platform::GLView* view = nullptr;
    int window_id = 0;
    unsigned short port = 0;

private:
    int stop_limit_ms_;
};

}  // namespace tcptest
