#include "plugins/python27/py_lib_material.h"

#include "host/capi/capi_material.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;

PyMethodDef PyLibQozMaterial::ROWS[] = {
    {"create", py_fn_creator<qoz_material_create, CurrentWindow>, METH_VARARGS,
     "() - Creates a material."},
    {"bind", py_fn<qoz_material_bind, CurrentWindow>, METH_VARARGS,
     "(material_id) - Bind the material to the renderer: textures and gpu programs are bound."},
    {"set_gpu_program", py_fn<qoz_material_set_gpu_program>, METH_VARARGS,
     "(material_id, gpu_program_id) - Sets the GPU program of the material."},
    {"get_gpu_program", py_fn<qoz_material_get_gpu_program>, METH_VARARGS,
     "(material_id) - Gets the GPU program of the material."},
    {"add_texture", py_fn<qoz_material_add_texture>, METH_VARARGS,
     "(material_id, texture_id) - Adds a texture to the material."},
    {"remove_texture", py_fn<qoz_material_remove_texture>, METH_VARARGS,
     "(material_id, texture_id) - Removes a texture from the material."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
