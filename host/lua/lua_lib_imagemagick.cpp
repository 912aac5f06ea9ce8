// The script library "imagemagick": its function rows, registered in every Lua state as the
// global table <prefix>imagemagick. Every row reads its arguments as the operation's parameters
// say: sizes and offsets truncated to 64 bits, the effects' parameters as unrounded doubles.
// Without the plug-in every operation answers 0, so the rows push 0 and change nothing.
#include "host/lua/lua_lib_imagemagick.h"

#include <lua.hpp>

#include <cstddef>
#include <iterator>

#include "host/capi/capi_imagemagick.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::CurrentWindow;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

// The plug-in writes the format name into 64 bytes without being told their size.
using FormatName = TextOut<64>;

// A texture function: the texture of the current window, then the operation's 1 or 0.
template <auto F>
int on_texture(lua_State* state)
{
    return lua_fn_result<F, CurrentWindow>(state);
}

}  // namespace

const luaL_Reg LuaLibQozImageMagick::ROWS[] = {
    // ---- Files ----
    {"file_blur", lua_fn_result<qoz_imagemagick_file_blur>},
    {"file_chop", lua_fn_result<qoz_imagemagick_file_chop>},
    {"file_convert", lua_fn_result<qoz_imagemagick_file_convert>},
    {"file_crop", lua_fn_result<qoz_imagemagick_file_crop>},
    {"file_negate", lua_fn_result<qoz_imagemagick_file_negate>},
    {"file_ping", lua_fn<qoz_imagemagick_file_ping, In<const char*>, Out<size_t>, Out<size_t>,
                         FormatName>},
    {"file_posterize", lua_fn_result<qoz_imagemagick_file_posterize>},
    {"file_quantize", lua_fn_result<qoz_imagemagick_file_quantize>},
    {"file_resize", lua_fn_result<qoz_imagemagick_file_resize>},
    // ---- A texture's image ----
    {"texture_cleanup", lua_fn<qoz_imagemagick_texture_cleanup, CurrentWindow>},
    // Pushes the new texture's id, 0 when nothing was created.
    {"texture_create_from_file", lua_fn<qoz_imagemagick_texture_create_from_file, CurrentWindow>},
    {"texture_read", on_texture<qoz_imagemagick_texture_read>},
    {"texture_write", on_texture<qoz_imagemagick_texture_write>},
    {"texture_update", on_texture<qoz_imagemagick_texture_update>},
    // ---- Effects on it ----
    {"texture_negate", on_texture<qoz_imagemagick_texture_negate>},
    {"texture_blur", on_texture<qoz_imagemagick_texture_blur>},
    {"texture_quantize", on_texture<qoz_imagemagick_texture_quantize>},
    {"texture_posterize", on_texture<qoz_imagemagick_texture_posterize>},
    {"texture_chop", on_texture<qoz_imagemagick_texture_chop>},
    {"texture_crop", on_texture<qoz_imagemagick_texture_crop>},
    {"texture_resize", on_texture<qoz_imagemagick_texture_resize>},
    {"texture_sepia", on_texture<qoz_imagemagick_texture_sepia>},
    {"texture_oil_paint", on_texture<qoz_imagemagick_texture_oil_paint>},
    {"texture_encipher", on_texture<qoz_imagemagick_texture_encipher>},
    {"texture_decipher", on_texture<qoz_imagemagick_texture_decipher>},
    {"texture_wave", on_texture<qoz_imagemagick_texture_wave>},
    {"texture_transpose", on_texture<qoz_imagemagick_texture_transpose>},
    {"texture_swirl", on_texture<qoz_imagemagick_texture_swirl>},
    {"texture_spread", on_texture<qoz_imagemagick_texture_spread>},
    {"texture_solarize", on_texture<qoz_imagemagick_texture_solarize>},
    {"texture_sketch", on_texture<qoz_imagemagick_texture_sketch>},
    {"texture_motion_blur", on_texture<qoz_imagemagick_texture_motion_blur>},
    {"texture_gaussian_blur", on_texture<qoz_imagemagick_texture_gaussian_blur>},
    {"texture_flip", on_texture<qoz_imagemagick_texture_flip>},
    {"texture_flop", on_texture<qoz_imagemagick_texture_flop>},
    {"texture_enhance", on_texture<qoz_imagemagick_texture_enhance>},
    {"texture_deskew", on_texture<qoz_imagemagick_texture_deskew>},
    {"texture_emboss", on_texture<qoz_imagemagick_texture_emboss>},
    {"texture_edge", on_texture<qoz_imagemagick_texture_edge>},
    {"texture_despeckle", on_texture<qoz_imagemagick_texture_despeckle>},
    {"texture_charcoal", on_texture<qoz_imagemagick_texture_charcoal>},
    {"texture_auto_level", on_texture<qoz_imagemagick_texture_auto_level>},
    {"texture_add_noise", on_texture<qoz_imagemagick_texture_add_noise>},
    {"texture_sharpen", on_texture<qoz_imagemagick_texture_sharpen>},
    {"_stop_dump_", _stop_dump_},
    {"texture_label", on_texture<qoz_imagemagick_texture_label>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_imagemagick = {LuaLibQozImageMagick::ROWS,
                                        std::size(LuaLibQozImageMagick::ROWS) - 1};

}  // namespace qoz
