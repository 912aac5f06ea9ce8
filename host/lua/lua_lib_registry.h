// The script libraries of every Lua state: which libraries exist and in which order they are
// registered (lua_libs.def), the primitives that put a table of C functions into a state, the
// listing of a library's function names, and the small readers the library functions share.
//
// A library is a row table in its own file, host/lua/lua_lib_<name>.cpp:
//
//     const luaL_Reg ROWS[] = {
//         {"getsize", window_getsize},
//         {"_stop_dump_", _stop_dump_},   // the listing ends here; later rows stay callable
//         {"post_signal", window_post_signal},
//         {nullptr, nullptr},
//     };
//     const LuaLibRows lua_lib_window = {ROWS, std::size(ROWS) - 1};
//
// Registration and listing both read those rows directly; nothing is copied.
#pragma once

#include <cstddef>

struct lua_State;
struct luaL_Reg;

namespace qoz {

typedef int (*LuaCFunction)(lua_State*);

// A library's rows, ended by a null pair that `count` leaves out.
struct LuaLibRows {
    const luaL_Reg* rows;
    size_t count;
};

// Each registration function takes (state, prefix), registers its library as the global
// table prefix + name and answers whether that worked.
#define QOZ_LUA_LIB(entry, name)                                                                   \
    extern const LuaLibRows lua_lib_##name;                                                        \
    bool KmodLua_Register_lib_##entry(lua_State* state, const char* prefix);
#include "host/lua/lua_libs.def"

// ---- The libraries as a whole ----
size_t lua_libs_count();
// The library name at a registration position; null past the end.
const char* lua_libs_name(size_t index);
// The rows of the library at a registration position; null past the end.
const LuaLibRows* lua_libs_rows(size_t index);
// Registers every library in order, also past one that fails; false for a null state or when
// any failed.
bool lua_libs_register_all(lua_State* state, const char* prefix);
// Lists the libraries meant for listing, each through lua_libs_dump_functions.
void lua_libs_dump_listed(const char* prefix, int style);
// Lists one library's functions; nothing for an unknown name or a library that was never
// registered into any state.
void lua_libs_dump_functions(const char* prefix, const char* library_name, int style);

// ---- Registration primitives ----
// Registers `functions` as the global table prefix + library name; a null prefix stands for
// "qoz_".
bool QOZ_Lua_Register_lib(lua_State* state, const char* prefix, const char* library_name,
                          const luaL_Reg* functions);
// The table registered under `name` in the state's loaded modules, else the global table of
// that name (a dotted name walks nested tables), made when missing and stored among the
// loaded modules; then every function of `functions` is set into it. A global of that name
// that is not a table is replaced by the library table, with a warning. With a null name the
// functions go into the table on top of the stack. Runs protected: an error is logged and
// gives false. False for a null state.
bool _register_lib(lua_State* state, const char* name, const luaL_Reg* functions);
// Sets a C function as a global. Protected as above; false for a null state or name.
bool _register_func(lua_State* state, const char* name, LuaCFunction function);
// Runs `body` with `argument` as its one light-userdata argument inside a protected call and
// leaves the stack as it found it. An error is logged as "<what>: <message>" and gives false.
bool lua_protected_call(lua_State* state, LuaCFunction body, void* argument, const char* what);

// ---- Listing ----
// Lists the first `count` rows, one line each through the simple trace, in style 0
// ("kq_window.getsize"), 1 ("kq_window.getsize()"), 2 (an HTML list item) or 3 (an HTML list
// item linking to the library's page). Rows without a name are skipped; a row whose name
// begins with "_stop" ends the listing. Other styles list nothing.
void dump_funcs(size_t count, const luaL_Reg* functions, const char* prefix,
                const char* library_name, int style);
// The end marker of a listing: does nothing and returns nothing.
int _stop_dump_(lua_State* state);

// ---- Readers shared by the library functions ----
// The field `key` of the table on top of the stack as a float: a number, or a text that
// converts to one; else 0. The stack is left as it was.
float qoz_lua_utils_gettablefield_real(lua_State* state, const char* key);

}  // namespace qoz
