// The Python host driven by the 3D core: windows whose Python scripts are compiled, run and
// released by the core, made and killed again and again.
#include "plugins/python27/kmod_python27.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/core_3d.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/scene_node_window.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace kmod_python27_core_test {

using python_test::global_repr;
using python_test::host;
using python_test::run;

class PythonHostInTheCore : public python_test::PythonTest {
protected:
    void SetUp() override
    {
        python_test::PythonTest::SetUp();
        ASSERT_TRUE(core.start());
    }
    void TearDown() override { EXPECT_TRUE(core.stop()); }

    // A window on the scene's first window node, with the process's Python host.
    qoz::Window3D* window()
    {
        qoz::Window3D* made = hosttest::create_recording_window(core);
        EXPECT_NE(made, nullptr);
        if (!made)
            return nullptr;
        made->set_python_module(&host());
        made->attach_node(*core._scene_graph_create_default_node_window(nullptr));
        return made;
    }

    // A FRAME script that defines a function of its own and calls it.
    void add_script(int i)
    {
        const std::string name = "script" + std::to_string(i);
        const std::string f = "f" + std::to_string(i);
        qoz::SceneNodeScript* node = core._scene_graph_create_default_node_script(nullptr);
        node->set_name(name.c_str());
        node->get_script()->set_name(name.c_str());
        node->set_source_code(("def " + f + "(x):\n    return [x] * 3\nwindow_runs += len(" + f +
                               "(1)) // 3\n")
                                  .c_str());
        node->set_run_mode(qoz::SCRIPT_RUN_MODE_FRAME);
        node->set_language(qoz::SCRIPT_LANGUAGE_PYTHON);
    }

    qoz::Core3D core;
};

// What the core's windows compile and release leaves no Python block behind: the code objects
// go with each window, and the scripts compile again in the next one.
TEST_F(PythonHostInTheCore, AWindowOfFiftyScriptsMadeAndKilledTwentyTimesLeavesTheBlockCountFlat)
{
    ASSERT_TRUE(run("import sys\nwindow_runs = 0"));
    long first_count = 0;  // after the warm-up rounds
    for (int round = 0; round < 20; ++round) {
        // A scene loaded anew, as the program loads one for its window.
        ASSERT_TRUE(core.create_scene3d());
        for (int i = 0; i < 50; ++i)
            add_script(i);
        qoz::Window3D* w = window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(core.compile_script_nodes_v1(nullptr, w));
        ASSERT_TRUE(core.run_scripts_frame(w));
        ASSERT_TRUE(core.kill_window3d(w));
        ASSERT_TRUE(run("blocks = sys.getallocatedblocks()"));
        const long count = std::stol(global_repr("blocks"));
        // The first rounds fill the interpreter's caches and the main dictionary's table.
        if (round <= 1)
            first_count = count;
        EXPECT_LE(count, first_count + 20) << "round " << round;
    }
    EXPECT_EQ(global_repr("window_runs"), std::to_string(20 * 50));
}

}  // namespace kmod_python27_core_test
