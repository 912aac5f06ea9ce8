/*
 * Forwards plain C calls to the loaded tweak-bar plug-in. Each exported function hands call_twbar
 * a pointer to the plug-in's member function and its own arguments; call_twbar gets the plug-in
 * from the kernel and makes the call, or gives the fixed answer. No state is kept here. To read
 * the bars back, a caller goes from the bar count to a bar id, then to its variable count, and
 * then to each variable's type and value by index.
 */
#include "host/core/twbar.h"

#include "host/core/kernel.h"
#include "host/plugin_api/ant_tweak_bar_plugin.h"

namespace {

// Every function is this one call: the plug-in's operation with the arguments unchanged, or
// the function's fixed answer when no tweak-bar plug-in is loaded.
template <class Result, class... Params, class... Args>
Result call_twbar(Result absent, Result (AntTweakBarPlugin::*operation)(Params...),
                  Args... args)
{
    // Asked for again at each call, so no pointer to the plug-in is kept between calls.
    AntTweakBarPlugin* twbar = qoz::Kernel::get()->get_plugin_twbar();
    // Result is deduced from both absent and the operation, so the two types must match exactly:
    // the bar count passes uint64_t{0}, because a plain 0 is an int and would not compile.
    if (!twbar)
        return absent;
    return (twbar->*operation)(args...);
}

// Chosen when the first argument is the operation itself. A void operation has no answer to
// replace, so without a plug-in the call does nothing.
template <class... Params, class... Args>
void call_twbar(void (AntTweakBarPlugin::*operation)(Params...), Args... args)
{
    if (AntTweakBarPlugin* twbar = qoz::Kernel::get()->get_plugin_twbar())
        (twbar->*operation)(args...);
}

using P = AntTweakBarPlugin;

}  // namespace

extern "C" {

// ---- Life of the bars ----

bool qoz_twbar_init(bool core_profile) { return call_twbar(false, &P::twbar_init, core_profile); }
// False also when no plug-in is loaded.
bool qoz_twbar_is_initialized() { return call_twbar(false, &P::twbar_is_initialized); }
void qoz_twbar_terminate() { call_twbar(&P::twbar_terminate); }
void qoz_twbar_resize(int width, int height) { call_twbar(&P::twbar_resize, width, height); }
void qoz_twbar_draw() { call_twbar(&P::twbar_draw); }

// ---- Input ----

int qoz_twbar_mouse_move(int x, int y) { return call_twbar(-1, &P::twbar_mouse_move, x, y); }

// Without a plug-in the -1 is non-zero, so a plain truth test would take it for a used event.
int qoz_twbar_mouse_button(int button, int state)
{
    return call_twbar(-1, &P::twbar_mouse_button, button, state);
}

int qoz_twbar_key_pressed(int key, int modifiers)
{
    return call_twbar(-1, &P::twbar_key_pressed, key, modifiers);
}

// ---- Bars and their variables ----

bool qoz_twbar_define(const char* definition)
{
    return call_twbar(false, &P::twbar_define, definition);
}

// out_bar_id is not written when no plug-in is loaded, so test the result before using the id.
bool qoz_twbar_create(const char* bar_name, const char* definition, int* out_bar_id)
{
    return call_twbar(false, &P::twbar_create, bar_name, definition, out_bar_id);
}

bool qoz_twbar_kill(int bar_id) { return call_twbar(false, &P::twbar_kill, bar_id); }

bool qoz_twbar_add_separator(int bar_id)
{
    return call_twbar(false, &P::twbar_add_separator, bar_id);
}

bool qoz_twbar_add_caption(int bar_id, const char* caption)
{
    return call_twbar(false, &P::twbar_add_caption, bar_id, caption);
}

// The number is passed by value: the caller's own variable is not tied to the bar, and
// qoz_twbar_get_var_float reads the bar's value back.
bool qoz_twbar_add_var_float(int bar_id, const char* name, float value, const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_float, bar_id, name, value, definition);
}

bool qoz_twbar_add_var_integer(int bar_id, const char* name, int value, const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_integer, bar_id, name, value, definition);
}

bool qoz_twbar_add_var_boolean(int bar_id, const char* name, bool value, const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_boolean, bar_id, name, value, definition);
}

bool qoz_twbar_add_var_rgba(int bar_id, const char* name, float r, float g, float b, float a,
                            const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_rgba, bar_id, name, r, g, b, a, definition);
}

bool qoz_twbar_add_var_rgb(int bar_id, const char* name, float r, float g, float b,
                           const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_rgb, bar_id, name, r, g, b, definition);
}

bool qoz_twbar_add_var_dir3f(int bar_id, const char* name, float x, float y, float z,
                             const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_dir3f, bar_id, name, x, y, z, definition);
}

bool qoz_twbar_add_var_quat4f(int bar_id, const char* name, float x, float y, float z, float w,
                              const char* definition)
{
    return call_twbar(false, &P::twbar_add_var_quat4f, bar_id, name, x, y, z, w, definition);
}

// ---- Reading the bars back ----

uint64_t qoz_twbar_get_num_bars() { return call_twbar(uint64_t{0}, &P::twbar_get_num_bars); }

// Without a plug-in the bar count is 0, so a loop over the bars never calls this; a direct call
// gets -1.
int qoz_twbar_get_bar_id(uint64_t bar_index)
{
    return call_twbar(-1, &P::twbar_get_bar_id, bar_index);
}

bool qoz_twbar_get_num_vars(int bar_id, uint64_t* out_count)
{
    return call_twbar(false, &P::twbar_get_num_vars, bar_id, out_count);
}

bool qoz_twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type)
{
    return call_twbar(false, &P::twbar_get_var_type, bar_id, var_index, out_type);
}

// Gives a pointer to text instead of filling a caller's buffer; nothing is copied or freed here.
bool qoz_twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name)
{
    return call_twbar(false, &P::twbar_get_var_name, bar_id, var_index, out_name);
}

bool qoz_twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value)
{
    return call_twbar(false, &P::twbar_get_var_float, bar_id, var_index, out_value);
}

bool qoz_twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value)
{
    return call_twbar(false, &P::twbar_get_var_integer, bar_id, var_index, out_value);
}

bool qoz_twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value)
{
    return call_twbar(false, &P::twbar_get_var_boolean, bar_id, var_index, out_value);
}

// The components come back through one float pointer, though the add functions take them as
// separate arguments.
bool qoz_twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw)
{
    return call_twbar(false, &P::twbar_get_var_xyzw, bar_id, var_index, out_xyzw);
}

bool qoz_twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz)
{
    return call_twbar(false, &P::twbar_get_var_xyz, bar_id, var_index, out_xyz);
}

}  // extern "C"
