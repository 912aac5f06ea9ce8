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

const luaL_Reg LuaLibQozModel::ROWS[] = {
    {"create_from_file", from_file<ANY_LOADER>},
    {"create_from_file_loader_3ds", from_file<LOADER_3DS>},
    {"create_from_file_loader_assimp", from_file<LOADER_ASSIMP>},
    {"create_from_file_loader_assimp_v2", from_file_v2<LOADER_ASSIMP>},
    {"create_from_file_loader_fbx", from_file<LOADER_FBX>},
    {"create_from_file_loader_fbx_v2", from_file_v2<LOADER_FBX>},
    {"create_from_file_loader_obj", from_file<LOADER_OBJ>},
    {"create_from_file_loader_stl", from_file<LOADER_STL>},
    // The directory is always taken relative to the scene's: a third argument is not read.
    {"load_textures", lua_fn<qoz_model_load_textures, CurrentWindow, In<int>, Text, Fixed<0>>},
    {"_stop_dump_", _stop_dump_},
    {"create_from_file_loader_3ds_v3", scene_from_file<LOADER_3DS>},
    {"create_from_file_loader_fbx_v3", scene_from_file<LOADER_FBX>},
    {"init_subsets", lua_fn<qoz_model_init_subsets, CurrentWindow>},
    {"set_current_3d_obj_loader", lua_fn<qoz_model_set_current_3d_obj_loader, CurrentWindow>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_model = {LuaLibQozModel::ROWS, std::size(LuaLibQozModel::ROWS) - 1};

}  // namespace qoz
