#include "plugins/python27/py_lib_registry.h"

namespace qoz {

bool py_register_all_libs(const char*) { return true; }

}  // namespace qoz
