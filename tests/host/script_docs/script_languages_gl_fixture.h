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

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "host/capi/capi_material.h"
#include "host/capi/capi_mesh.h"
#include "host/capi/capi_object.h"
#include "host/lua/kmod_lua.h"
#include "tests/host/capi/capi_gl_window.h"
#include "tests/host/capi/capi_plugin_fixture.h"
#include "tests/host/gl_quad.h"
#include "tests/plugins/python27/py_call_outcome.h"

namespace script_languages {

enum class Language { Lua, Python };

// Which languages run a case: most run in both; a function or a form of call that one language
// lacks runs in the other only.
enum class In { Both, LuaOnly, PythonOnly };

inline std::string language_name(const ::testing::TestParamInfo<Language>& info)
{
    return info.param == Language::Lua ? "Lua" : "Python";
}

// Runs the tests of a fixture of this file once in each language.
#define INSTANTIATE_IN_BOTH_LANGUAGES(suite)                                                \
    INSTANTIATE_TEST_SUITE_P(BothLanguages, suite,                                          \
                             ::testing::Values(script_languages::Language::Lua,             \
                                               script_languages::Language::Python),         \
                             script_languages::language_name)

// The outcome of a case in each language: one text for both, or Lua's and Python's.
struct Outcome {
    Outcome(const char* both) : lua(both), python(both) {}
    Outcome(const std::string& both) : lua(both), python(both) {}
    Outcome(std::string lua_text, std::string python_text)
        : lua(std::move(lua_text)), python(std::move(python_text))
    {
    }
    // A whole number: a float in Lua, an int in Python.
    static Outcome whole(const std::string& digits) { return {digits + ".0", digits}; }
    // Values as Python shows them, whose whole numbers Lua shows as floats: "1, 2, name" is
    // "1.0, 2.0, name" in Lua.
    static Outcome wholes(const std::string& python_text)
    {
        std::string lua_text;
        for (size_t start = 0; start <= python_text.size();) {
            size_t end = python_text.find(", ", start);
            if (end == std::string::npos)
                end = python_text.size();
            const std::string value = python_text.substr(start, end - start);
            const size_t digits = value.find_first_not_of('-') == 1 ? 1 : 0;
            const bool whole = value.size() > digits &&
                               value.find_first_not_of("0123456789", digits) == std::string::npos;
            lua_text += (start ? ", " : "") + value + (whole ? ".0" : "");
            start = end + 2;
        }
        return {lua_text, python_text};
    }
    std::string lua;
    std::string python;
};

// The outcomes most rows give: nothing, and the whole numbers 0 and 1.
inline const Outcome NOTHING = "";
inline const Outcome ZERO = Outcome::whole("0");
inline const Outcome ONE = Outcome::whole("1");

// A call and what it gives, in the languages `in` names; the call may be written per language.
struct Case {
    In in;
    Outcome call;
    Outcome outcome;
};

// The library `meshes`, which makes and reads what a test of another library needs straight
// from the script API, so that the test does not lean on the mesh library's own functions:
// quad(w, h), box(w, h, d, sx, sy, sz) and material() make one and give its id (0 when
// refused); add_child(parent, child) links two nodes; vertex(mesh, k) gives x, y, z, w,
// normal(mesh, k) x, y, z, colour(mesh, k) r, g, b, a and face(mesh, f) its three indexes;
// set_normal(mesh, k, x, y, z) writes one normal. Every argument is read as a number; ids and
// indexes come back as ints in Python.
namespace mesh_helpers {

using Numbers = std::vector<double>;

struct Helper {
    const char* name;
    Numbers (*call)(const Numbers& arguments);
    bool whole;  // the values are ids or indexes
};

inline double argument(const Numbers& arguments, size_t i)
{
    return i < arguments.size() ? arguments[i] : 0.0;
}
inline int id_at(const Numbers& arguments, size_t i)
{
    return static_cast<int>(argument(arguments, i));
}
inline float float_at(const Numbers& arguments, size_t i)
{
    return static_cast<float>(argument(arguments, i));
}

inline const std::vector<Helper>& helpers()
{
    static const std::vector<Helper> table = {
        {"quad",
         [](const Numbers& a) {
             int id = 0;
             QOZ_C_Mesh_Create_Quad(0, &id, float_at(a, 0), float_at(a, 1));
             return Numbers{double(id)};
         },
         true},
        {"box",
         [](const Numbers& a) {
             int id = 0;
             QOZ_C_Mesh_Create_Box(0, &id, float_at(a, 0), float_at(a, 1), float_at(a, 2),
                                   id_at(a, 3), id_at(a, 4), id_at(a, 5));
             return Numbers{double(id)};
         },
         true},
        {"material",
         [](const Numbers&) {
             int id = 0;
             qoz_material_create(0, &id);
             return Numbers{double(id)};
         },
         true},
        {"add_child",
         [](const Numbers& a) {
             qoz_node_add_child(id_at(a, 0), id_at(a, 1));
             return Numbers{};
         },
         true},
        {"vertex",
         [](const Numbers& a) {
             float x = 0, y = 0, z = 0, w = 0;
             qoz_mesh_get_vertex_position(id_at(a, 0), static_cast<unsigned long>(argument(a, 1)),
                                          &x, &y, &z, &w);
             return Numbers{x, y, z, w};
         },
         false},
        {"normal",
         [](const Numbers& a) {
             float x = 0, y = 0, z = 0;
             qoz_mesh_get_vertex_normal(id_at(a, 0), static_cast<unsigned long>(argument(a, 1)),
                                        &x, &y, &z);
             return Numbers{x, y, z};
         },
         false},
        {"colour",
         [](const Numbers& a) {
             float r = 0, g = 0, b = 0, alpha = 0;
             qoz_mesh_get_vertex_color(id_at(a, 0), static_cast<unsigned long>(argument(a, 1)),
                                       &r, &g, &b, &alpha);
             return Numbers{r, g, b, alpha};
         },
         false},
        {"face",
         [](const Numbers& a) {
             unsigned int first = 0, second = 0, third = 0;
             qoz_mesh_get_face_indexes(id_at(a, 0), static_cast<unsigned long>(argument(a, 1)),
                                       &first, &second, &third);
             return Numbers{double(first), double(second), double(third)};
         },
         true},
        {"set_normal",
         [](const Numbers& a) {
             qoz_mesh_set_vertex_normal(id_at(a, 0), static_cast<unsigned long>(argument(a, 1)),
                                        float_at(a, 2), float_at(a, 3), float_at(a, 4));
             return Numbers{};
         },
         false},
    };
    return table;
}

// Lua: each helper a closure over its index in the table.
inline int lua_helper(lua_State* state)
{
    const size_t index = static_cast<size_t>(lua_tointeger(state, lua_upvalueindex(1)));
    const Helper& helper = helpers()[index];
    Numbers arguments;
    for (int i = 1; i <= lua_gettop(state); ++i)
        arguments.push_back(lua_tonumber(state, i));
    const Numbers values = helper.call(arguments);
    for (double value : values)
        lua_pushnumber(state, value);
    return static_cast<int>(values.size());
}

inline void add_to_lua(lua_State* state)
{
    lua_newtable(state);
    for (size_t i = 0; i < helpers().size(); ++i) {
        lua_pushinteger(state, static_cast<lua_Integer>(i));
        lua_pushcclosure(state, lua_helper, 1);
        lua_setfield(state, -2, helpers()[i].name);
    }
    lua_setglobal(state, "meshes");
}

// Python: each helper a built-in function whose self is its index in the table; one value
// comes back as itself, more as a tuple.
inline PyObject* python_helper(PyObject* self, PyObject* args)
{
    const Helper& helper = helpers()[PyLong_AsSize_t(self)];
    Numbers arguments;
    for (Py_ssize_t i = 0; i < PyTuple_Size(args); ++i)
        arguments.push_back(PyFloat_AsDouble(PyTuple_GetItem(args, i)));
    if (PyErr_Occurred())
        return nullptr;
    const Numbers values = helper.call(arguments);
    if (values.empty())
        Py_RETURN_NONE;
    PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        PyObject* value = helper.whole ? PyLong_FromLong(static_cast<long>(values[i]))
                                       : PyFloat_FromDouble(values[i]);
        PyTuple_SetItem(tuple, static_cast<Py_ssize_t>(i), value);
    }
    if (values.size() > 1)
        return tuple;
    PyObject* single = PyTuple_GetItem(tuple, 0);
    Py_INCREF(single);
    Py_DECREF(tuple);
    return single;
}

inline bool add_to_python()
{
    static PyMethodDef definition = {"mesh_helper", python_helper, METH_VARARGS, nullptr};
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* module = PyModule_New("meshes");
    bool added = module != nullptr;
    for (size_t i = 0; added && i < helpers().size(); ++i) {
        PyObject* index = PyLong_FromSize_t(i);
        PyObject* function = PyCFunction_NewEx(&definition, index, nullptr);
        Py_XDECREF(index);
        added = function && PyModule_AddObject(module, helpers()[i].name, function) == 0;
    }
    if (added) {
        added = PyDict_SetItemString(PyModule_GetDict(PyImport_AddModule("__main__")), "meshes",
                                     module) == 0;
    }
    Py_XDECREF(module);
    PyGILState_Release(gil);
    return added;
}

}  // namespace mesh_helpers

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
        if (!libraries().empty()) {
            ASSERT_TRUE(use_libraries(libraries()));
        }
    }

    // The libraries the test's scripts use, as use_libraries takes them ("kq_a, kq_b as b");
    // start_languages makes them reachable.
    virtual std::string libraries() const { return ""; }

    void TearDown() override
    {
        if (state)
            host.kill_script_state(state);
        Base::TearDown();
    }

    bool lua() const { return GetParam() == Language::Lua; }

    bool runs_here(In in) const { return in == In::Both || (in == In::LuaOnly) == lua(); }

    // Makes the libraries kq_<name> reachable by those names, and by a short name too where an
    // entry reads "kq_<name> as <short>": Python imports its modules, Lua has its tables already.
    bool use_libraries(const std::string& names)
    {
        std::string imports;
        std::string short_names;
        for (size_t start = 0; start < names.size();) {
            size_t end = names.find(", ", start);
            if (end == std::string::npos)
                end = names.size();
            const std::string entry = names.substr(start, end - start);
            const size_t as = entry.find(" as ");
            const std::string library = entry.substr(0, as);
            imports += (imports.empty() ? "import " : ", ") + library;
            if (as != std::string::npos)
                short_names += entry.substr(as + 4) + " = " + library + "\n";
            start = end + 2;
        }
        return (lua() || python_test::run(imports)) && (short_names.empty() || run(short_names));
    }

    // The names of the functions the library kq_<name> shows scripts, sorted.
    std::vector<std::string> functions_of(const std::string& name)
    {
        const std::string library = "kq_" + name;
        const std::string names =
            lua() ? outcome("(function() local names = {} for k in pairs(" + library +
                            ") do names[#names + 1] = k end table.sort(names) "
                            "return table.concat(names, ' ') end)()")
                  : outcome("' '.join(sorted(n for n in dir(" + library +
                            ") if not n.startswith('__')))");
        std::vector<std::string> split;
        for (size_t start = 0; start < names.size();) {
            size_t end = names.find(' ', start);
            if (end == std::string::npos)
                end = names.size();
            split.push_back(names.substr(start, end - start));
            start = end + 1;
        }
        return split;
    }

    // Gives scripts the library `meshes` (see mesh_helpers).
    bool use_mesh_helpers()
    {
        if (lua()) {
            mesh_helpers::add_to_lua(state);
            return true;
        }
        return mesh_helpers::add_to_python();
    }

    // The numbers `call` gives, in order; a failure when it gives anything else.
    std::vector<double> numbers(const std::string& call)
    {
        const std::string shown = outcome(call);
        std::vector<double> values;
        for (size_t start = 0; start < shown.size();) {
            size_t end = shown.find(", ", start);
            if (end == std::string::npos)
                end = shown.size();
            const std::string text = shown.substr(start, end - start);
            char* rest = nullptr;
            values.push_back(std::strtod(text.c_str(), &rest));
            if (rest == text.c_str() || *rest != '\0') {
                ADD_FAILURE() << call << " gave " << shown;
                return {};
            }
            start = end + 2;
        }
        return values;
    }

    // The outcome this language should give.
    std::string expected(const Outcome& outcome) const
    {
        return lua() ? outcome.lua : outcome.python;
    }

    // Each case that runs in this language gives its outcome.
    template <class Cases>
    void expect_outcomes(const Cases& cases)
    {
        for (const Case& c : cases) {
            if (runs_here(c.in)) {
                const std::string call = expected(c.call);
                EXPECT_EQ(outcome(call), expected(c.outcome)) << call;
            }
        }
    }
    void expect_outcomes(const std::vector<Case>& cases)
    {
        expect_outcomes<std::vector<Case>>(cases);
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
            // Without the place of the call, which names the chunk the test made.
            std::string message = lua_tostring(state, -1);
            if (message.rfind("[string \"", 0) == 0) {
                const size_t text = message.find(": ", message.find("\"]:"));
                if (text != std::string::npos)
                    message.erase(0, text + 2);
            }
            shown = "error: " + message;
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

    // Whether `call` raised the error of a number that no integer of its argument's width
    // holds: Lua's argument error, Python's OverflowError (ValueError for NaN).
    bool refuses_number(const std::string& call)
    {
        const std::string shown = outcome(call);
        if (lua())
            return shown.rfind("error: ", 0) == 0 &&
                   (shown.find("is out of the range of a") != std::string::npos ||
                    shown.find("number has no integer representation") != std::string::npos);
        return shown.rfind("OverflowError: ", 0) == 0 || shown.rfind("ValueError: ", 0) == 0;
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
