// What ended a script call by a C++ exception, said once for both languages: each language's
// guard (host/lua/lua_guard.h, the Python plug-in's py_guard.h) catches whatever the call
// threw, asks here what it was, and raises its own error with the answer.
#pragma once

namespace qoz {
namespace binding {

struct CallFailure {
    // An allocation failed: Lua says "not enough memory: <what>", Python raises MemoryError.
    bool out_of_memory = false;
    // The exception's own text, or one text for what is no std::exception. It lives as long
    // as the exception is being handled.
    const char* what = "";

    // The exception being handled: call inside a catch block. The forced unwinding that ends
    // a thread is no failure: it is thrown on.
    static CallFailure of_current_exception();
};

}  // namespace binding
}  // namespace qoz
