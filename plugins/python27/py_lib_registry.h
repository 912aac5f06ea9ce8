// The Python modules of the script host: which modules exist and in which order they are
// registered (py_libs.def), the registration of one module's method table, and the one call
// that registers them all. Call only while holding the interpreter lock.
#pragma once

#include <cstddef>

struct PyMethodDef;

namespace qoz {

// Makes the module prefix + name in the interpreter's table of loaded modules, or takes the one
// already there, and adds one built-in function per row of `table` (a name already present is
// replaced). A null prefix stands for "kq_". The functions' doc texts and the module's are the
// descriptions of the library `name` (host/script_docs) where it has them, else the rows' own.
// False, logged, when the module cannot be made, its functions cannot be added or its text
// cannot be set.
bool QOZ_Python_Register_lib(const char* prefix, const char* name, PyMethodDef* table);

// Each registers its module under prefix and answers whether that worked.
#define QOZ_PY_LIB(suffix, name, Class) bool Kmod_Python27_register_lib_##suffix(const char* prefix);
#include "plugins/python27/py_libs.def"

// Registers every module in table order, also past one that fails; false when any failed.
bool py_register_all_libs(const char* prefix);

// ---- The modules' tables, read for the script reference ----
struct PyLibTable {
    // The module's name without the prefix, as the description tables name the library.
    const char* name;
    // Its rows, ended by a row without a name.
    const PyMethodDef* rows;
};
size_t py_libs_count();
// The table at a registration position; {null, null} past the end.
PyLibTable py_libs_table(size_t index);

}  // namespace qoz
