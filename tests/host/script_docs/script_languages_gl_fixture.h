// Test support for the libraries written once for both languages: a script state of each
// language, the Lua host's and the process's Python interpreter, over either a headless window
// (ScriptLanguagesGLTest) or a started core into whose slots a test loads recording plug-in
// fakes (ScriptLanguagesPluginTest). A test is written once (TEST_P) and runs in each
// language; the code it runs is text that both languages read alike (assignments, calls with
// numbers and quoted texts), and what a call gives back is shown in the same form in both (see
// outcome), so that a case names one outcome, or one per language where they differ.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <utility>
#include <vector>

#include "host/core/kmod_lua.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace script_languages {

enum class Language { Lua, Python };

inline std::string language_name(const ::testing::TestParamInfo<Language>& info)
{
    return info.param == Language::Lua ? "Lua" : "Python";
}

// The outcome of a case in each language: one text for both, or Lua's and Python's.
struct Outcome {
    Outcome(const char* both) : lua(both), python(both) {}
    Outcome(std::string lua_text, std::string python_text)
        : lua(std::move(lua_text)), python(std::move(python_text))
    {
    }
    // A whole number: a float in Lua, an int in Python.
    static Outcome whole(const std::string& digits) { return {digits + ".0", digits}; }
    std::string lua;
    std::string python;
};

// The script state of the test's language over what Base starts; call start_languages from
// SetUp once Base's part is up.
template <class Base>
class ScriptLanguages : public Base, public ::testing::WithParamInterface<Language> {
protected:
    void start_languages()
    {
        if (lua()) {
            state = static_cast<lua_State*>(host.create_new_script_state());
            ASSERT_NE(state, nullptr);
        } else {
            ASSERT_TRUE(python_test::host().is_started());
            ASSERT_TRUE(python_test::host().init_libs());
        }
    }

    void TearDown() override
    {
        if (state)
            host.kill_script_state(state);
        Base::TearDown();
    }

    bool lua() const { return GetParam() == Language::Lua; }

    // Makes the libraries kq_<name> reachable by those names: Python imports its modules, Lua
    // has its tables already.
    bool use_libraries(const std::string& names)
    {
        return lua() || python_test::run("import " + names);
    }

    // The outcome this language should give.
    std::string expected(const Outcome& outcome) const
    {
        return lua() ? outcome.lua : outcome.python;
    }

    // Sets the global `name` to a text, whatever characters it holds.
    void set_text(const char* name, const char* text)
    {
        if (lua()) {
            lua_pushstring(state, text);
            lua_setglobal(state, name);
            return;
        }
        PyGILState_STATE gil = PyGILState_Ensure();
        PyObject* value = PyUnicode_FromString(text);
        PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), name, value);
        Py_XDECREF(value);
        PyGILState_Release(gil);
    }

    // Runs statements; false, with the error added to the test, when they fail.
    bool run(const std::string& code)
    {
        if (!lua())
            return python_test::run(code);
        if (luaL_dostring(state, code.c_str()) == LUA_OK)
            return true;
        ADD_FAILURE() << code << ": " << lua_tostring(state, -1);
        lua_pop(state, 1);
        return false;
    }

    // What `call` gives back, each value as the language shows it (Lua's tostring, Python's
    // repr; a text as it is), joined by ", ": "" for nothing, "1.0, 2.0" for two floats, "7" for
    // a Python int that Lua gives as "7.0". An error gives "error: <message>" (Python:
    // "<exception type>: <message>").
    std::string outcome(const std::string& call)
    {
        if (!lua()) {
            const bool ran = python_test::run(
                "try:\n"
                "    _v = " + call + "\n"
                "    _outcome = '' if _v is None else ', '.join(\n"
                "        x if isinstance(x, str) else repr(x)\n"
                "        for x in (_v if isinstance(_v, tuple) else (_v,)))\n"
                "except Exception as _error:\n"
                "    _outcome = type(_error).__name__ + ': ' + str(_error)\n");
            return ran ? py_outcome::global_text("_outcome") : "<the call does not compile>";
        }
        const int top = lua_gettop(state);
        std::string shown;
        if (luaL_loadstring(state, ("return " + call).c_str()) != LUA_OK ||
            lua_pcall(state, 0, LUA_MULTRET, 0) != LUA_OK) {
            shown = std::string("error: ") + lua_tostring(state, -1);
        } else {
            for (int i = top + 1; i <= lua_gettop(state); ++i) {
                shown += i > top + 1 ? ", " : "";
                shown += luaL_tolstring(state, i, nullptr);
                lua_pop(state, 1);
            }
        }
        lua_settop(state, top);
        return shown;
    }

    // The whole number `call` gives; -1 and a failure when it gives anything else.
    int whole_number(const std::string& call)
    {
        const std::string shown = outcome(call);
        const std::string digits = shown.size() > 2 && shown.compare(shown.size() - 2, 2, ".0") == 0
                                       ? shown.substr(0, shown.size() - 2)
                                       : shown;
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
            ADD_FAILURE() << call << " gave " << shown;
            return -1;
        }
        return std::stoi(digits);
    }

    qoz::Kmod_Lua host;
    lua_State* state = nullptr;
};

class ScriptLanguagesGLTest : public ScriptLanguages<capitest::CapiGLTest> {
protected:
    static constexpr int WIDTH = 64;
    static constexpr int HEIGHT = 48;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(open_window("script languages", WIDTH, HEIGHT, gl_major()));
        ASSERT_NO_FATAL_FAILURE(start_languages());
    }

    virtual int gl_major() const { return 3; }

    // The view after `code` ran on a black view.
    std::vector<unsigned char> view_after(const std::string& code)
    {
        return hosttest::view_after(WIDTH, HEIGHT, code, [this](const std::string& statements) {
            return ::testing::AssertionResult(run(statements));
        });
    }
};

// A started core with one window on the recording renderer; a test loads the fakes it needs.
class ScriptLanguagesPluginTest : public ScriptLanguages<capitest::PluginCore> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(capitest::PluginCore::SetUp());
        ASSERT_NO_FATAL_FAILURE(start_languages());
    }
};

}  // namespace script_languages
