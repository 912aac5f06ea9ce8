#include "plugins/python27/py_lib_model.h"

#include "host/capi/capi_model.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;

namespace {

// The script API's loader codes: 0 offers the file to every loader in turn. The FBX and
// Assimp codes reach plug-in loaders, which answer 0 while no such plug-in is loaded.
enum LoaderCode { ANY_LOADER = 0, LOADER_3DS = 1, LOADER_OBJ = 2, LOADER_FBX = 3, LOADER_STL = 4,
                  LOADER_ASSIMP = 5 };

// (model_filename, model_directory, resource_directory) for the loader of that code; the
// options of the _v2 rows come as a fourth argument.
template <int Code>
constexpr PyCFunction from_file =
    py_fn_creator<qoz_model_create_from_file, CurrentWindow, NewId, Text, Text, Text, Fixed<Code>>;
template <int Code>
constexpr PyCFunction from_file_v2 = py_fn_creator<qoz_model_create_from_file_v2, CurrentWindow,
                                                   NewId, Text, Text, Text, Fixed<Code>>;

}  // namespace

PyMethodDef PyLibQozModel::ROWS[] = {
    {"create_from_file", from_file<ANY_LOADER>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object filename and "
     "creates a model."},
    {"create_from_file_loader_3ds", from_file<LOADER_3DS>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object using the 3DS "
     "loader."},
    {"create_from_file_loader_assimp", from_file<LOADER_ASSIMP>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object using the "
     "Assimp loader."},
    {"create_from_file_loader_assimp_v2", from_file_v2<LOADER_ASSIMP>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory, pp_options) - Loads a 3d object "
     "using the Assimp loader."},
    {"create_from_file_loader_fbx", from_file<LOADER_FBX>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object using the FBX "
     "loader."},
    {"create_from_file_loader_fbx_v2", from_file_v2<LOADER_FBX>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory, pp_options) - Loads a 3d object "
     "using the FBX loader."},
    {"create_from_file_loader_obj", from_file<LOADER_OBJ>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object using the OBJ "
     "loader."},
    {"create_from_file_loader_stl", from_file<LOADER_STL>, METH_VARARGS,
     "(model_filename, model_directory, resource_directory) - Loads a 3d object using the STL "
     "loader."},
    // Two arguments, whatever the text says: the directory is always taken relative to the
    // scene's.
    {"load_textures",
     py_fn<qoz_model_load_textures, CurrentWindow, In<int>, Text, Fixed<0>, Out<unsigned long>>,
     METH_VARARGS,
     "(model_id, texture_directory, is_absolute_path) - Loads all textures associated with the "
     "model. Once the model is loaded, you can load all textures using this function."},
    {"set_current_3d_obj_loader", py_fn<qoz_model_set_current_3d_obj_loader, CurrentWindow>,
     METH_VARARGS, ""},
    {"init_subsets", py_fn<qoz_model_init_subsets, CurrentWindow>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
