#include "plugins/python27/py_lib_render_target.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozRenderTarget::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
