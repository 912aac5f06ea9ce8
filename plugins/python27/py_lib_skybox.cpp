#include "plugins/python27/py_lib_skybox.h"

#include "host/capi/capi_skybox.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::Out;

namespace {

// The six face files, +X, -X, +Y, -Y, +Z, -Z, handed over as one array of texts.
using FaceFiles = binding::NumberRow<In<const char*>, 6>;

}  // namespace

PyMethodDef PyLibQozSkybox::ROWS[] = {
    // The id as the operation left it: -1 when the faces failed to load, 0 when nothing could
    // start.
    {"create", py_fn<qoz_skybox_create, CurrentWindow, Out<int>, FaceFiles, In<bool>, In<int>>,
     METH_VARARGS, ""},
    {"resize", py_fn<qoz_skybox_resize, CurrentWindow>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
