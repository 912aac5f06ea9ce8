// The kinds and forms that kq_model's table (model.def) names, for both languages. The forms
// are composed from the language's own (fn, creator_on_window): include this after the
// language's binding header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/capi/capi_model.h"

namespace qoz {
namespace model_kinds {

// The script API's loader codes: 0 offers the file to every loader in turn. The FBX and
// Assimp codes reach plug-in loaders, which answer 0 while no such plug-in is loaded.
enum LoaderCode { ANY_LOADER = 0, LOADER_3DS = 1, LOADER_OBJ = 2, LOADER_FBX = 3, LOADER_STL = 4,
                  LOADER_ASSIMP = 5 };

using Text = binding::In<const char*>;
using NewId = binding::Out<int>;

// (model_filename, model_directory, resource_directory) for the loader of that code; the
// options of the _v2 rows come as a fourth argument.
template <int Code>
constexpr auto from_file =
    creator_on_window<qoz_model_create_from_file, NewId, Text, Text, Text, binding::Fixed<Code>>;
template <int Code>
constexpr auto from_file_v2 = creator_on_window<qoz_model_create_from_file_v2, NewId, Text, Text,
                                                Text, binding::Fixed<Code>>;
// A whole scene file: its first model's id and its first camera's, each 0 when missing.
template <int Code>
constexpr auto scene_from_file = on_window<qoz_scene_load_from_file_v1, NewId, NewId, Text, Text,
                                           Text, binding::Fixed<Code>>;

}  // namespace model_kinds
}  // namespace qoz
