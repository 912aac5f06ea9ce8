#include "plugins/python27/py_lib_nvg.h"

#include "host/capi/capi_nanovg.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

namespace {

template <int Index>
using FloatFrom = binding::ArgAtCounted<Index, Float>;

// circle(cx, cy, radius) and ellipse(cx, cy, rx, ry): the export takes the radii first.
constexpr PyCFunction circle =
    py_fn<qoz_nanovg_circle, FloatFrom<3>, FloatFrom<1>, FloatFrom<2>>;
constexpr PyCFunction ellipse =
    py_fn<qoz_nanovg_ellipse, FloatFrom<3>, FloatFrom<4>, FloatFrom<1>, FloatFrom<2>>;
// text_draw(size, face, align, x, y, r, g, b, a, text): the export takes the colour before the
// position.
constexpr PyCFunction text_draw =
    py_fn<qoz_nanovg_text_draw, Float, Text, In<int>, FloatFrom<6>, FloatFrom<7>, FloatFrom<8>,
          FloatFrom<9>, FloatFrom<4>, FloatFrom<5>>;

}  // namespace

PyMethodDef PyLibQozNanoVG::ROWS[] = {
    {"init", py_fn<qoz_nanovg_init>, METH_VARARGS, ""},
    {"terminate", py_fn<qoz_nanovg_terminate>, METH_VARARGS, ""},
    {"begin_frame", py_fn<qoz_nanovg_begin_frame>, METH_VARARGS, ""},
    {"end_frame", py_fn<qoz_nanovg_end_frame>, METH_VARARGS, ""},
    {"load_font", py_fn<qoz_nanovg_load_font>, METH_VARARGS, ""},
    {"text_draw", text_draw, METH_VARARGS, ""},
    {"check_box_draw",
     py_fn<qoz_nanovg_check_box_draw, Float, Float, Float, Float, In<bool>, Text, Colour,
           Colour>,
     METH_VARARGS, ""},
    {"button_draw",
     py_fn<qoz_nanovg_button_draw, In<int>, Text, Float, Float, Float, Float, Colour>,
     METH_VARARGS, ""},
    {"slider_draw", py_fn<qoz_nanovg_slider_draw, Float, Float, Float, Float, Float, Colour>,
     METH_VARARGS, ""},
    {"label_draw", py_fn<qoz_nanovg_label_draw, Text, Float, Float, Float, Float, Colour>,
     METH_VARARGS, ""},
    // Null colours: the engine's default window colours.
    {"window_draw",
     py_fn<qoz_nanovg_window_draw, Text, Float, Float, Float, Float, NullPointer,
           NullPointer>,
     METH_VARARGS, ""},
    {"window_draw_v2",
     py_fn<qoz_nanovg_window_draw, Text, Float, Float, Float, Float, Colour, Colour>,
     METH_VARARGS, ""},
    {"demo_draw", py_fn<qoz_nanovg_render_demo>, METH_VARARGS, ""},
    {"demo_graph_draw", py_fn<qoz_nanovg_demo_graph_draw>, METH_VARARGS, ""},
    {"demo_eyes_draw", py_fn<qoz_nanovg_demo_eyes_draw>, METH_VARARGS, ""},
    {"begin_path", py_fn<qoz_nanovg_begin_path>, METH_VARARGS, ""},
    {"close_path", py_fn<qoz_nanovg_close_path>, METH_VARARGS, ""},
    {"path_winding", py_fn<qoz_nanovg_path_winding>, METH_VARARGS, ""},
    {"move_to", py_fn<qoz_nanovg_move_to>, METH_VARARGS, ""},
    {"line_to", py_fn<qoz_nanovg_line_to>, METH_VARARGS, ""},
    {"bezier_to", py_fn<qoz_nanovg_bezier_to>, METH_VARARGS, ""},
    {"circle", circle, METH_VARARGS, ""},
    {"ellipse", ellipse, METH_VARARGS, ""},
    {"rounded_rect", py_fn<qoz_nanovg_rounded_rect>, METH_VARARGS, ""},
    {"rect", py_fn<qoz_nanovg_rect>, METH_VARARGS, ""},
    {"font_params", py_fn<qoz_nanovg_font_params>, METH_VARARGS, ""},
    {"text_params", py_fn<qoz_nanovg_text_params>, METH_VARARGS, ""},
    {"text", py_fn<qoz_nanovg_text>, METH_VARARGS, ""},
    {"text_bounds", py_fn<qoz_nanovg_text_bounds, Float, Float, FloatsOut<4>>, METH_VARARGS,
     ""},
    {"stroke", py_fn<qoz_nanovg_stroke>, METH_VARARGS, ""},
    {"fill_color", py_fn<qoz_nanovg_fill_color>, METH_VARARGS, ""},
    {"fill_paint_linear_gradient",
     py_fn<qoz_nanovg_fill_paint_linear_gradient, Float, Float, Float, Float, Colour,
           Colour>,
     METH_VARARGS, ""},
    {"fill_paint_box_gradient",
     py_fn<qoz_nanovg_fill_paint_box_gradient, Float, Float, Float, Float, Float, Float,
           Colour, Colour>,
     METH_VARARGS, ""},
    {"fill_paint_radial_gradient",
     py_fn<qoz_nanovg_fill_paint_radial_gradient, Float, Float, Float, Float, Colour,
           Colour>,
     METH_VARARGS, ""},
    {"reset", py_fn<qoz_nanovg_reset>, METH_VARARGS, ""},
    {"save", py_fn<qoz_nanovg_save>, METH_VARARGS, ""},
    {"restore", py_fn<qoz_nanovg_restore>, METH_VARARGS, ""},
    {"reset_transform", py_fn<qoz_nanovg_reset_transform>, METH_VARARGS, ""},
    {"translate", py_fn<qoz_nanovg_translate>, METH_VARARGS, ""},
    {"rotate", py_fn<qoz_nanovg_rotate>, METH_VARARGS, ""},
    {"scale", py_fn<qoz_nanovg_scale>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
