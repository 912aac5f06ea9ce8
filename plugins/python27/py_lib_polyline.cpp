#include "plugins/python27/py_lib_polyline.h"

#include <cstdint>

#include "host/capi/capi_polyline.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Floats;
using binding::In;
using binding::Out;
using binding::OutFrom;
using binding::UnsignedIndex;

namespace {

using Count = In<unsigned int>;
using Vector = Floats<4>;

// The index of a wide line's newest point, -1 until the operation writes one, given back as
// its 32 bits unsigned: "no point" reaches the script as 4294967295.
struct PointIndexOut : OutFrom<int, -1> {
    template <class L>
    static int push(typename L::State state, const int& value)
    {
        return binding::push_value<L>(state, static_cast<uint32_t>(value));
    }
};

}  // namespace

PyMethodDef PyLibQozPolyline::ROWS[] = {
    {"create", py_fn_creator<qoz_polyline_create, CurrentWindow>, METH_VARARGS, ""},
    {"create_v2", py_fn_creator<qoz_polyline_create_v2, CurrentWindow, Out<int>, Count>,
     METH_VARARGS, ""},
    {"set_vertex_position", py_fn<qoz_polyline_set_vertex_position, Id, UnsignedIndex>,
     METH_VARARGS, ""},
    {"set_vertex_position_color",
     py_fn<qoz_polyline_set_vertex_position_color, Id, UnsignedIndex, Vector, Vector>,
     METH_VARARGS, ""},
    {"set_vertex_color", py_fn<qoz_polyline_set_vertex_color, Id, UnsignedIndex>, METH_VARARGS,
     ""},
    {"set_vertex_offsets", py_fn<qoz_polyline_set_vertex_offsets>, METH_VARARGS, ""},
    {"set_vertex_draw_range", py_fn<qoz_polyline_set_vertex_draw_range>, METH_VARARGS, ""},
    {"wideline_create", py_fn_creator<qoz_polyline_wideline_create, CurrentWindow, Out<int>, Count>,
     METH_VARARGS, ""},
    {"wideline_add_point",
     py_fn<qoz_polyline_wideline_add_point, Id, Vector, Vector, PointIndexOut>, METH_VARARGS,
     ""},
    {"wideline_reset_points", py_fn<qoz_polyline_wideline_reset_points>, METH_VARARGS, ""},
    {"wideline_set_line_width", py_fn<qoz_polyline_wideline_set_line_width>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
