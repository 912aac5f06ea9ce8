#include "plugins/python27/py_lib_imagemagick.h"

#include "host/capi/capi_imagemagick.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::In;
using binding::Out;
using binding::TextOut;

namespace {

// A texture operation on the current window: the plug-in's 1 or 0.
template <auto F, class... Kinds>
constexpr PyCFunction on_texture = py_fn_result<F, CurrentWindow, Kinds...>;

using Name = In<const char*>;
// Sizes and counts come as unsigned ints ("I") and reach the plug-in widened to 64 bits.
// Offsets the texture rows read as 64-bit longs ("l").
using LongOffset = In<long>;
// The file rows read their offsets as ints ("i"), widened with their sign.
using IntOffset = In<int>;
// The plug-in writes the format name into 64 bytes without being told their size.
using FormatName = TextOut<64>;
// The deskew threshold the scripts never give.
using NoThreshold = Fixed<0>;

}  // namespace

PyMethodDef PyLibQozImageMagick::ROWS[] = {
    {"file_ping",
     py_fn<qoz_imagemagick_file_ping, Name, Out<size_t>, Out<size_t>, FormatName>,
     METH_VARARGS, ""},
    {"file_convert", py_fn_result<qoz_imagemagick_file_convert>, METH_VARARGS, ""},
    {"file_resize", py_fn_result<qoz_imagemagick_file_resize, Name, Name, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"file_chop",
     py_fn_result<qoz_imagemagick_file_chop, Name, Name, IntOffset, IntOffset, Unsigned,
                  Unsigned>,
     METH_VARARGS, ""},
    {"file_crop",
     py_fn_result<qoz_imagemagick_file_crop, Name, Name, IntOffset, IntOffset, Unsigned,
                  Unsigned>,
     METH_VARARGS, ""},
    {"texture_cleanup", py_fn<qoz_imagemagick_texture_cleanup, CurrentWindow>, METH_VARARGS, ""},
    // The new texture's id, 0 when the plug-in could not read the file.
    {"texture_create_from_file", py_fn_creator<qoz_imagemagick_texture_create_from_file,
                                               CurrentWindow>,
     METH_VARARGS, ""},
    {"texture_constitute", on_texture<qoz_imagemagick_texture_constitute>, METH_VARARGS, ""},
    {"texture_read", on_texture<qoz_imagemagick_texture_read>, METH_VARARGS, ""},
    {"texture_write", on_texture<qoz_imagemagick_texture_write>, METH_VARARGS, ""},
    {"texture_update", on_texture<qoz_imagemagick_texture_update>, METH_VARARGS, ""},
    {"texture_negate", on_texture<qoz_imagemagick_texture_negate>, METH_VARARGS, ""},
    {"texture_blur", on_texture<qoz_imagemagick_texture_blur>, METH_VARARGS, ""},
    {"texture_quantize",
     on_texture<qoz_imagemagick_texture_quantize, Id, Unsigned, Name, Unsigned>, METH_VARARGS,
     ""},
    {"texture_posterize", on_texture<qoz_imagemagick_texture_posterize, Id, Unsigned>,
     METH_VARARGS, ""},
    {"texture_chop",
     on_texture<qoz_imagemagick_texture_chop, Id, LongOffset, LongOffset, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"texture_crop",
     on_texture<qoz_imagemagick_texture_crop, Id, LongOffset, LongOffset, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"texture_resize", on_texture<qoz_imagemagick_texture_resize, Id, Unsigned, Unsigned>,
     METH_VARARGS, ""},
    {"texture_sepia", on_texture<qoz_imagemagick_texture_sepia>, METH_VARARGS, ""},
    {"texture_oil_paint", on_texture<qoz_imagemagick_texture_oil_paint>, METH_VARARGS, ""},
    // The pass phrase goes to the plug-in as the script gave it.
    {"texture_encipher", on_texture<qoz_imagemagick_texture_encipher>, METH_VARARGS, ""},
    {"texture_decipher", on_texture<qoz_imagemagick_texture_decipher>, METH_VARARGS, ""},
    {"texture_wave", on_texture<qoz_imagemagick_texture_wave>, METH_VARARGS, ""},
    {"texture_transpose", on_texture<qoz_imagemagick_texture_transpose>, METH_VARARGS, ""},
    {"texture_swirl", on_texture<qoz_imagemagick_texture_swirl>, METH_VARARGS, ""},
    {"texture_spread", on_texture<qoz_imagemagick_texture_spread>, METH_VARARGS, ""},
    {"texture_solarize", on_texture<qoz_imagemagick_texture_solarize>, METH_VARARGS, ""},
    {"texture_sketch", on_texture<qoz_imagemagick_texture_sketch>, METH_VARARGS, ""},
    {"texture_motion_blur", on_texture<qoz_imagemagick_texture_motion_blur>, METH_VARARGS, ""},
    {"texture_gaussian_blur", on_texture<qoz_imagemagick_texture_gaussian_blur>, METH_VARARGS,
     ""},
    {"texture_flip", on_texture<qoz_imagemagick_texture_flip>, METH_VARARGS, ""},
    {"texture_flop", on_texture<qoz_imagemagick_texture_flop>, METH_VARARGS, ""},
    {"texture_enhance", on_texture<qoz_imagemagick_texture_enhance>, METH_VARARGS, ""},
    {"texture_deskew", on_texture<qoz_imagemagick_texture_deskew, Id, NoThreshold>,
     METH_VARARGS, ""},
    {"texture_emboss", on_texture<qoz_imagemagick_texture_emboss>, METH_VARARGS, ""},
    {"texture_edge", on_texture<qoz_imagemagick_texture_edge>, METH_VARARGS, ""},
    {"texture_despeckle", on_texture<qoz_imagemagick_texture_despeckle>, METH_VARARGS, ""},
    {"texture_charcoal", on_texture<qoz_imagemagick_texture_charcoal>, METH_VARARGS, ""},
    {"texture_auto_level", on_texture<qoz_imagemagick_texture_auto_level>, METH_VARARGS, ""},
    {"texture_add_noise", on_texture<qoz_imagemagick_texture_add_noise>, METH_VARARGS, ""},
    {"texture_sharpen", on_texture<qoz_imagemagick_texture_sharpen>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
