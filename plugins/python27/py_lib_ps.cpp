#include "plugins/python27/py_lib_ps.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozParticleSystem::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
