#include "plugins/python27/py_lib_node.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozNode::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
