// The Lua libraries' rows, expanded from their tables (host/script_docs/<library>.def), against
// the names kept for Lua (tests/host/binding/script_names.txt), and what their listings print
// in each style.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "host/lua/lua_lib_registry.h"
#include "tests/host/binding/script_names_kept.h"
#include "tests/core/base/log_capture.h"

namespace lua_libs_listing_test {

namespace {

// A registered library: its name and its rows, expanded from its table
// (host/script_docs/<library>.def).
struct Library {
    // Without the "kq_" prefix, which is added wherever the Lua table's name is needed.
    std::string name;
    // Points at the registry's own rows, so copying a Library does not copy them.
    const qoz::LuaLibRows* rows;
};

// Keeps the registry's index order, and reads the registry anew on each call.
std::vector<Library> registered_libraries()
{
    std::vector<Library> libraries;
    for (size_t i = 0; i < qoz::lua_libs_count(); ++i)
        libraries.push_back({qoz::lua_libs_name(i), qoz::lua_libs_rows(i)});
    return libraries;
}

// A row without a name becomes an empty string, since building a std::string from a null pointer
// is undefined. It keeps its place, so the result has as many entries as the table has rows.
std::vector<std::string> row_names(const qoz::LuaLibRows& rows)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < rows.count; ++i)
        names.push_back(rows.rows[i].name ? rows.rows[i].name : "");
    return names;
}

// What style 0 lists: the rows before the first one whose name begins with "_stop", in the
// table's order, each as "kq_<library>.<name>".
std::vector<std::string> listed(const Library& library)
{
    std::vector<std::string> lines;
    for (const std::string& name : row_names(*library.rows)) {
        // rfind with position 0 can match only at the start of the name, so this is a prefix test.
        // It leaves the loop instead of skipping one row: for rows a, b, _stop_x, c the result
        // holds a and b, but not c.
        if (name.rfind("_stop", 0) == 0)
            break;
        lines.push_back("kq_" + library.name + "." + name + "\n");
    }
    return lines;
}

// Each test gets a fresh Lua state with all libraries registered under "kq_", the same prefix that
// the listing calls pass.
class LuaLibsListingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        state = luaL_newstate();
        luaL_openlibs(state);
        ASSERT_TRUE(qoz::lua_libs_register_all(state, "kq_"));
        // Drops whatever was logged during registration, so a test starts with an empty capture.
        log.clear();
    }
    // Runs even when the registration assertion in SetUp fails, so the state is closed in that
    // case too.
    void TearDown() override { lua_close(state); }

    // The dump function writes to the log and returns nothing here, so the listing is whatever was
    // captured between the clear and the read. `library` is the name without its prefix.
    std::vector<std::string> listing(const char* library, int style)
    {
        log.clear();
        qoz::lua_libs_dump_functions("kq_", library, style);
        return log.lines();
    }

    LogCapture log;
    lua_State* state = nullptr;
};

// Each library holds the names kept for Lua, no more and no fewer, and lists those before its
// marker; every library with a kept name is registered.
TEST_F(LuaLibsListingTest, EachLibraryHoldsItsKeptNamesAndListsTheNamesBeforeTheMarker)
{
    const std::vector<Library> libraries = registered_libraries();
    // Collects the prefixed names, because the kept names are compared in that form after the
    // loop.
    std::set<std::string> registered;
    size_t with_marker = 0;
    for (const Library& library : libraries) {
        SCOPED_TRACE(library.name);
        registered.insert("kq_" + library.name);
        const std::vector<std::string> names = row_names(*library.rows);
        // Compares all rows, including the marker and those behind it, while the listing check
        // further down covers only the rows before the marker.
        EXPECT_EQ(script_names_kept::distinct(names),
                  script_names_kept::functions("lua ", "kq_" + library.name));
        // A listing is shorter than its table exactly when a marker row exists, because the marker
        // itself is left out too. Even a marker in the last row counts: 10 rows then list 9.
        with_marker += listed(library).size() < names.size() ? 1 : 0;
        EXPECT_EQ(listing(library.name.c_str(), 0), listed(library));
    }
    // Set equality works both ways: a library that is registered but has no kept names fails, and
    // so does one with kept names that is not registered.
    EXPECT_EQ(registered, script_names_kept::libraries("lua "));
    // The marker ends the listing of the libraries that have Lua-only rows after it.
    EXPECT_GT(with_marker, 0u);
}

TEST_F(LuaLibsListingTest, EveryRowBehindTheMarkerIsCallable)
{
    // Walks every row of every library, not only those after a marker, and the marker row itself
    // must be a function as well.
    for (const Library& library : registered_libraries()) {
        SCOPED_TRACE(library.name);
        const std::string table = "kq_" + library.name;
        for (size_t i = 0; i < library.rows->count; ++i) {
            const char* name = library.rows->rows[i].name;
            // Fatal, because the name is used as a field key two lines below.
            ASSERT_NE(name, nullptr);
            lua_getglobal(state, table.c_str());
            // lua_getfield returns the type of the value it pushes, so a row missing from the
            // table shows as nil here, not as a function.
            EXPECT_EQ(lua_getfield(state, -1, name), LUA_TFUNCTION) << name;
            // Removes both the field and the library table, so the stack does not grow over the
            // many rows.
            lua_pop(state, 2);
        }
    }
}

TEST_F(LuaLibsListingTest, OtherStylesWrapEachName)
{
    // `line` counts from 0 within the listing of one library.
    struct Case {
        const char* library;
        int style;
        size_t line;
        const char* text;
    };
    // Style 1 prints the bare call, style 2 wraps it in a list item, and style 3 also links it to
    // the library's page with the function name as anchor. The indices follow the order of the
    // table: a row inserted ahead of an expected one moves it down by one, and its number here
    // must follow.
    const Case cases[] = {
        {"window", 1, 4, "kq_window.timer_reset()\n"},
        {"input", 2, 0, "<li>kq_input.keyboard_clear_key_buffer()</li>\n"},
        {"node", 3, 7,
         "<li><a href=\"scripting_node.php#set_name\">kq_node.set_name()</a></li>\n"},
        {"camera", 3, 37,
         "<li><a href=\"scripting_camera.php#update_persp_v2\">kq_camera.update_persp_v2()</a>"
         "</li>\n"},
        {"texture", 1, 1, "kq_texture.bindless_make_resident()\n"},
        {"utils", 2, 132, "<li>kq_utils.stop_demo()</li>\n"},
        {"font", 3, 16,
         "<li><a href=\"scripting_font.php#update\">kq_font.update()</a></li>\n"},
        {"gpu_program", 1, 79, "kq_gpu_program.vk_create_from_spirv_module_file()\n"},
        {"object", 1, 56, "kq_object.update_automatic_uniforms()\n"},
        {"light", 2, 9, "<li>kq_light.get_specular()</li>\n"},
        {"material", 3, 2,
         "<li><a href=\"scripting_material.php#create\">kq_material.create()</a></li>\n"},
        {"skybox", 1, 1, "kq_skybox.resize()\n"},
        {"render_target", 3, 33,
         "<li><a href=\"scripting_render_target.php#d3d12_set_depth_handle_index\">"
         "kq_render_target.d3d12_set_depth_handle_index()</a></li>\n"},
        {"gpu_buffer", 3, 27,
         "<li><a href=\"scripting_gpu_buffer.php#unmap\">kq_gpu_buffer.unmap()</a></li>\n"},
        {"opencl", 2, 5, "<li>kq_opencl.get_platform_info()</li>\n"},
        {"gpumon", 1, 14, "kq_gpumon.driver_settings_set_vsync_status()\n"},
        {"quorv", 2, 17, "<li>kq_quorv.gpu_power_get_min_max_default_values()</li>\n"},
        {"rivatuner", 3, 10,
         "<li><a href=\"scripting_rivatuner.php#get_gpu_name\">kq_rivatuner.get_gpu_name()</a>"
         "</li>\n"},
        {"leap", 1, 0, "kq_leap.get_device_name()\n"},
        {"audio", 1, 13, "kq_audio.update()\n"},
        {"av", 2, 6, "<li>kq_av.get_streams_index()</li>\n"},
        {"dl", 3, 25,
         "<li><a href=\"scripting_dl.php#rurez4u_update_mu_params\">"
         "kq_dl.rurez4u_update_mu_params()</a></li>\n"},
        {"imagemagick", 3, 9,
         "<li><a href=\"scripting_imagemagick.php#texture_cleanup\">"
         "kq_imagemagick.texture_cleanup()</a></li>\n"},
        {"rpi", 1, 31, "kq_rpi.rgbmatrix_terminate()\n"},
        {"asus_aura", 3, 7,
         "<li><a href=\"scripting_asus_aura.php#set_gpu_led_color\">"
         "kq_asus_aura.set_gpu_led_color()</a></li>\n"},
        {"logiled", 1, 4, "kq_logiled.set_target()\n"},
        {"sqlite3", 2, 10, "<li>kq_sqlite3.db_column_get_double()</li>\n"},
        {"vr", 3, 9,
         "<li><a href=\"scripting_vr.php#update_controllers_state\">"
         "kq_vr.update_controllers_state()</a></li>\n"},
        {"as", 1, 0, "kq_as.create()\n"},
        {"physx3", 1, 69, "kq_physx3.stop()\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const std::vector<std::string> lines = listing(c.library, c.style);
        // Stops before lines[c.line] could read past the end; index 4, for instance, needs at
        // least 5 lines.
        ASSERT_GT(lines.size(), c.line);
        EXPECT_EQ(lines[c.line], c.text);
    }
}

// The all-libraries listing is each library's own listing in the registry's order, leaving
// out the application, artifact-scanner, demo and GPU-monitor libraries.
TEST_F(LuaLibsListingTest, TheAllLibrariesListingRunsInItsOrderWithoutAppAsDlAndGpumon)
{
    // Written out by hand and not taken from the registry, so a library added to the combined
    // listing or moved within it has to be changed here too.
    const std::vector<std::string> order = {
        "asus_aura", "audio", "av", "camera", "font", "quorv", "gpu_buffer", "gpu_program",
        "imagemagick", "imgui", "input", "leap", "light", "logiled", "material", "mesh",
        "model", "nvg", "node", "object", "opencl", "vr", "ps", "physx3", "polyline",
        "render_target", "renderer", "rivatuner", "rpi", "skybox", "sqlite3", "texture",
        "utils", "vertex_pool", "window"};
    const std::vector<Library> libraries = registered_libraries();
    std::vector<std::string> expected;
    for (const std::string& name : order) {
        // Looks each library up by name, so the expected text depends on the sequence above and
        // not on the order in which registered_libraries() returns them.
        const auto library = std::find_if(libraries.begin(), libraries.end(),
                                          [&name](const Library& l) { return name == l.name; });
        // Must stop the test, because the loop below dereferences the iterator.
        ASSERT_NE(library, libraries.end()) << name;
        // Each library contributes its rows up to its own marker, so one library's marker does not
        // cut off the libraries after it.
        for (const std::string& line : listed(*library))
            expected.push_back(line);
    }
    log.clear();
    qoz::lua_libs_dump_listed("kq_", 0);
    // Comparing the whole sequence checks more than the order: a heading or blank line between two
    // libraries, or a line from one that is left out, would fail as well.
    EXPECT_EQ(log.lines(), expected);
    // The libraries left out are registered and callable all the same.
    for (const char* left_out : {"kq_app", "kq_as", "kq_dl", "kq_gpumon"}) {
        // A global that does not exist is pushed as nil, so the type check below catches a library
        // that was never registered, and the pop stays balanced either way.
        lua_getglobal(state, left_out);
        EXPECT_EQ(lua_type(state, -1), LUA_TTABLE) << left_out;
        lua_pop(state, 1);
    }
}

}  // namespace

}  // namespace lua_libs_listing_test
