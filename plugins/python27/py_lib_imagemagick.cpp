#include "plugins/python27/py_lib_imagemagick.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozImageMagick::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
