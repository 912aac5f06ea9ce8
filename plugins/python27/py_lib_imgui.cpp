#include "plugins/python27/py_lib_imgui.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozImGui::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
