// The one road by which a Lua state calls a C function of ours: whatever the function throws
// ends the call with a Lua error naming the function and the reason, and the script, its frame
// and the program go on. Lua is C: a C++ exception that reached it would end the program.
//
// The row forms of lua_bind.h guard themselves; a hand-written function is named in its table
// through `lua_guarded<function>`. Every guarded function is listed (LuaGuard::covers), so that
// a test can hold every C function a Lua state holds to the guard.
//
// Lua raises its errors by longjmp. A jump out of a catch block would leave the exception
// half-handled, and one over a live object would skip its destructor: the guard copies the
// reason into a plain buffer in its handler, leaves the handler, and raises only then. The
// jumps of the Lua errors a guarded function raises itself pass the guard's frame, which holds
// nothing to destroy.
#pragma once

#include <lua.hpp>

namespace qoz {

class LuaGuard {
public:
    // One guarded function, linked at load into the list of every guarded function of the
    // loaded libraries and programs. The list is only read (by tests), never unlinked.
    struct Entry {
        explicit Entry(lua_CFunction function);
        lua_CFunction function;
        const Entry* next;
    };
    // Whether `function` goes through the guard.
    static bool covers(lua_CFunction function);

    // Copies the reason of the exception being handled into a buffer of the calling thread,
    // cut to fit, for `raise`: the guard's own frame holds nothing, so the calls it guards pay
    // nothing for it. A thread's forced unwinding is no failure: it goes on.
    static void take();
    // Raises "'<function>' failed: <reason>" in the state with the reason `take` copied, and
    // the place of the script's call before it, as Lua's own errors read. Never returns.
    [[noreturn]] static void raise(lua_State* state);
};

// The entry of Function, hidden in the library that holds it: two libraries that compose the
// same row each list their own copy.
template <lua_CFunction Function>
struct __attribute__((visibility("hidden"))) LuaGuardEntry {
    static inline const LuaGuard::Entry entry{Function};
};

// Runs Function behind the guard: the body of lua_guarded and of the row forms.
template <lua_CFunction Function>
inline int lua_guard_run(lua_State* state)
{
    try {
        return Function(state);
    } catch (...) {
        LuaGuard::take();
    }
    LuaGuard::raise(state);
}

// A hand-written function behind the guard, as a library's table names it.
template <lua_CFunction Function>
__attribute__((visibility("hidden"))) int lua_guarded(lua_State* state)
{
    (void)&LuaGuardEntry<&lua_guarded<Function>>::entry;
    return lua_guard_run<Function>(state);
}

}  // namespace qoz
