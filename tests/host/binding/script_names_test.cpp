// The names a running script sees in each language: every entry of the kq_ tables of a Lua
// host's script state and of the kq_ modules of the Python host, held against the list kept
// beside this test (script_names.txt), so that the libraries' tables cannot gain, lose or
// rename a function unnoticed. Setting ZORVANE_SCRIPT_NAMES_OUT to a file writes the seen list
// there, for a change that means to alter it.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/lua/kmod_lua.h"
#include "tests/host/binding/script_names_kept.h"
#include "tests/plugins/python27/python_test_fixture.h"

namespace script_names_test {

using Names = std::vector<std::string>;

const char* const PREFIX = "kq_";

bool has_prefix(const std::string& name) { return name.rfind(PREFIX, 0) == 0; }

// "lua kq_lib.name", with " (type)" after an entry that is not a function.
Names lua_names()
{
    qoz::Kmod_Lua host;
    lua_State* state = static_cast<lua_State*>(host.create_new_script_state());
    Names names;
    if (!state)
        return names;
    lua_pushglobaltable(state);
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        const std::string library =
            lua_type(state, -2) == LUA_TSTRING ? lua_tostring(state, -2) : "";
        if (has_prefix(library) && lua_istable(state, -1)) {
            lua_pushnil(state);
            while (lua_next(state, -2)) {
                std::string entry = "lua " + library + ".";
                entry += lua_type(state, -2) == LUA_TSTRING ? lua_tostring(state, -2) : "?";
                if (!lua_isfunction(state, -1))
                    entry += std::string(" (") + luaL_typename(state, -1) + ")";
                names.push_back(entry);
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    host.kill_script_state(state);
    std::sort(names.begin(), names.end());
    return names;
}

// "python kq_module.name" for every name of the module but its own dunder ones, with " (type)"
// after one that is not a built-in function.
Names python_names()
{
    EXPECT_TRUE(python_test::run(
        "import sys\n"
        "def _script_names():\n"
        "    names = []\n"
        "    for module_name in sorted(m for m in sys.modules if m.startswith('kq_')):\n"
        "        module = sys.modules[module_name]\n"
        "        for name in dir(module):\n"
        "            if name.startswith('__'):\n"
        "                continue\n"
        "            value = getattr(module, name)\n"
        "            kind = type(value).__name__\n"
        "            suffix = '' if kind == 'builtin_function_or_method' else ' (' + kind + ')'\n"
        "            names.append('python ' + module_name + '.' + name + suffix)\n"
        "    return '\\n'.join(sorted(names))\n"
        "script_names = _script_names()\n"));
    std::string text = python_test::global_repr("script_names");
    // repr() quotes the text and shows each line break as \n.
    Names names;
    if (text.size() < 2)
        return names;
    text = text.substr(1, text.size() - 2);
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find("\\n", start);
        const size_t length = end == std::string::npos ? std::string::npos : end - start;
        names.push_back(text.substr(start, length));
        if (end == std::string::npos)
            break;
        start = end + 2;
    }
    return names;
}

// The lines of `seen` missing from `kept` ("+ ") and of `kept` missing from `seen` ("- ").
std::string differences(const Names& kept, const Names& seen)
{
    std::string text;
    for (const std::string& name : seen)
        if (!std::binary_search(kept.begin(), kept.end(), name))
            text += "+ " + name + "\n";
    for (const std::string& name : kept)
        if (!std::binary_search(seen.begin(), seen.end(), name))
            text += "- " + name + "\n";
    return text;
}

TEST(ScriptNames, EachLanguageSeesTheKeptNames)
{
    const Names lua = lua_names();
    const Names python = python_names();
    if (const char* out = std::getenv("ZORVANE_SCRIPT_NAMES_OUT")) {
        std::ofstream file(out);
        for (const Names* names : {&lua, &python})
            for (const std::string& name : *names)
                file << name << "\n";
    }
    struct Case {
        const char* language;
        const Names& seen;
    };
    const Case cases[] = {{"lua ", lua}, {"python ", python}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        Names kept = script_names_kept::lines(c.language);
        std::sort(kept.begin(), kept.end());
        EXPECT_GT(c.seen.size(), 1000u) << "the libraries were not all registered";
        EXPECT_EQ(differences(kept, c.seen), "");
    }
}

}  // namespace script_names_test
