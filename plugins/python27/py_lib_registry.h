// Registration of the script modules into the running interpreter.
#pragma once

namespace qoz {

// Registers every script module under `prefix` (null: "kq_"); call it holding the interpreter
// lock. False, logged, when a module cannot be made.
bool py_register_all_libs(const char* prefix);

}  // namespace qoz
