#include "host/lua/lua_called_function.h"

#include <cstddef>
#include <cstring>

#include "host/script_docs/script_docs.h"

namespace qoz {

namespace {

// The module name under which Lua files the global table.
const char* const GLOBALS_MODULE = "_G";

// Pushes the module's name and the field's name under which a loaded module holds the function
// at `function` (the libraries are filed there under their global names); else pushes nothing.
// Everything here runs while an error is being raised: it holds nothing a jump would skip.
bool push_loaded_place(lua_State* state, int function)
{
    luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    const int loaded = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, loaded) != 0) {
        const int module = lua_gettop(state);
        if (lua_type(state, module - 1) == LUA_TSTRING && lua_istable(state, module)) {
            lua_pushnil(state);
            while (lua_next(state, module) != 0) {
                if (lua_type(state, -2) == LUA_TSTRING && lua_rawequal(state, -1, function)) {
                    lua_pop(state, 1);
                    // The module's name and the field's, in place of the walk.
                    lua_pushvalue(state, module - 1);
                    lua_replace(state, loaded);
                    lua_replace(state, loaded + 1);
                    lua_settop(state, loaded + 1);
                    return true;
                }
                lua_pop(state, 1);
            }
        }
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
    return false;
}

// Pushes the running function, or nothing (a function called from the host has no frame).
bool push_running_function(lua_State* state)
{
    lua_Debug call;
    return lua_getstack(state, 0, &call) && lua_getinfo(state, "f", &call);
}

// The library whose table describes `function` of the module named `module` ("kq_object" for
// the prefix "kq_"): the longest library name that ends the module's name and has a row of
// that name, so that whatever the prefix, "kq_gpu_program" is the library "gpu_program".
bool find_described(const char* module, const char* function, ScriptFunctionDoc* found)
{
    const size_t module_length = std::strlen(module);
    size_t best = 0;
    for (size_t i = 0; i < ScriptDocs::library_count(); ++i) {
        const ScriptDocTable& table = ScriptDocs::table_at(i);
        const size_t length = std::strlen(table.library);
        if (length == 0 || length > module_length || length <= best ||
            std::strcmp(module + module_length - length, table.library) != 0)
            continue;
        ScriptFunctionDoc doc{};
        if (ScriptDocs::find(table, function, &doc)) {
            *found = doc;
            best = length;
        }
    }
    return best > 0;
}

// The name at `argument` (from 1) of a list such as "name, vs, [gs]" into `name`; false past
// the list's end or for a name that does not fit.
bool argument_name_at(const char* list, int argument, char* name, size_t room)
{
    const char* start = list;
    for (int i = 1; i < argument; ++i) {
        start = std::strchr(start, ',');
        if (!start)
            return false;
        ++start;
    }
    start += std::strspn(start, " [");
    const size_t length = std::strcspn(start, " ],");
    if (length == 0 || length >= room)
        return false;
    std::memcpy(name, start, length);
    name[length] = '\0';
    return true;
}

}  // namespace

void LuaCalledFunction::push_called_name(lua_State* state)
{
    luaL_checkstack(state, 6, "no room for the error");
    lua_Debug call;
    if (lua_getstack(state, 0, &call) && lua_getinfo(state, "n", &call) && call.name) {
        lua_pushstring(state, call.name);
        return;
    }
    if (push_running_function(state)) {
        const int function = lua_gettop(state);
        const bool placed = push_loaded_place(state, function);
        if (placed) {
            // Globals are filed as the module "_G": their own name says enough.
            if (std::strcmp(lua_tostring(state, -2), GLOBALS_MODULE) == 0)
                lua_pushvalue(state, -1);
            else
                lua_pushfstring(state, "%s.%s", lua_tostring(state, -2), lua_tostring(state, -1));
            lua_replace(state, function);
            lua_settop(state, function);
            return;
        }
        lua_pop(state, 1);
    }
    lua_pushliteral(state, "?");
}

bool LuaCalledFunction::push_argument_name(lua_State* state, int argument)
{
    luaL_checkstack(state, 6, "no room for the error");
    if (argument < 1 || !push_running_function(state))
        return false;
    const int function = lua_gettop(state);
    ScriptFunctionDoc doc{};
    char name[64];
    const bool named = push_loaded_place(state, function) &&
                       find_described(lua_tostring(state, -2), lua_tostring(state, -1), &doc) &&
                       argument_name_at(doc.arguments, argument, name, sizeof name);
    lua_settop(state, function - 1);
    if (named)
        lua_pushstring(state, name);
    return named;
}

}  // namespace qoz
