// The Logitech LED functions over the plug-in in the kernel's Logitech LED slot.
#include "host/capi/capi_logiled.h"

#include "host/capi/capi_lookup.h"
#include "host/plugin_api/logitech_led_sdk_interface.h"

namespace {

namespace capi = qoz::capi;

// Turns the plug-in's result into 1 or 0, the same 0 that stands for a missing plug-in, so a
// script cannot tell a refusal from an absence. `call` is captured by reference and used only
// while this function runs.
template <class Call>
int with_leds(Call call)
{
    return capi::with_plugin(capi::logitech_led_plugin(), 0,
                             [&call](LogitechLedSdkInterface& leds) { return call(leds) ? 1 : 0; });
}

}  // namespace

QOZ_API int qoz_logitech_led_sdk_set_target(const char* target)
{
    // The pointer is handed on without a null test or a copy.
    return with_leds([=](LogitechLedSdkInterface& leds) { return leds.set_target(target); });
}

QOZ_API int qoz_logitech_led_sdk_set_lighting(int red, int green, int blue)
{
    return with_leds(
        [=](LogitechLedSdkInterface& leds) { return leds.set_lighting(red, green, blue); });
}

QOZ_API int qoz_logitech_led_sdk_set_key_lighting(int key, int red, int green, int blue)
{
    // Neither the key nor the colours are range-checked on this side.
    return with_leds([=](LogitechLedSdkInterface& leds) {
        return leds.set_key_lighting(key, red, green, blue);
    });
}

QOZ_API int qoz_logitech_led_sdk_set_pulse_lighting(int a, int b, int c, int d, int e)
{
    // The five values are matched by position alone, so their order must stay that of the
    // plug-in's own function.
    return with_leds(
        [=](LogitechLedSdkInterface& leds) { return leds.set_pulse_lighting(a, b, c, d, e); });
}

QOZ_API int qoz_logitech_led_sdk_set_flash_lighting(int a, int b, int c, int d, int e)
{
    return with_leds(
        [=](LogitechLedSdkInterface& leds) { return leds.set_flash_lighting(a, b, c, d, e); });
}

QOZ_API int qoz_logitech_led_sdk_stop_effects()
{
    return with_leds([](LogitechLedSdkInterface& leds) { return leds.stop_effects(); });
}
