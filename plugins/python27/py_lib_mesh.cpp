#include "plugins/python27/py_lib_mesh.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozMesh::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
