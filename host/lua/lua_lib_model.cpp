#include "host/lua/lua_lib_model.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_model.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;

namespace {

// The script API's loader codes; 0 offers the file to every loader in turn.
enum LoaderCode { ANY_LOADER = 0, LOADER_3DS = 1, LOADER_OBJ = 2, LOADER_FBX = 3, LOADER_STL = 4,
                  LOADER_ASSIMP = 5 };

using Text = In<const char*>;
using NewId = Out<int>;

// (model_filename, model_directory, resource_directory) for the loader of that code; the
// options of the _v2 rows come as a fourth argument.
template <int Code>
constexpr auto from_file =
    lua_fn_creator<qoz_model_create_from_file, CurrentWindow, NewId, Text, Text, Text, Fixed<Code>>;
template <int Code>
constexpr auto from_file_v2 = lua_fn_creator<qoz_model_create_from_file_v2, CurrentWindow, NewId,
                                             Text, Text, Text, Fixed<Code>>;
// A whole scene file: its first model's id and its first camera's, each 0 when missing.
template <int Code>
constexpr auto scene_from_file =
    lua_fn<qoz_scene_load_from_file_v1, CurrentWindow, NewId, NewId, Text, Text, Text, Fixed<Code>>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozModel
#define LUA_TABLE_FILE "host/script_docs/model.def"
#define LUA_TABLE_ROWS lua_lib_model
#include "host/lua/lua_table_rows.inc"
