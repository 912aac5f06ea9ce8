#include "host/lua/lua_lib_texture.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/texture_kinds.h"

namespace qoz {

namespace {

using Off = Fixed<0>;

// An id that names no texture (0 among them) still empties the unit.
constexpr auto bind = lua_fn<QOZ_C_Texture_Activate, CurrentWindow>;

// ---- Creators ----

// Sent to the GPU without mipmaps.
constexpr auto create_2d = lua_fn_creator<qoz_texture_create_2d, CurrentWindow, Out<int>,
                                          In<unsigned long>, In<unsigned long>, In<int>, Off>;
// Width and height are read as ints, widened with their sign; only the layer count is a size.
constexpr auto create_2d_array = lua_fn_creator<qoz_texture_create_2d_array, CurrentWindow,
                                                Out<int>, SignedCount, SignedCount>;

// A count of 1 or more reads the positions and colours tables, or raises the argument error;
// past the height maps' limit neither is read, and the export refuses the count.
template <class Element, int CountArgument>
using HemanTable = CountedTable<Element, CountArgument, capi::HEMAN_MAX_COUNT>;
template <auto F, int CountArgument>
constexpr auto heman_map =
    lua_fn_creator<F, CurrentWindow, Out<int>, Out<int>, Out<int>, In<int>, In<int>, In<int>,
                   In<int>, HemanTable<int, CountArgument>, HemanTable<Rgb8, CountArgument>>;

constexpr auto set_current_image_codec =
    lua_fn<qoz_texture_set_current_image_codec_name, CurrentWindow>;

// ---- Render-target binds: an id that names no target resets the unit ----
constexpr auto rt_color_bind = lua_fn<QOZ_C_Texture_Activate_RT_Color, CurrentWindow, In<int>,
                                      Fixed<0>>;
constexpr auto rt_color_cubemap_bind = lua_fn<qoz_texture_bind_rt_color_cubemap, CurrentWindow>;
constexpr auto rt_depth_bind = lua_fn<QOZ_C_Texture_Activate_RT_Depth, CurrentWindow>;
constexpr auto rt_depth_cubemap_bind = lua_fn<qoz_texture_bind_rt_depth_cubemap, CurrentWindow>;
constexpr auto rt_rect_color_bind = lua_fn<QOZ_C_Texture_Activate_Rect_RT_Color, CurrentWindow>;
// The script's target id is read past, not used: target 0 names none, so the unit is reset.
constexpr auto rt_color_unbind = lua_fn<QOZ_C_Texture_Activate_RT_Color, CurrentWindow, Fixed<0>,
                                        Fixed<0>, ArgAt<2, In<int>>>;
constexpr auto rt_depth_unbind =
    lua_fn<QOZ_C_Texture_Activate_RT_Depth, CurrentWindow, Fixed<0>, ArgAt<2, In<int>>>;

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozTexture
#define LUA_TABLE_FILE "host/script_docs/texture.def"
#define LUA_TABLE_ROWS lua_lib_texture
#include "host/lua/lua_table_rows.inc"
