// The artifact-scanner library in a script state, with and without the recording scanner in
// the core's slot: what each row pushes, and that only the id `create` pushed reaches it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "core/foundation/renderer.h"
#include "tests/core/base/log_capture.h"
#include "tests/host/lua/lua_plugin_lib_fixture.h"
#include "tests/host/lua/lua_test_util.h"
#include "tests/support/recording_outside_plugins.h"

namespace lua_lib_as_test {

namespace {

using luatest::PushCase;
using luatest::Pushes;

class LuaLibArtifactScanner : public luatest::LuaPluginLibTest {};

}  // namespace

TEST_F(LuaLibArtifactScanner, WithoutThePluginCreateAndScansPushZeroAndTheRestNothing)
{
    // Written from the library's "without the plug-in" answers.
    const std::vector<PushCase> cases = {
        {"kq_as.create()", {"#0"}},
        {"kq_as.create(1)", {"#0"}},
        {"kq_as.set_render_target()", {}},
        {"kq_as.set_render_target(1, 1)", {}},
        {"kq_as.scan()", {"#0"}},
        {"kq_as.scan(0, 1)", {"#0"}},
        {"kq_as.scan_threaded()", {"#0"}},
        {"kq_as.scan_threaded(1, 0)", {"#0"}},
        {"kq_as.reset()", {}},
        {"kq_as.reset(1)", {}},
        {"kq_as.cleanup()", {}},
        {"kq_as.cleanup(1)", {}},
    };
    LogCapture log;
    log.clear();
    expect_pushes(cases);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

TEST_F(LuaLibArtifactScanner, OnlyTheCreatedIdReachesTheScannerWithTheWindowsRenderer)
{
    auto* fake = load_fake<vyk::RecordingArtifactScanner>(
        "plugin_slot_as", [this] { return core->get_plugin_as(); });
    ASSERT_NE(fake, nullptr);
    fake->on_get_scan_result = [] { return 5; };
    ASSERT_TRUE(lua_runs(state, "id = kq_as.create()"));
    EXPECT_EQ(pushes_of("id"), Pushes{"#" + std::to_string(fake->getid())});
    const std::string renderer = vyk::RecordingRendererBase::arg_text(win->get_renderer());

    struct Case {
        const char* code;
        Pushes pushed;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        // The mode goes on as a flag: anything but 0 scans with it set.
        {"kq_as.scan(id, 2)", {"#5"}, {"scan(" + renderer + ", true)", "get_scan_result()"}},
        {"kq_as.scan(id, 0.9)", {"#5"}, {"scan(" + renderer + ", false)", "get_scan_result()"}},
        {"kq_as.scan_threaded(id, -1)", {"#5"},
         {"scan_threaded(" + renderer + ", true)", "get_scan_result()"}},
        {"kq_as.scan(id + 1, 1)", {"#0"}, {}},
        {"kq_as.scan_threaded(id - 1, 1)", {"#0"}, {}},
        {"kq_as.set_render_target(id, 4242)", {}, {"set_render_target(null)"}},
        {"kq_as.set_render_target(id + 1, 4242)", {}, {}},
        {"kq_as.reset(id)", {}, {"reset()"}},
        {"kq_as.reset(id + 1)", {}, {}},
        {"kq_as.cleanup(id)", {}, {"cleanup(" + renderer + ")"}},
        {"kq_as.cleanup(id + 1)", {}, {}},
    };
    for (const Case& c : cases) {
        fake->clear_calls();
        EXPECT_EQ(pushes_of(c.code), c.pushed) << c.code;
        EXPECT_EQ(fake->call_texts(), c.calls) << c.code;
    }
    // The count goes back as a signed 32-bit number.
    fake->on_get_scan_result = [] { return -3; };
    EXPECT_EQ(pushes_of("kq_as.scan(id, 1)"), Pushes{"#-3"});
}

}  // namespace lua_lib_as_test
