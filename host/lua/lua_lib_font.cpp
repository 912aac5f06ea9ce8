#include "host/lua/lua_lib_font.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_font.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::AnyAsTextBy;
using binding::AnyAsWideText;
using binding::Fixed;
using binding::In;
using binding::Out;
using binding::ShowRule;
using binding::StringOnly;

namespace {

using Int = In<int>;
using Float = In<float>;
using Size = In<unsigned long>;
using Text2D = AnyAsTextBy<ShowRule::FontText2D>;
using Text3D = AnyAsTextBy<ShowRule::FontText3D>;

// `create` bakes the characters 32 to 287.
constexpr int FIRST_CHAR = 32;
constexpr int NUM_CHARS = 256;

}  // namespace

int LuaLibQozFont::build_texture(lua_State* state)
{
    const unsigned long unit =
        lua_type(state, 2) == LUA_TNUMBER ? static_cast<unsigned long>(lua_arg_size(state, 2)) : 0;
    qoz_utils_stbtt_font_build_texture(0, lua_arg_int(state, 1), unit);
    return 0;
}

const luaL_Reg LuaLibQozFont::ROWS[] = {
    {"build_texture", build_texture},
    {"clear", on_window<qoz_utils_stbtt_font_draw_reset>},
    {"create",
     creator_on_window<qoz_utils_stbtt_font_load, Out<int>, StringOnly, Float, Size, Size,
                       Fixed<FIRST_CHAR>, Fixed<NUM_CHARS>>},
    {"create_v2", creator_on_window<qoz_utils_stbtt_font_load_built_in, Out<int>, StringOnly>},
    {"create_v3", creator_on_window<qoz_utils_stbtt_font_load, Out<int>, StringOnly>},
    {"map_gpu_memory_for_update", on_window<qoz_utils_font_map_gpu_memory_for_update>},
    {"update_texture_2d_array_layer",
     on_window<qoz_utils_stbtt_font_update_texture_2d_array_layer>},
    {"get_texture", on_window<qoz_utils_stbtt_font_get_texture>},
    {"get_text_width", on_window<qoz_utils_stbttf_get_string_width, Int, StringOnly>},
    {"render", on_window<qoz_utils_stbtt_font_render>},
    {"set_scale", on_window<qoz_utils_bm_font_set_scale>},
    {"text_2d",
     on_window<qoz_utils_stbtt_font_draw_text_2d, Int, Int, Int, Float, Float, Float, Float,
               Text2D>},
    {"text_2d_v2",
     on_window<qoz_utils_stbtt_font_draw_text_2d_v2, Int, Float, Float, Float, Float, Text2D>},
    {"text_3d",
     on_window<qoz_utils_bm_font_draw_text_3d, Int, Float, Float, Float, Float, Float, Float,
               Float, Text3D>},
    {"wtext_2d",
     on_window<qoz_utils_stbtt_font_draw_wtext_2d, Int, Int, Int, Float, Float, Float, Float,
               AnyAsWideText>},
    {"wtext_2d_v2",
     on_window<qoz_utils_stbtt_font_draw_wtext_2d_v2, Int, Float, Float, Float, Float,
               AnyAsWideText>},
    {"update", on_window<qoz_utils_stbtt_font_update>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_font = {LuaLibQozFont::ROWS, std::size(LuaLibQozFont::ROWS) - 1};

}  // namespace qoz
