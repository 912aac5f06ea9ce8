#include "plugins/python27/py_lib_polyline.h"

#include "plugins/python27/py_bind.h"

namespace qoz {

PyMethodDef PyLibQozPolyline::ROWS[] = {
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
