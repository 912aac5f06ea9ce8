// The Asus Aura functions over the plug-in in the kernel's Asus Aura slot. Mainboard and
// graphics-card controllers differ only in the plug-in operation they reach.
#include "host/capi/capi_asus_aura.h"

#include "host/capi/capi_lookup.h"
#include "host/plugin_api/asus_aura_sdk_interface.h"

namespace {

namespace capi = qoz::capi;

// 1 once `call` reached the plug-in; 0 without it.
template <class Call>
int with_aura(Call call)
{
    // Capturing by reference holds because the lambda's 1 is the answer handed back, so it has run
    // before with_aura returns and `call` goes out of scope.
    return capi::with_plugin(capi::asus_aura_plugin(), 0, [&call](AsusAuraSdkInterface& aura) {
        call(aura);
        return 1;
    });
}

// The member pointer picks the plug-in operation, so one null test and one write serve both the
// mainboard and the graphics-card count.
int put_count(size_t* count, size_t (AsusAuraSdkInterface::*get)())
{
    // Tested before the plug-in is reached, since the lambda writes through the pointer without
    // looking.
    if (!count)
        return 0;
    return with_aura([=](AsusAuraSdkInterface& aura) { *count = (aura.*get)(); });
}

int put_led_count(size_t controller, size_t* count,
                  size_t (AsusAuraSdkInterface::*get)(size_t))
{
    if (!count)
        return 0;
    // The controller index goes on unchecked. Whatever the plug-in answers for an index out of
    // range is what lands in `count`, and the call still gives 1.
    return with_aura([=](AsusAuraSdkInterface& aura) { *count = (aura.*get)(controller); });
}

int set_mode(size_t controller, int mode, bool (AsusAuraSdkInterface::*set)(size_t, int))
{
    // The setter's bool is dropped here, so a mode the plug-in refuses still answers 1.
    return with_aura([=](AsusAuraSdkInterface& aura) { (aura.*set)(controller, mode); });
}

// The plug-in takes the colour as a record of its own, copied from the caller's three bytes.
int set_led_color(size_t controller, size_t led, const unsigned char* rgb,
                  bool (AsusAuraSdkInterface::*set)(size_t, size_t, const AsusAuraColor*))
{
    if (!rgb)
        return 0;
    return with_aura([=](AsusAuraSdkInterface& aura) {
        // The bytes are placed by position: 255, 128, 0 fill the first, second and third fields.
        // The record lives only until the lambda ends, so its address is good just for the
        // duration of the setter call.
        const AsusAuraColor color{rgb[0], rgb[1], rgb[2]};
        (aura.*set)(controller, led, &color);
    });
}

}  // namespace

QOZ_API int qoz_asus_aura_get_num_mb_light_ctrl(size_t* count)
{
    return put_count(count, &AsusAuraSdkInterface::get_num_mb_light_ctrl);
}

QOZ_API int qoz_asus_aura_get_mb_light_ctrl_num_leds(size_t controller, size_t* count)
{
    return put_led_count(controller, count, &AsusAuraSdkInterface::get_mb_light_ctrl_num_leds);
}

QOZ_API int qoz_asus_aura_set_mb_mode(size_t controller, int mode)
{
    return set_mode(controller, mode, &AsusAuraSdkInterface::set_mb_mode);
}

QOZ_API int qoz_asus_aura_set_mb_led_color(size_t controller, size_t led,
                                           const unsigned char* rgb)
{
    return set_led_color(controller, led, rgb, &AsusAuraSdkInterface::set_mb_led_color);
}

QOZ_API int qoz_asus_aura_get_num_gpu_light_ctrl(size_t* count)
{
    return put_count(count, &AsusAuraSdkInterface::get_num_gpu_light_ctrl);
}

QOZ_API int qoz_asus_aura_get_gpu_light_ctrl_num_leds(size_t controller, size_t* count)
{
    return put_led_count(controller, count, &AsusAuraSdkInterface::get_gpu_light_ctrl_num_leds);
}

QOZ_API int qoz_asus_aura_set_gpu_mode(size_t controller, int mode)
{
    return set_mode(controller, mode, &AsusAuraSdkInterface::set_gpu_mode);
}

QOZ_API int qoz_asus_aura_set_gpu_led_color(size_t controller, size_t led,
                                            const unsigned char* rgb)
{
    return set_led_color(controller, led, rgb, &AsusAuraSdkInterface::set_gpu_led_color);
}
