#include "plugins/python27/py_lib_texture.h"

#include "host/capi/capi_texture.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;

namespace {

// Every row works on the current window of the calling render thread.
template <auto F, class... Kinds>
constexpr PyCFunction on_window = py_fn<F, CurrentWindow, Kinds...>;

using Id = In<int>;
// Units the script API counts in 64 bits arrive as the parser's 32-bit numbers.
using IntUnit = In<int>;
using UnsignedUnit = In<unsigned int>;
using ColourTarget = In<unsigned int>;
using Access = In<const char*>;

}  // namespace

PyMethodDef PyLibQozTexture::ROWS[] = {
    {"bind", on_window<QOZ_C_Texture_Activate>, METH_VARARGS, ""},
    {"bindless_make_resident", on_window<qoz_texture_bindless_make_resident, Id, In<bool>>,
     METH_VARARGS, ""},
    {"image_bind", on_window<qoz_texture_image_bind, Id, UnsignedUnit, Access>, METH_VARARGS,
     ""},
    {"image_unbind", on_window<qoz_texture_image_unbind, Id, UnsignedUnit, Access>,
     METH_VARARGS, ""},
    // The first colour target of the render target.
    {"rt_color_bind", on_window<QOZ_C_Texture_Activate_RT_Color, Id, Fixed<0>, In<int>>,
     METH_VARARGS, ""},
    {"rt_color_bind_v2", on_window<QOZ_C_Texture_Activate_RT_Color, Id, ColourTarget, In<int>>,
     METH_VARARGS, ""},
    {"rt_color_cubemap_bind", on_window<qoz_texture_bind_rt_color_cubemap>, METH_VARARGS, ""},
    {"rt_depth_bind", on_window<QOZ_C_Texture_Activate_RT_Depth>, METH_VARARGS, ""},
    {"rt_depth_cubemap_bind", on_window<qoz_texture_bind_rt_depth_cubemap>, METH_VARARGS, ""},
    {"rt_rect_color_bind", on_window<QOZ_C_Texture_Activate_Rect_RT_Color>, METH_VARARGS, ""},
    {"reset_texture_unit", on_window<QOZ_C_Texture_ResetTextureUnit, IntUnit>, METH_VARARGS,
     ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
