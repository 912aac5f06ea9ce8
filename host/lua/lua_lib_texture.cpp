#include "host/lua/lua_lib_texture.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_texture.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CountedTable;
using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::NullPointer;
using binding::NumberRow;
using binding::Out;
using binding::PointerTo;
using binding::Rgb8;
using binding::SignedCount;
using binding::SizeWithin;

namespace {

using Off = Fixed<0>;
using On = Fixed<1>;
// Six names from six arguments, faces +X, -X, +Y, -Y, +Z, -Z.
using SixNames = NumberRow<In<const char*>, 6>;

// An id that names no texture (0 among them) still empties the unit.
constexpr auto bind = lua_fn<QOZ_C_Texture_Activate, CurrentWindow>;

// ---- Creators ----

// Sent to the GPU without mipmaps.
constexpr auto create_2d = lua_fn_creator<qoz_texture_create_2d, CurrentWindow, Out<int>,
                                          In<unsigned long>, In<unsigned long>, In<int>, Off>;
// Width and height are read as ints, widened with their sign; only the layer count is a size.
constexpr auto create_2d_array = lua_fn_creator<qoz_texture_create_2d_array, CurrentWindow,
                                                Out<int>, SignedCount, SignedCount>;

// The first generation of file loaders: name (read in the scene's folder unless the flag says
// it is absolute), pixel format, then the flags each takes; the others are fixed.
template <class Mipmaps, class GpuCompression, class S3tc, class FreeCpuCopy>
constexpr auto create_from_file =
    lua_fn_creator<qoz_texture_create_from_file, CurrentWindow, Out<int>, In<const char*>,
                   In<int>, In<bool>, Mipmaps, GpuCompression, S3tc, FreeCpuCopy>;

// The loaders that take the name as it is: name, then an upload flag where the script gives
// one, pixel format, the unused number and flag, mipmaps, compression format, CPU copy freed
// after an upload.
template <class Upload, class Unused, class UnusedFlag, class Mipmaps, class Format>
constexpr auto create_from_file_v3 =
    lua_fn_creator<qoz_texture_create_from_file_v3, CurrentWindow, Out<int>, In<const char*>,
                   Upload, In<int>, Unused, UnusedFlag, Mipmaps, Format, On>;

// A count of 1 or more reads the positions and colours tables, or raises the argument error.
template <auto F, int CountArgument>
constexpr auto heman_map =
    lua_fn_creator<F, CurrentWindow, Out<int>, Out<int>, Out<int>, In<int>, In<int>, In<int>,
                   In<int>, CountedTable<int, CountArgument>, CountedTable<Rgb8, CountArgument>>;

constexpr auto set_current_image_codec =
    lua_fn<qoz_texture_set_current_image_codec_name, CurrentWindow>;

}  // namespace

const luaL_Reg LuaLibQozTexture::ROWS[] = {
    {"bind", bind},
    {"create_1d", lua_fn_creator<qoz_texture_create_1d, CurrentWindow>},
    {"create_2d", create_2d},
    {"create_2d_array", create_2d_array},
    {"create_2d_from_rt", lua_fn_creator<qoz_texture_create_2d_from_rt, CurrentWindow>},
    {"create_2d_v2", lua_fn_creator<qoz_texture_create_2d, CurrentWindow>},
    {"create_cubemap", lua_fn_creator<qoz_texture_create_cubemap, CurrentWindow, Out<int>,
                                      In<unsigned long>, In<int>, Off>},
    {"create_cube_from_file",
     lua_fn_creator<qoz_texture_cube_create_from_file, CurrentWindow, Out<int>, SixNames>},
    {"create_from_file", create_from_file<On, Off, Off, Off>},
    {"create_from_file_v2", create_from_file<In<bool>, Off, Off, Off>},
    {"create_from_file_v3", create_from_file<In<bool>, In<bool>, On, In<bool>>},
    {"create_from_file_v4", lua_fn_creator<qoz_texture_create_from_file_v2, CurrentWindow>},
    {"create_from_file_v5", create_from_file_v3<On, Off, Off, On, NullPointer>},
    {"create_from_file_v6", create_from_file_v3<On, Off, Off, In<bool>, In<const char*>>},
    {"create_from_file_v9",
     create_from_file_v3<In<bool>, In<unsigned long>, Off, In<bool>, In<const char*>>},
    {"create_from_memory",
     lua_fn_creator<qoz_texture_create_from_memory, CurrentWindow, Out<int>,
                    PointerTo<unsigned char>, SizeWithin<1>, In<int>, Off, Off, Off, Off>},
    {"create_from_sub_texture", lua_fn<qoz_texture_create_from_sub_texture, CurrentWindow>},
    {"create_from_truetype_file",
     lua_fn_creator<qoz_texture_create_from_truetype_file, CurrentWindow>},
    {"load_texture_2d_array_layer_from_file",
     lua_fn_result<qoz_texture_load_texture_2d_array_layer_from_file, CurrentWindow>},
    {"reset_texture_unit", lua_fn<QOZ_C_Texture_ResetTextureUnit, CurrentWindow>},
    {"set_current_image_codec", set_current_image_codec},
    {"update_gpu_memory_from_buffer",
     lua_fn<qoz_texture_update_gpu_memory_from_buffer, CurrentWindow, In<int>, In<void*>,
            SizeWithin<2>>},
    {"upload_texture_2d_array",
     lua_fn_result<qoz_texture_upload_texture_2d_array, CurrentWindow, In<int>, Off, Off>},
    {"_stop_dump_", _stop_dump_},
    {"set_current_image_codec_name", set_current_image_codec},
    {"unbind", lua_fn<QOZ_C_Texture_Deactivate, CurrentWindow>},
    {"heman_generate_color_gradient",
     lua_fn_creator<qoz_texture_heman_generate_color_gradient, CurrentWindow, Out<int>, In<int>,
                    In<int>, CountedTable<int, 2>, CountedTable<Rgb8, 2>>},
    {"heman_generate_island_map", heman_map<qoz_texture_heman_generate_island_map, 4>},
    {"heman_generate_planet_map", heman_map<qoz_texture_heman_generate_planet_map, 4>},
    {"create_2d_array_v2", create_2d_array},
    {"d3d12_create_from_file_v1",
     create_from_file_v3<On, In<unsigned long>, In<bool>, Off, NullPointer>},
    {"d3d12_create_from_file_v2",
     create_from_file_v3<On, In<unsigned long>, In<bool>, In<bool>, In<const char*>>},
    {"create_from_dynlib", lua_fn_creator<qoz_texture_create_from_dynlib, CurrentWindow>},
    {"create_cube_from_dynlib", lua_fn_creator<qoz_texture_cube_create_from_dynlib,
                                               CurrentWindow, In<const char*>, In<bool>,
                                               SixNames>},
    {"create_from_file_v7", create_from_file_v3<On, In<unsigned long>, Off, Off, NullPointer>},
    {"create_from_file_v8",
     create_from_file_v3<On, In<unsigned long>, Off, In<bool>, In<const char*>>},
    {"activate", bind},
    {"create", create_2d},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_texture = {LuaLibQozTexture::ROWS,
                                    std::size(LuaLibQozTexture::ROWS) - 1};

}  // namespace qoz
