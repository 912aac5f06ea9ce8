// The live-update server with the Python plug-in loaded: Python sources sent by a client are
// checked, and a Python script's new source runs at the next frame.
#include <gtest/gtest.h>

#include <string>

#include "host/core/core_3d.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/scene_node.h"
#include "tests/app/tcp_server_fixture.h"
#include "tests/core/base/net_test_util.h"

namespace tcp_server_python_test {

using nettest::Client;
using tcptest::last_exchange;

const int WAIT_MS = 60000;

const char* const SCENE = R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>
<zorvane>
  <window name="win3d01" title="Python updates" width="32" height="32"
          gl_version_major="3" gl_version_minor="2" gl_core_profile="1" />
  <script name="frame_script" run_mode="FRAME" language="PYTHON"><raw_data><![CDATA[
frames_before_update = globals().get('frames_before_update', 0) + 1
  ]]></raw_data></script>
</zorvane>
)";

class TcpServerPython : public tcptest::TcpServerFixture {
protected:
    TcpServerPython() : TcpServerFixture(WAIT_MS) {}

    // The plug-in the program loads, before the scene as the program loads it.
    void load_python_scene()
    {
        // By its path in the output folder: the search path is the test program's folder.
        core()->set_load_plugin_use_seach_path_state(false);
        const int id = core()->load_plugin(ZORVANE_PYTHON_PLUGIN);
        core()->set_load_plugin_use_seach_path_state(true);
        ASSERT_GT(id, 0);
        ASSERT_NE(python(), nullptr);
        ASSERT_NO_FATAL_FAILURE(load_scene_window(SCENE, "python updates", 32));
        frame_script_id = node_id(qoz::SCENE_NODE_TYPE_SCRIPT, 0);
        ASSERT_NE(frame_script_id, 0);
    }

    qoz::KmodScript* python() { return core()->get_python_module(); }

    int frame_script_id = 0;
};

struct Exchange {
    const char* what;
    std::string block;
    // The reply, without the connection's closing "OK".
    const char* reply;
};

TEST_F(TcpServerPython, PythonSourcesAreCheckedAndAnUpdatedScriptRunsAtTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(load_python_scene());
    ASSERT_NO_FATAL_FAILURE(start_server());
    ASSERT_TRUE(python()->execute_string("assert frames_before_update == 1", false));
    const Exchange exchanges[] = {
        {"valid source", "/script_check_python=checked = 1", "1_"},
        {"syntax error", "/script_check_python=checked = = 1", "0_"},
        {"update", "/script_update=" + std::to_string(frame_script_id) +
                       "&updated_over_tcp = frames_before_update * 10",
         "1"},
    };
    tcptest::as_client([&] {
        for (const Exchange& exchange : exchanges) {
            SCOPED_TRACE(exchange.what);
            Client client(port);
            ASSERT_TRUE(client.connected());
            EXPECT_EQ(last_exchange(client, exchange.block), std::string(exchange.reply) + "OK");
        }
    }, WAIT_MS);
    frame();
    EXPECT_TRUE(python()->execute_string("assert updated_over_tcp == 10, updated_over_tcp", false));
    // Checked, never run.
    EXPECT_TRUE(python()->execute_string("assert 'checked' not in globals()", false));
}

}  // namespace tcp_server_python_test
