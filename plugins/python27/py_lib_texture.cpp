#include "plugins/python27/py_lib_texture.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozTexture::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
