#include "plugins/python27/py_lib_asus_aura.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozAsusAura::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
