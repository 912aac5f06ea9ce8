#include "plugins/python27/py_lib_asus_aura.h"

#include <cmath>

#include "host/capi/capi_asus_aura.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

namespace {

using binding::In;
using binding::NumberRow;

// Controller and LED indices: "I", unsigned 32 bits, widened to the export's sizes.
using AuraIndex = In<unsigned int>;

// A colour channel read as a float ("f") and handed on as a byte: held to 0-255 first, NaN
// taken as 0, then truncated, so that no script value reaches an undefined conversion.
struct ChannelByte : In<unsigned char> {
    template <class L>
    static unsigned char read(typename L::State state, int index)
    {
        const float value = L::arg_float(state, index);
        if (!(value > 0.0f))
            return 0;
        if (value >= 255.0f)
            return 255;
        return static_cast<unsigned char>(value);
    }
};
using Rgb = NumberRow<ChannelByte, 3>;

}  // namespace

// The controller counts read no arguments and take any.
PyMethodDef PyLibQozAsusAura::ROWS[] = {
    {"get_num_mb_light_ctrl", py_fn_any_arguments<qoz_asus_aura_get_num_mb_light_ctrl>,
     METH_VARARGS, ""},
    {"get_mb_light_ctrl_num_leds", py_fn<qoz_asus_aura_get_mb_light_ctrl_num_leds, AuraIndex>,
     METH_VARARGS, ""},
    {"set_mb_mode", py_fn<qoz_asus_aura_set_mb_mode, AuraIndex>, METH_VARARGS, ""},
    {"set_mb_led_color", py_fn<qoz_asus_aura_set_mb_led_color, AuraIndex, AuraIndex, Rgb>,
     METH_VARARGS, ""},
    {"get_num_gpu_light_ctrl", py_fn_any_arguments<qoz_asus_aura_get_num_gpu_light_ctrl>,
     METH_VARARGS, ""},
    {"get_gpu_light_ctrl_num_leds", py_fn<qoz_asus_aura_get_gpu_light_ctrl_num_leds, AuraIndex>,
     METH_VARARGS, ""},
    {"set_gpu_mode", py_fn<qoz_asus_aura_set_gpu_mode, AuraIndex>, METH_VARARGS, ""},
    {"set_gpu_led_color", py_fn<qoz_asus_aura_set_gpu_led_color, AuraIndex, AuraIndex, Rgb>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
