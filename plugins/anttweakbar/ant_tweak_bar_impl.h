// The tweak-bar plug-in over the tweak-bar layer (tw_layer/): bars that scripts build, with up
// to 20 variables each, whose values the user edits in the bars and scripts read back.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "host/plugin_api/ant_tweak_bar_plugin.h"
#include "plugins/anttweakbar/tw_layer/anttweakbar.h"
#include "plugins/anttweakbar/tweak_bar_entry.h"

class AntTweakBar_Impl : public AntTweakBarPlugin {
public:
    AntTweakBar_Impl();
    ~AntTweakBar_Impl() override;

    bool initialize() override;
    bool terminate() override;
    bool start() override;
    bool stop() override;

    bool twbar_init(bool core_profile) override;
    bool twbar_is_initialized() override;
    void twbar_terminate() override;
    void twbar_resize(int width, int height) override;
    void twbar_draw() override;

    int twbar_mouse_move(int x, int y) override;
    int twbar_mouse_button(int button, int state) override;
    int twbar_key_pressed(int key, int modifiers) override;

    bool twbar_define(const char* definition) override;
    bool twbar_create(const char* bar_name, const char* definition, int* out_bar_id) override;
    bool twbar_kill(int bar_id) override;
    bool twbar_add_separator(int bar_id) override;
    bool twbar_add_caption(int bar_id, const char* caption) override;
    bool twbar_add_var_float(int bar_id, const char* name, float value,
                             const char* definition) override;
    bool twbar_add_var_integer(int bar_id, const char* name, int value,
                               const char* definition) override;
    bool twbar_add_var_boolean(int bar_id, const char* name, bool value,
                               const char* definition) override;
    bool twbar_add_var_rgba(int bar_id, const char* name, float r, float g, float b, float a,
                            const char* definition) override;
    bool twbar_add_var_rgb(int bar_id, const char* name, float r, float g, float b,
                           const char* definition) override;
    bool twbar_add_var_dir3f(int bar_id, const char* name, float x, float y, float z,
                             const char* definition) override;
    bool twbar_add_var_quat4f(int bar_id, const char* name, float x, float y, float z, float w,
                              const char* definition) override;

    uint64_t twbar_get_num_bars() override;
    int twbar_get_bar_id(uint64_t bar_index) override;
    bool twbar_get_num_vars(int bar_id, uint64_t* out_count) override;
    bool twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type) override;
    bool twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name) override;
    bool twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value) override;
    bool twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value) override;
    bool twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value) override;
    bool twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw) override;
    bool twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz) override;

private:
    TweakBarEntry* find(int bar_id);
    // Puts `values` (its value fields and type code set) into the bar's first free slot under
    // `name` and shows the field that `field` picks with the layer's `tw_type`.
    bool add_var(int bar_id, const char* name, const TweakBarVar& values, TwType tw_type,
                 void* (*field)(TweakBarVar&), const char* definition);
    // Copies one field of the variable at the index out under the layer's lock (the bars edit
    // it while they draw); false for a null out-pointer, no such bar or an empty slot.
    template <class Read>
    bool read_var(int bar_id, uint64_t var_index, bool has_out, Read read);

    // Guards the bar list and the records, which the main thread reads for its input.
    std::mutex mutex_;
    std::atomic<bool> gui_initialized_{false};
    std::vector<std::unique_ptr<TweakBarEntry>> bars_;
};
