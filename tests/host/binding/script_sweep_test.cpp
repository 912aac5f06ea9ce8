// Every script function of both languages called with the misuses a language's own test suite
// probes its C API with: no arguments, nil in each place, -1, 0, 2^31, 2^53, -2^31-1, NaN, empty
// and 1 MB texts, tables, wrong types, ids never made and ids of killed objects, a folder where
// a file belongs. No call may abort the program, draw a report from the address or
// undefined-behaviour checker, take more than 1 GiB or hang; a Python function may not fail
// without its exception. The functions come from the code's own tables (sweep_functions.h), so a
// new one is swept without an edit here; one that must not be called is listed below with its
// reason.
//
// One test per library and language, each its own CTest entry and process, which runs the
// calls in child processes so that one fault hides none of the others (sweep_run.h).
#include <gtest/gtest.h>
#include <lua.hpp>
#include <unistd.h>

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine/kernel.h"
#include "core/foundation/plugin_type.h"
#include "host/core/kernel.h"
#include "host/lua/lua_lib_registry.h"
#include "tests/host/binding/sweep/lua_sweep_language.h"
#include "tests/host/binding/sweep/sweep_cases.h"
#include "tests/host/binding/sweep/sweep_functions.h"
#include "tests/host/binding/sweep/sweep_run.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/plugins/python27/py_sweep_language.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace script_sweep_test {

using sweep::How;

// A function of one language ("lua", "python") or of both (null).
struct Named {
    const char* language;
    const char* library;
    const char* function;

    bool names(const std::string& in_language, const std::string& in_library,
               const std::string& name) const
    {
        return (!language || in_language == language) && in_library == library &&
               name == function;
    }
};

// ---- Functions the sweep does not call ----

struct LeftOut {
    Named function;
    const char* reason;
};

const LeftOut NOT_SWEPT[] = {
    {{nullptr, "utils", "stop_demo"}, "ends the program, by design"},
    {{nullptr, "utils", "thread_sleep"},
     "blocks the calling thread for as many milliseconds as it is given, by design"},
    {{nullptr, "utils", "set_new_scene_filename"},
     "ends the scene to load another in its place, by design"},
};

// ---- Faults known to fail the sweep ----

// A function known to fail the sweep in one of the ways given, while its mend is under way. Take
// its row out when the mend lands: the sweep fails while a row here no longer fails, so that none stays
// behind. A row that allows a hang is not held to that, as a call that takes about as long as
// the limit may pass on a quiet machine.
struct KnownFault {
    Named function;
    std::vector<How> hows;
};

// None now. (The generators of 987,654 segments were here: each mesh within its own limit, a
// process kept them all until it passed its resident limit; now every generated mesh shares one
// budget, and a build past what it has left is refused.)
const std::vector<KnownFault> KNOWN_FAULTS = {};

std::set<std::string> left_out_of(const std::string& language, const std::string& library)
{
    std::set<std::string> names;
    for (const LeftOut& row : NOT_SWEPT) {
        if (row.function.names(language, library, row.function.function))
            names.insert(row.function.function);
    }
    return names;
}

// The plug-ins the program loads at its start (host/plugin_api/plugin_rows.def), from the folder
// the build delivers them to, and the engine's own image codecs: a call then reaches what it
// reaches in the program. The Python host is linked into this program instead.
void load_the_programs_plugins()
{
    qoz::Kernel* kernel = qoz::Kernel::get();
    kernel->set_load_plugin_use_seach_path_state(true);
    kernel->add_dir_to_plugin_search_path(ZORVANE_PLUGIN_DIR);
#define VYK_PLUGIN_FILE(key, file, folder, kind, load, flag, ready)                                \
    if (std::string(#folder) != "OUTSIDE" && kind != vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE)             \
        kernel->load_plugin(file "_x64.so");
#include "host/plugin_api/plugin_rows.def"
#undef VYK_PLUGIN_FILE
    kernel->start_all_plugins();
    vyk::Kernel::get()->init_texture_mgr_core_image_plugins();
}

std::unique_ptr<sweep::Language> language_named(const std::string& name)
{
    if (name == "lua")
        return std::make_unique<sweep::LuaSweepLanguage>();
    return std::make_unique<sweep::PySweepLanguage>();
}

// ---- One library's sweep ----

class ScriptSweepTest : public capitest::CapiGLTest {
public:
    ScriptSweepTest(std::string language, std::string library, std::string filter)
        : language_(std::move(language)), library_(std::move(library)), filter_(std::move(filter))
    {
    }

    void TestBody() override
    {
        sweep::ChildSetting setting;
        if (sweep::child_setting(&setting))
            run_child(setting);
        run_parent();
    }

protected:
    // The parent opens no window.
    void TearDown() override
    {
        if (core)
            capitest::CapiGLTest::TearDown();
    }

private:
    // In a child: runs the calls, closes the window and ends the process without returning to
    // the test.
    [[noreturn]] void run_child(const sweep::ChildSetting& setting)
    {
        const sweep::Library library = sweep::library(language_, library_);
        const std::vector<sweep::Case> cases =
            sweep::cases_of(library, left_out_of(language_, library_));
        open_window("script sweep", 64, 48);
        load_the_programs_plugins();
        std::unique_ptr<sweep::Language> language = language_named(language_);
        std::string why;
        if (!window || !language->start(&why)) {
            std::cerr << "sweep: " << (window ? why : "no window") << std::endl;
            _exit(2);
        }
        sweep::Pool pool(*language, window->getid());
        if (!sweep::run_cases(*language, library, cases, pool, setting))
            _exit(sweep::POOL_FAILED_STATUS);
        language.reset();
        TearDown();
        setting.progress->phase = sweep::Progress::Done;
        _exit(0);
    }

    void run_parent()
    {
        const sweep::Library library = sweep::library(language_, library_);
        const std::vector<sweep::Case> cases =
            sweep::cases_of(library, left_out_of(language_, library_));
        const sweep::Outcome outcome = sweep::supervise(filter_, library, cases);
        ASSERT_EQ(outcome.fatal, "") << "the output is in " << outcome.folder;
        std::cout << "kq_" << library_ << " (" << language_ << "): " << library.functions.size()
                  << " functions, " << outcome.cases << " calls in " << outcome.seconds << " s, "
                  << outcome.children << " process(es) of at most " << outcome.peak_resident_mb
                  << " MB, " << outcome.failures.size() << " failure(s)" << std::endl;
        for (const auto& [index, seconds] : outcome.slow_calls)
            std::cout << "  slow:   " << sweep::text_of(library, cases[index]) << ": " << seconds
                      << " s" << std::endl;

        std::vector<bool> met(KNOWN_FAULTS.size(), false);
        EXPECT_EQ(unknown_failures(outcome, met), "") << "calls that failed";
        EXPECT_EQ(known_faults_not_met(met), "")
            << "known faults that no longer fail: take their rows out of KNOWN_FAULTS";
        // The children's output stays for a look at what failed.
        if (HasFailure()) {
            std::cout << "  the processes' output is in " << outcome.folder << std::endl;
        } else {
            std::error_code ignored;
            std::filesystem::remove_all(outcome.folder, ignored);
        }
    }

    // Each failure, known or not, with its report; the unknown ones as the answer. `met` marks
    // the rows of KNOWN_FAULTS that a failure matched.
    std::string unknown_failures(const sweep::Outcome& outcome, std::vector<bool>& met) const
    {
        std::ostringstream unknown;
        for (const sweep::Failure& failure : outcome.failures) {
            bool known = false;
            for (size_t k = 0; k < KNOWN_FAULTS.size(); ++k) {
                const std::vector<How>& hows = KNOWN_FAULTS[k].hows;
                if (std::find(hows.begin(), hows.end(), failure.how) != hows.end() &&
                    KNOWN_FAULTS[k].function.names(language_, library_, failure.function)) {
                    known = true;
                    met[k] = true;
                }
            }
            std::cout << (known ? "  known:  " : "  FAILED: ") << failure.call << ": "
                      << sweep::text_of(failure.how) << "\n      " << failure.report << std::endl;
            if (!known)
                unknown << "\n  " << failure.call << ": " << sweep::text_of(failure.how);
        }
        return unknown.str();
    }

    // The rows of KNOWN_FAULTS for this library that no failure matched.
    std::string known_faults_not_met(const std::vector<bool>& met) const
    {
        std::ostringstream rows;
        for (size_t k = 0; k < KNOWN_FAULTS.size(); ++k) {
            const Named& named = KNOWN_FAULTS[k].function;
            const std::vector<How>& hows = KNOWN_FAULTS[k].hows;
            const bool may_pass = std::find(hows.begin(), hows.end(), How::Hang) != hows.end();
            if (!met[k] && !may_pass && named.names(language_, library_, named.function))
                rows << "\n  kq_" << library_ << "." << named.function;
        }
        return rows.str();
    }

    std::string language_;
    std::string library_;
    std::string filter_;
};

// Each library of each language is a test suite of its own, LuaSweep_<library> or
// PythonSweep_<library>, and so its own CTest entry.
const bool REGISTERED = [] {
    for (const char* language : {"lua", "python"}) {
        const std::string suite_prefix =
            std::string(language) == "lua" ? "LuaSweep_" : "PythonSweep_";
        for (const std::string& library : sweep::library_names(language)) {
            const std::string suite = suite_prefix + library;
            const std::string test = "NoCallAbortsReportsHangsOrTakesAGigabyte";
            const std::string filter = suite + "." + test;
            ::testing::RegisterTest(
                suite.c_str(), test.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                [language, library, filter]() -> capitest::CapiGLTest* {
                    return new ScriptSweepTest(language, library, filter);
                });
        }
    }
    return true;
}();

// ---- What the sweep covers ----

// The functions of a library as the sweep lists them.
std::set<std::string> swept_names(const std::string& language, const std::string& library)
{
    std::set<std::string> names;
    for (const sweep::Function& function : sweep::library(language, library).functions)
        names.insert(function.name);
    return names;
}

// Every function that a Lua state offers under a library's table.
std::map<std::string, std::set<std::string>> functions_in_a_lua_state()
{
    std::map<std::string, std::set<std::string>> libraries;
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    qoz::lua_libs_register_all(state, "kq_");
    for (const std::string& library : sweep::library_names("lua")) {
        std::set<std::string>& names = libraries[library];
        lua_getglobal(state, ("kq_" + library).c_str());
        lua_pushnil(state);
        while (lua_type(state, -2) == LUA_TTABLE && lua_next(state, -2) != 0) {
            if (lua_type(state, -2) == LUA_TSTRING && lua_type(state, -1) == LUA_TFUNCTION)
                names.insert(lua_tostring(state, -2));
            lua_pop(state, 1);
        }
        lua_settop(state, 0);
    }
    lua_close(state);
    return libraries;
}

TEST(ScriptSweepCoverage, EveryFunctionALuaStateOffersIsSweptOrLeftOutWithItsReason)
{
    for (const auto& [library, names] : functions_in_a_lua_state()) {
        // Every function of the table is swept but those NOT_SWEPT lists.
        const std::set<std::string> swept = swept_names("lua", library);
        EXPECT_FALSE(names.empty()) << "kq_" << library;
        for (const std::string& name : names)
            EXPECT_TRUE(swept.count(name))
                << "kq_" << library << "." << name << " is neither swept nor left out";
        for (const std::string& name : swept)
            EXPECT_TRUE(names.count(name)) << "kq_" << library << "." << name
                                           << " is swept but no Lua state offers it";
    }
}

TEST(ScriptSweepCoverage, EveryFunctionAPythonModuleOffersIsSweptOrLeftOutWithItsReason)
{
    ASSERT_TRUE(python_test::host().is_started());
    ASSERT_TRUE(python_test::host().init_libs());
    PyGILState_STATE gil = PyGILState_Ensure();
    for (const std::string& library : sweep::library_names("python")) {
        const std::set<std::string> swept = swept_names("python", library);
        PyObject* module =
            PyDict_GetItemString(PyImport_GetModuleDict(), ("kq_" + library).c_str());
        ASSERT_NE(module, nullptr) << "kq_" << library;
        PyObject* names = PyModule_GetDict(module);
        PyObject* key = nullptr;
        PyObject* value = nullptr;
        Py_ssize_t at = 0;
        size_t offered = 0;
        while (PyDict_Next(names, &at, &key, &value)) {
            if (!PyCFunction_Check(value))
                continue;
            ++offered;
            const std::string name = PyUnicode_AsUTF8(key);
            EXPECT_TRUE(swept.count(name))
                << "kq_" << library << "." << name << " is neither swept nor left out";
        }
        EXPECT_EQ(offered, swept.size()) << "kq_" << library;
    }
    PyGILState_Release(gil);
}

// A row of the lists that names no function of the tables stays behind unnoticed otherwise.
TEST(ScriptSweepCoverage, EveryFunctionTheListsNameIsInALibraryTable)
{
    std::vector<Named> named;
    for (const LeftOut& row : NOT_SWEPT)
        named.push_back(row.function);
    for (const KnownFault& row : KNOWN_FAULTS)
        named.push_back(row.function);
    for (const Named& row : named) {
        bool found = false;
        for (const char* language : {"lua", "python"}) {
            if (row.language && std::string(row.language) != language)
                continue;
            found = found || swept_names(language, row.library).count(row.function) > 0;
        }
        EXPECT_TRUE(found) << "kq_" << row.library << "." << row.function
                           << " is in no library table";
    }
}

struct RoleCase {
    const char* library;
    const char* name;
    qoz::binding::KindWord kind;
    bool known_kind;
    sweep::Role role;
    const char* object;
};

TEST(ScriptSweepCoverage, AnArgumentsRoleFollowsFromItsKindAndName)
{
    using qoz::binding::KindWord;
    using sweep::Role;
    const RoleCase cases[] = {
        {"texture", "texture_id", KindWord::Integer, true, Role::Id, "texture"},
        {"texture", "dst_texture_id", KindWord::Integer, true, Role::Id, "texture"},
        {"camera", "id", KindWord::Integer, true, Role::Id, "camera"},
        {"render_target", "rt_id", KindWord::Integer, true, Role::Id, "render_target"},
        {"mesh", "mesh_ptr", KindWord::Pointer, true, Role::Pointer, "mesh"},
        {"utils", "render_window_ptr", KindWord::Pointer, true, Role::Pointer, "render_window"},
        {"utils", "object_id", KindWord::Integer, true, Role::Id, "mesh"},
        {"texture", "filename", KindWord::Text, true, Role::File, ""},
        {"model", "model_directory", KindWord::Text, true, Role::File, ""},
        {"texture", "absolute_path", KindWord::Flag, true, Role::Number, ""},
        {"gpu_program", "uniform_name", KindWord::Text, true, Role::Text, ""},
        {"polyline", "positions", KindWord::Table, true, Role::Table, ""},
        {"utils", "absolute_path", KindWord::Value, false, Role::Number, ""},
        {"utils", "script_name", KindWord::Value, false, Role::Text, ""},
        {"utils", "library_filename", KindWord::Value, false, Role::File, ""},
        {"utils", "cl_id", KindWord::Value, false, Role::Id, ""},
        {"utils", "width", KindWord::Value, false, Role::Number, ""},
    };
    for (const RoleCase& c : cases) {
        const sweep::Argument argument =
            sweep::argument_from(c.library, c.name, c.known_kind ? &c.kind : nullptr);
        EXPECT_EQ(argument.role, c.role) << c.library << " " << c.name;
        EXPECT_EQ(argument.object, c.object) << c.library << " " << c.name;
    }
}

}  // namespace script_sweep_test
