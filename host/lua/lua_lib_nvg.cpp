// The script library "nvg": its function rows, registered in every Lua state as the
// global table <prefix>nvg.
#include "host/lua/lua_lib_nvg.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_nanovg.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

using binding::ArgAt;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

namespace {

using Number = In<float>;
using Text = In<const char*>;
using Colour = binding::Floats<4>;

// A widget's colour that the script may leave out: four numbers, or null (the widget's own
// colour) when none of the four arguments is a number, so that a window drawn without colours
// looks as the row without colour arguments draws it.
struct OptionalColour {
    struct Value {
        float rgba[4];
        bool given;
    };
    static constexpr int width = 4;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        Value value{};
        for (int i = 0; i < 4; ++i) {
            // Only a number reads the same whatever the fallback.
            const bool number = L::arg_float_if_number(state, first + i, 0.0f) ==
                                L::arg_float_if_number(state, first + i, 1.0f);
            value.given = value.given || number;
            value.rgba[i] = L::arg_float(state, first + i);
        }
        return value;
    }
    static const float* pass(Value& value) { return value.given ? value.rgba : nullptr; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// circle and ellipse: scripts give the centre first, the script API its radii first.
using CentreX = ArgAt<1, Number>;
using CentreY = ArgAt<2, Number>;
template <int Argument>
using Radius = ArgAt<Argument, Number>;

}  // namespace

const luaL_Reg LuaLibQozNanoVG::ROWS[] = {
    {"init", lua_fn<qoz_nanovg_init>},
    {"terminate", lua_fn<qoz_nanovg_terminate>},
    {"begin_frame", lua_fn<qoz_nanovg_begin_frame>},
    {"end_frame", lua_fn<qoz_nanovg_end_frame>},
    {"load_font", lua_fn<qoz_nanovg_load_font>},
    {"text_draw", lua_fn<qoz_nanovg_text_draw>},
    {"check_box_draw",
     lua_fn<qoz_nanovg_check_box_draw, Number, Number, Number, Number, In<bool>, Text,
            OptionalColour, OptionalColour>},
    {"button_draw",
     lua_fn<qoz_nanovg_button_draw, In<int>, Text, Number, Number, Number, Number, Colour>},
    {"slider_draw",
     lua_fn<qoz_nanovg_slider_draw, Number, Number, Number, Number, Number, OptionalColour>},
    {"label_draw",
     lua_fn<qoz_nanovg_label_draw, Text, Number, Number, Number, Number, OptionalColour>},
    {"window_draw",
     lua_fn<qoz_nanovg_window_draw, Text, Number, Number, Number, Number, NullPointer,
            NullPointer>},
    {"window_draw_v2",
     lua_fn<qoz_nanovg_window_draw, Text, Number, Number, Number, Number, OptionalColour,
            OptionalColour>},
    {"demo_draw", lua_fn<qoz_nanovg_render_demo>},
    {"demo_graph_draw", lua_fn<qoz_nanovg_demo_graph_draw>},
    {"demo_eyes_draw", lua_fn<qoz_nanovg_demo_eyes_draw>},
    {"begin_path", lua_fn<qoz_nanovg_begin_path>},
    {"close_path", lua_fn<qoz_nanovg_close_path>},
    {"path_winding", lua_fn<qoz_nanovg_path_winding>},
    {"move_to", lua_fn<qoz_nanovg_move_to>},
    {"line_to", lua_fn<qoz_nanovg_line_to>},
    {"bezier_to", lua_fn<qoz_nanovg_bezier_to>},
    {"circle", lua_fn<qoz_nanovg_circle, Radius<3>, CentreX, CentreY>},
    {"ellipse", lua_fn<qoz_nanovg_ellipse, Radius<3>, Radius<4>, CentreX, CentreY>},
    {"rounded_rect", lua_fn<qoz_nanovg_rounded_rect>},
    {"rect", lua_fn<qoz_nanovg_rect>},
    {"font_params", lua_fn<qoz_nanovg_font_params>},
    {"text_params", lua_fn<qoz_nanovg_text_params>},
    {"text", lua_fn<qoz_nanovg_text>},
    {"text_bounds", lua_fn<qoz_nanovg_text_bounds, Number, Number, FloatsOut<4>>},
    {"stroke", lua_fn<qoz_nanovg_stroke>},
    {"fill_color", lua_fn<qoz_nanovg_fill_color>},
    {"fill_paint_linear_gradient",
     lua_fn<qoz_nanovg_fill_paint_linear_gradient, Number, Number, Number, Number, Colour,
            Colour>},
    {"fill_paint_box_gradient",
     lua_fn<qoz_nanovg_fill_paint_box_gradient, Number, Number, Number, Number, Number, Number,
            Colour, Colour>},
    {"fill_paint_radial_gradient",
     lua_fn<qoz_nanovg_fill_paint_radial_gradient, Number, Number, Number, Number, Colour,
            Colour>},
    {"reset", lua_fn<qoz_nanovg_reset>},
    {"save", lua_fn<qoz_nanovg_save>},
    {"restore", lua_fn<qoz_nanovg_restore>},
    {"reset_transform", lua_fn<qoz_nanovg_reset_transform>},
    {"translate", lua_fn<qoz_nanovg_translate>},
    {"rotate", lua_fn<qoz_nanovg_rotate>},
    {"scale", lua_fn<qoz_nanovg_scale>},
    {nullptr, nullptr},
};

const LuaLibRows lua_lib_nvg = {LuaLibQozNanoVG::ROWS, std::size(LuaLibQozNanoVG::ROWS) - 1};

}  // namespace qoz
