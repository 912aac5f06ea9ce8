// The interface of the tweak-bar plug-in (type 13, name "AntTweakBar"): on-screen panels of
// named variables that the user edits with the mouse and the keyboard. The host library's
// qoz_twbar_ functions reach the bars only through these operations.
//
// Kept in this exact order after the ten slots of vyk::Plugin: plug-ins are built against it.
#pragma once

#include <cstdint>

#include "core/foundation/plugin.h"

class AntTweakBarPlugin : public vyk::Plugin {
public:
    // Type codes that get_var_type writes.
    static constexpr int VAR_TYPE_INTEGER = 1;
    static constexpr int VAR_TYPE_FLOAT = 2;
    static constexpr int VAR_TYPE_XYZ = 3;
    static constexpr int VAR_TYPE_XYZW = 4;
    static constexpr int VAR_TYPE_BOOLEAN = 5;

    // ---- Life of the bars, on the render thread with the window's context current ----
    // Initialises the bars for the current context (their drawing then belongs to the calling
    // thread); true at once when already done.
    virtual bool twbar_init(bool core_profile) = 0;
    // Whether twbar_init succeeded (not the base's initialize()).
    virtual bool twbar_is_initialized() = 0;
    // Ends the GUI; the bars stay, and the next twbar_init shows them again.
    virtual void twbar_terminate() = 0;
    virtual void twbar_resize(int width, int height) = 0;
    virtual void twbar_draw() = 0;

    // ---- Input, from any thread: non-zero when a bar took the event, 0 before twbar_init ----
    virtual int twbar_mouse_move(int x, int y) = 0;
    // button: 1 right, 2 middle, any other left; state: 0 pressed, any other released.
    virtual int twbar_mouse_button(int button, int state) = 0;
    virtual int twbar_key_pressed(int key, int modifiers) = 0;

    // ---- Bars and their variables ----
    virtual bool twbar_define(const char* definition) = 0;
    // definition and out_bar_id may be null.
    virtual bool twbar_create(const char* bar_name, const char* definition, int* out_bar_id) = 0;
    virtual bool twbar_kill(int bar_id) = 0;
    virtual bool twbar_add_separator(int bar_id) = 0;
    virtual bool twbar_add_caption(int bar_id, const char* caption) = 0;
    virtual bool twbar_add_var_float(int bar_id, const char* name, float value,
                                     const char* definition) = 0;
    virtual bool twbar_add_var_integer(int bar_id, const char* name, int value,
                                       const char* definition) = 0;
    virtual bool twbar_add_var_boolean(int bar_id, const char* name, bool value,
                                       const char* definition) = 0;
    virtual bool twbar_add_var_rgba(int bar_id, const char* name, float r, float g, float b,
                                    float a, const char* definition) = 0;
    virtual bool twbar_add_var_rgb(int bar_id, const char* name, float r, float g, float b,
                                   const char* definition) = 0;
    virtual bool twbar_add_var_dir3f(int bar_id, const char* name, float x, float y, float z,
                                     const char* definition) = 0;
    virtual bool twbar_add_var_quat4f(int bar_id, const char* name, float x, float y, float z,
                                      float w, const char* definition) = 0;

    // ---- Reading the bars back ----
    virtual uint64_t twbar_get_num_bars() = 0;
    // 0 for an index past the end.
    virtual int twbar_get_bar_id(uint64_t bar_index) = 0;
    virtual bool twbar_get_num_vars(int bar_id, uint64_t* out_count) = 0;
    virtual bool twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type) = 0;
    // The name stays owned by the plug-in.
    virtual bool twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name) = 0;
    virtual bool twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value) = 0;
    virtual bool twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value) = 0;
    virtual bool twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value) = 0;
    // Four floats.
    virtual bool twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw) = 0;
    // Three floats.
    virtual bool twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz) = 0;
};
