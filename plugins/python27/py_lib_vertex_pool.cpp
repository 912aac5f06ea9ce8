#include "plugins/python27/py_lib_vertex_pool.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozVertexPool::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
