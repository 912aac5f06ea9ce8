#include "plugins/python27/py_lib_font.h"

#include "host/capi/capi_font.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;

namespace {

// `create` bakes the characters 32 to 287.
constexpr int FIRST_CHAR = 32;
constexpr int NUM_CHARS = 256;

}  // namespace

PyMethodDef PyLibQozFont::ROWS[] = {
    {"create",
     creator_on_window<qoz_utils_stbtt_font_load, Out<int>, Text, Float, Unsigned, Unsigned,
                       Fixed<FIRST_CHAR>, Fixed<NUM_CHARS>>,
     METH_VARARGS, "(filename, height, texture_width, texture_height)"},
    {"create_v2",
     creator_on_window<qoz_utils_stbtt_font_load_built_in, Out<int>, Text, Float, Unsigned,
                       Unsigned>,
     METH_VARARGS, "(font_name, height, texture_width, texture_height)"},
    {"build_texture", on_window<qoz_utils_stbtt_font_build_texture, Int, Unsigned>, METH_VARARGS,
     "(font_id, value)"},
    {"update_texture_2d_array_layer",
     on_window<qoz_utils_stbtt_font_update_texture_2d_array_layer, Int, Int, Unsigned>,
     METH_VARARGS, "(font_id, texture_id, layer)"},
    {"get_texture", on_window<qoz_utils_stbtt_font_get_texture>, METH_VARARGS, "(font_id)"},
    {"get_text_width", on_window<qoz_utils_stbttf_get_string_width>, METH_VARARGS,
     "(font_id, text)"},
    {"text_2d", on_window<qoz_utils_stbtt_font_draw_text_2d>, METH_VARARGS,
     "(font_id, x, y, r, g, b, a, text)"},
    {"text_2d_v2", on_window<qoz_utils_stbtt_font_draw_text_2d_v2>, METH_VARARGS,
     "(font_id, f1, f2, f3, f4, text)"},
    {"text_3d", on_window<qoz_utils_bm_font_draw_text_3d>, METH_VARARGS,
     "(font_id, x, y, z, r, g, b, a, text)"},
    {"clear", on_window<qoz_utils_stbtt_font_draw_reset>, METH_VARARGS, "(font_id)"},
    {"update", on_window<qoz_utils_stbtt_font_update>, METH_VARARGS,
     "(font_id, mapped_gpu_memory)"},
    {"render", on_window<qoz_utils_stbtt_font_render>, METH_VARARGS, "(font_id)"},
    {"set_scale", on_window<qoz_utils_bm_font_set_scale>, METH_VARARGS, "(font_id, scale)"},
    {"map_gpu_memory_for_update", on_window<qoz_utils_font_map_gpu_memory_for_update>,
     METH_VARARGS, "(font_id, state)"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
