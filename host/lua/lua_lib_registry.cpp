/*
 * Keeps the table of script libraries, registers them into Lua states and prints their function
 * names. The list lua_libs.def is expanded three times, into the table, the matching indices and
 * one registration function per library. Registration runs through protected calls, so a Lua error
 * ends as a logged message and a false result. Each success sets a process-wide flag that the
 * listing tests, so a library must be registered before it can be printed.
 */
#include "host/lua/lua_lib_registry.h"

#include <lua.hpp>

#include <atomic>
#include <cstring>
#include <string>

#include "host/base/utils.h"

namespace qoz {

namespace {

// ---- The libraries ----

struct LuaLibrary {
    const char* name;
    const LuaLibRows* rows;
};

// For mesh this gives {"mesh", &lua_lib_mesh}; the entry argument serves only the registration
// functions below.
#define QOZ_LUA_LIB(entry, name) {#name, &lua_lib_##name},
const LuaLibrary LIBRARIES[] = {
#include "host/lua/lua_libs.def"
};

constexpr size_t LIBRARY_COUNT = sizeof LIBRARIES / sizeof LIBRARIES[0];

// Expanding the same list keeps LIBRARY_mesh equal to the position of mesh in LIBRARIES, whatever
// the order. The list has to undefine the macro itself, since nothing here does so between the
// definitions.
#define QOZ_LUA_LIB(entry, name) LIBRARY_##name,
enum LibraryIndex : size_t {
#include "host/lua/lua_libs.def"
};

// A listing shows a library only once some state has it: before that there is nothing of it
// to show.
std::atomic<bool> g_registered[LIBRARY_COUNT];

// The listing's own order; app, as, dl and gpumon are registered but never listed.
const char* const LISTED_LIBRARIES[] = {
    "asus_aura",  "audio",         "av",          "camera",      "font",   "quorv",
    "gpu_buffer", "gpu_program",   "imagemagick", "imgui",       "input",  "leap",
    "light",      "logiled",       "material",    "mesh",        "model",  "nvg",
    "node",       "object",        "opencl",      "vr",          "ps",     "physx3",
    "polyline",   "render_target", "renderer",    "rivatuner",   "rpi",    "skybox",
    "sqlite3",    "texture",       "utils",       "vertex_pool", "window",
};

const char* const DEFAULT_PREFIX = "qoz_";

// Matches the exact, case-sensitive name. The index is written only on a match, so callers test
// the returned pointer before using it.
const LuaLibrary* find_library(const char* name, size_t* index)
{
    if (!name)
        return nullptr;
    for (size_t i = 0; i < LIBRARY_COUNT; ++i) {
        if (strcmp(LIBRARIES[i].name, name) == 0) {
            *index = i;
            return &LIBRARIES[i];
        }
    }
    return nullptr;
}

// The index is not checked: callers pass a LIBRARY_ constant or a value below LIBRARY_COUNT. The
// flag is never cleared, so it outlives the state that set it.
bool register_library(lua_State* state, const char* prefix, size_t index)
{
    const LuaLibrary& library = LIBRARIES[index];
    bool registered = QOZ_Lua_Register_lib(state, prefix, library.name, library.rows->rows);
    if (registered)
        g_registered[index] = true;
    return registered;
}

// ---- Registration into a state ----
// The bodies below run inside lua_pcall: Lua leaves them by longjmp on an error, so they keep
// nothing that needs destroying.

struct RegisterRequest {
    const char* name;
    const luaL_Reg* functions;
    // Presizes a newly created library table; a wrong value would cost only memory or rehashing.
    int size_hint;
    // Written by the body and read after the protected call, so it is reported even if a later
    // step fails.
    bool replaced;
};

// Pushes the global table at a dotted path, making the tables that are missing. A value in
// the way that is not a table is replaced, so that a script's stray global cannot stop the
// library from loading. Raw reads and writes: a script guarding its globals with a metatable
// does not keep the libraries out either.
void push_global_path(lua_State* state, RegisterRequest* request)
{
    lua_pushglobaltable(state);
    const char* segment = request->name;
    for (;;) {
        // For "a.b" the first round handles "a" inside the globals and the second handles "b"
        // inside that table.
        const char* dot = strchr(segment, '.');
        size_t length = dot ? static_cast<size_t>(dot - segment) : strlen(segment);
        lua_pushlstring(state, segment, length);
        if (lua_rawget(state, -2) != LUA_TTABLE) {
            // The old value is kept in the test so that a replacement at an earlier segment is not
            // forgotten; a missing value does not count as one.
            request->replaced = request->replaced || !lua_isnil(state, -1);
            lua_pop(state, 1);
            lua_createtable(state, 0, dot ? 1 : request->size_hint);
            // The stack is now parent, new table, key, table copy, which puts the parent at -4 for
            // the raw write.
            lua_pushlstring(state, segment, length);
            lua_pushvalue(state, -2);
            lua_rawset(state, -4);
        }
        // Drops the parent, so one table is left on the stack whatever the depth of the path.
        lua_remove(state, -2);
        if (!dot)
            return;
        segment = dot + 1;
    }
}

int register_lib_body(lua_State* state)
{
    RegisterRequest* request = static_cast<RegisterRequest*>(lua_touserdata(state, 1));
    if (request->name) {
        luaL_getsubtable(state, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
        // A table already in the loaded table under this name is reused and receives the
        // functions; the global path is then not touched.
        if (lua_getfield(state, -1, request->name) != LUA_TTABLE) {
            lua_pop(state, 1);
            push_global_path(state, request);
            lua_pushvalue(state, -1);
            // Recording the table lets a second registration of the same name find it again.
            lua_setfield(state, -3, request->name);
        }
        lua_remove(state, -2);
    } else {
        lua_pushvalue(state, 2);
    }
    if (request->functions)
        luaL_setfuncs(state, request->functions, 0);
    return 0;
}

struct FunctionRequest {
    const char* name;
    LuaCFunction function;
};

// Unlike the raw writes for libraries, lua_setglobal honours a metatable on the globals, whose
// handler may raise an error; the protected call catches it.
int register_func_body(lua_State* state)
{
    FunctionRequest* request = static_cast<FunctionRequest*>(lua_touserdata(state, 1));
    lua_pushcfunction(state, request->function);
    lua_setglobal(state, request->name);
    return 0;
}

// Stops at the first null name and gives 0 for a null array. Marker rows count too, which is
// harmless for a size hint.
int count_rows(const luaL_Reg* functions)
{
    int count = 0;
    for (const luaL_Reg* row = functions; row && row->name; ++row)
        ++count;
    return count;
}

// ---- Listing ----

void dump_row(const char* prefix, const char* library, const char* function, int style)
{
    switch (style) {
    case 0:
        Utils::trace_simplef("%s%s.%s", prefix, library, function);
        break;
    case 1:
        Utils::trace_simplef("%s%s.%s()", prefix, library, function);
        break;
    case 2:
        Utils::trace_simplef("<li>%s%s.%s()</li>", prefix, library, function);
        break;
    // The page and anchor leave out the prefix: library mesh and function f link to
    // scripting_mesh.php#f.
    case 3:
        Utils::trace_simplef("<li><a href=\"scripting_%s.php#%s\">%s%s.%s()</a></li>", library,
                             function, prefix, library, function);
        break;
    default:
        break;
    }
}

}  // namespace

// ---- Registration functions, one per library ----

#define QOZ_LUA_LIB(entry, name)                                                                   \
    bool KmodLua_Register_lib_##entry(lua_State* state, const char* prefix)                        \
    {                                                                                              \
        return register_library(state, prefix, LIBRARY_##name);                                    \
    }
#include "host/lua/lua_libs.def"

// ---- The libraries as a whole ----

size_t lua_libs_count() { return LIBRARY_COUNT; }

const char* lua_libs_name(size_t index)
{
    return index < LIBRARY_COUNT ? LIBRARIES[index].name : nullptr;
}

const LuaLibRows* lua_libs_rows(size_t index)
{
    return index < LIBRARY_COUNT ? LIBRARIES[index].rows : nullptr;
}

bool lua_libs_register_all(lua_State* state, const char* prefix)
{
    if (!state)
        return false;
    bool all = true;
    // The call stands left of the &&, so one failure does not stop the remaining libraries from
    // being registered.
    for (size_t i = 0; i < LIBRARY_COUNT; ++i)
        all = register_library(state, prefix, i) && all;
    return all;
}

void lua_libs_dump_listed(const char* prefix, int style)
{
    for (const char* name : LISTED_LIBRARIES)
        lua_libs_dump_functions(prefix, name, style);
}

// Prints nothing for a null or unknown name, or for a library that no state has registered yet.
void lua_libs_dump_functions(const char* prefix, const char* library_name, int style)
{
    size_t index = 0;
    const LuaLibrary* library = find_library(library_name, &index);
    if (library && g_registered[index])
        dump_funcs(library->rows->count, library->rows->rows, prefix, library->name, style);
}

// ---- Registration primitives ----

bool QOZ_Lua_Register_lib(lua_State* state, const char* prefix, const char* library_name,
                          const luaL_Reg* functions)
{
    // A null prefix means the default, an empty one means none. A prefix "a." with mesh gives
    // "a.mesh", a table mesh inside the global table a.
    std::string name =
        std::string(prefix ? prefix : DEFAULT_PREFIX) + (library_name ? library_name : "");
    return _register_lib(state, name.c_str(), functions);
}

// With a name, fills the table at that global path; with a null name, fills the table on top of
// the caller's stack. Either way the stack height is restored.
bool _register_lib(lua_State* state, const char* name, const luaL_Reg* functions)
{
    if (!state)
        return false;
    RegisterRequest request = {name, functions, count_rows(functions), false};
    bool done;
    if (name) {
        std::string what = std::string("Lua library ") + name;
        done = lua_protected_call(state, register_lib_body, &request, what.c_str());
    } else {
        // The body takes the caller's top table as its second argument.
        int top = lua_gettop(state);
        // The three slots hold the function, the request and the copy of the table.
        if (top < 1 || !lua_istable(state, top) || !lua_checkstack(state, 3))
            return false;
        lua_pushcfunction(state, register_lib_body);
        lua_pushlightuserdata(state, &request);
        lua_pushvalue(state, top);
        done = lua_pcall(state, 2, 0, 0) == LUA_OK;
        if (!done) {
            const char* message = lua_tostring(state, -1);
            Utils::tracef_error("Lua library: %s", message ? message : "(no message)");
        }
        // Removes any error message and leaves the caller's table on top again.
        lua_settop(state, top);
    }
    // Only the named path can set this flag, so name is not null in the message.
    if (request.replaced)
        Utils::tracef_warning("Lua library %s: the global of that name was not a table and is "
                              "replaced by the library.",
                              name);
    return done;
}

bool _register_func(lua_State* state, const char* name, LuaCFunction function)
{
    if (!state || !name)
        return false;
    FunctionRequest request = {name, function};
    return lua_protected_call(state, register_func_body, &request, "Lua function registration");
}

// Runs body with argument as light userdata at index 1 and discards its results. The argument need
// only live until this returns, which is why callers pass a local request.
bool lua_protected_call(lua_State* state, LuaCFunction body, void* argument, const char* what)
{
    if (!state || !body || !lua_checkstack(state, 2))
        return false;
    int top = lua_gettop(state);
    lua_pushcfunction(state, body);
    lua_pushlightuserdata(state, argument);
    bool done = lua_pcall(state, 1, 0, 0) == LUA_OK;
    if (!done) {
        // An error value that is neither a string nor a number gives null here, hence the fallback
        // text.
        const char* message = lua_tostring(state, -1);
        Utils::tracef_error("%s: %s", what ? what : "Lua", message ? message : "(no message)");
    }
    lua_settop(state, top);
    return done;
}

// ---- Listing ----

void dump_funcs(size_t count, const luaL_Reg* functions, const char* prefix,
                const char* library_name, int style)
{
    if (!functions)
        return;
    if (!prefix)
        prefix = DEFAULT_PREFIX;
    if (!library_name)
        library_name = "";
    for (size_t i = 0; i < count; ++i) {
        // A null name is skipped, so a count that includes the closing null pair does no harm.
        const char* name = functions[i].name;
        if (!name)
            continue;
        // Compares five characters, so a name such as _stop_dump_ ends the listing too; rows
        // behind it are registered but not printed.
        if (strncmp(name, "_stop", 5) == 0)
            return;
        dump_row(prefix, library_name, name, style);
    }
}

int _stop_dump_(lua_State*) { return 0; }

// ---- Readers shared by the library functions ----

float qoz_lua_utils_gettablefield_real(lua_State* state, const char* key)
{
    // Expects the table on top of the stack; otherwise the answer is 0, the same as for a missing
    // or non-numeric field.
    if (!state || !key || !lua_istable(state, -1))
        return 0.0f;
    lua_getfield(state, -1, key);
    // Lua also accepts numeric strings here, so a field "2.5" reads as 2.5.
    float value = lua_isnumber(state, -1) ? static_cast<float>(lua_tonumber(state, -1)) : 0.0f;
    // Leaves the table on top, ready for the next key.
    lua_pop(state, 1);
    return value;
}

}  // namespace qoz
