/*
 * Puts tweak bars on screen through the Tw calls and keeps its own record of each bar and its
 * variables, which callers name by bar id and slot index. Adding a variable stores a copy of it
 * and gives the layer the address of the value inside that copy, so an edit in the GUI lands where
 * the twbar_get_var functions read. mutex_ guards the list of bars, and reading a value takes the
 * layer's lock too. twbar_init must succeed before bars can be made, changed or drawn;
 * twbar_terminate ends the GUI but keeps the records.
 */
#include "plugins/anttweakbar/ant_tweak_bar_impl.h"

#include <cstring>
#include <string>

#include "core/base/utils.h"
#include "core/foundation/plugin_life_cycle.h"
#include "plugins/anttweakbar/tw_layer/tw_context.h"
#include "plugins/anttweakbar/tw_layer/tw_definition.h"

// File-local names, kept apart from the library's other files in its unity batches.
namespace ant_tweak_bar_impl {

const char* const GLOBAL_HELP = " GLOBAL help='Zorvane tweak bar.' ";

// These four give the address of a value inside the variable passed in. add_var calls them on its
// stored copy, so the layer never gets the address of a caller's local variable.
void* float_field(TweakBarVar& var) { return &var.float_value; }
void* integer_field(TweakBarVar& var) { return &var.integer_value; }
void* boolean_field(TweakBarVar& var) { return &var.boolean_value; }
void* xyzw_field(TweakBarVar& var) { return var.xyzw; }

// Fills xyzw from index 0 up: {r, g, b} sets 0 to 2 and leaves xyzw[3] as TweakBarVar starts it.
// Callers pass three or four values, and xyzw must have room for them.
TweakBarVar with_floats(int type, std::initializer_list<float> values)
{
    TweakBarVar var;
    var.type = type;
    int i = 0;
    for (float value : values)
        var.xyzw[i++] = value;
    return var;
}

}  // namespace ant_tweak_bar_impl

namespace atbi = ant_tweak_bar_impl;
using P = AntTweakBarPlugin;

AntTweakBar_Impl::AntTweakBar_Impl()
{
    vyk::set_plugin_identity(*this, vyk::PLUGIN_TYPE_GENERAL, "AntTweakBar", "AntTweakBar plugin",
                             VYK_PLUGIN_BUILD_INFO);
}

AntTweakBar_Impl::~AntTweakBar_Impl()
{
    // The layer's records outlive the plug-in object: take this plug-in's bars with it.
    std::lock_guard<std::mutex> lock(mutex_);
    // The bars are deleted whether or not the GUI is up, because twbar_terminate leaves them in
    // place. This must happen before bars_ is destroyed, since the layer holds addresses inside
    // its variables.
    for (const auto& entry : bars_)
        TwDeleteBar(entry->handle);
    if (gui_initialized_)
        TwTerminate();
}

// ---- Life cycle ----

bool AntTweakBar_Impl::initialize() { return vyk::initialize_plugin(*this); }
bool AntTweakBar_Impl::terminate() { return vyk::terminate_plugin(*this); }

bool AntTweakBar_Impl::start() { return vyk::Plugin::start(); }
bool AntTweakBar_Impl::stop() { return vyk::Plugin::stop(); }

// ---- GUI ----

bool AntTweakBar_Impl::twbar_init(bool core_profile)
{
    if (gui_initialized_)
        return true;
    // TwInit answers 0 on failure; the flag then stays false and a later call tries again.
    gui_initialized_ = TwInit(core_profile ? TW_OPENGL_CORE : TW_OPENGL, nullptr) != 0;
    if (gui_initialized_)
        TwDefine(atbi::GLOBAL_HELP);
    else
        tracef_warning("unable to initialize AntTweakBar.");
    return gui_initialized_;
}

bool AntTweakBar_Impl::twbar_is_initialized() { return gui_initialized_; }

void AntTweakBar_Impl::twbar_terminate()
{
    // The records stay: they are the bars, and the next twbar_init shows them again.
    if (gui_initialized_)
        TwTerminate();
    // From here the drawing, input and bar calls do nothing until twbar_init succeeds again, while
    // twbar_get_num_bars and twbar_get_bar_id still answer.
    gui_initialized_ = false;
}

void AntTweakBar_Impl::twbar_resize(int width, int height)
{
    if (!gui_initialized_)
        return;
    // Going through 0 x 0 makes each call a change of size, even a resize from 800 x 600 to 800 x
    // 600.
    TwWindowSize(0, 0);
    TwWindowSize(width, height);
}

void AntTweakBar_Impl::twbar_draw()
{
    if (gui_initialized_)
        TwDraw();
}

// ---- Input ----

int AntTweakBar_Impl::twbar_mouse_move(int x, int y)
{
    // 0, also the answer without a GUI, means that the bars did not use the event.
    return gui_initialized_ ? TwMouseMotion(x, y) : 0;
}

int AntTweakBar_Impl::twbar_mouse_button(int button, int state)
{
    if (!gui_initialized_)
        return 0;
    // Button 1 is right, 2 is middle and every other number counts as left; state 0 is a press and
    // every other state a release. So (2, 0) presses the middle button and (0, 1) releases the
    // left one.
    const ETwMouseButtonID id =
        button == 1 ? TW_MOUSE_RIGHT : button == 2 ? TW_MOUSE_MIDDLE : TW_MOUSE_LEFT;
    return TwMouseButton(state == 0 ? TW_MOUSE_PRESSED : TW_MOUSE_RELEASED, id);
}

int AntTweakBar_Impl::twbar_key_pressed(int key, int modifiers)
{
    return gui_initialized_ ? TwKeyPressed(key, modifiers) : 0;
}

// ---- Bars ----

TweakBarEntry* AntTweakBar_Impl::find(int bar_id)
{
    // The caller must already hold mutex_, since this scan does not lock, and may use the pointer
    // only while holding it: twbar_kill can free the entry afterwards.
    for (const auto& entry : bars_) {
        if (entry->id == bar_id)
            return entry.get();
    }
    return nullptr;
}

bool AntTweakBar_Impl::twbar_define(const char* definition)
{
    if (!gui_initialized_ || definition == nullptr)
        return false;
    // The answer true means that the text was passed on; the result of TwDefine is not looked at.
    TwDefine(definition);
    return true;
}

bool AntTweakBar_Impl::twbar_create(const char* bar_name, const char* definition,
                                    int* out_bar_id)
{
    if (!gui_initialized_ || bar_name == nullptr || bar_name[0] == '\0')
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    auto entry = std::make_unique<TweakBarEntry>();
    // Nothing is recorded until the layer has made the bar, so a refusal leaves bars_ and
    // *out_bar_id unchanged. The definition below follows because it refers to the bar by name.
    entry->handle = TwNewBar(bar_name);
    if (entry->handle == nullptr)
        return false;
    entry->id = vyk::GenId();
    // The name quoted: spaces or quotes in it stay part of it.
    if (definition != nullptr)
        TwDefine((" " + TwDefinition::quoted(bar_name) + " " + definition + " ").c_str());
    if (out_bar_id != nullptr)
        *out_bar_id = entry->id;
    bars_.push_back(std::move(entry));
    return true;
}

bool AntTweakBar_Impl::twbar_kill(int bar_id)
{
    if (!gui_initialized_)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = bars_.begin(); it != bars_.end(); ++it) {
        if ((*it)->id == bar_id) {
            // The layer drops the bar before the entry is erased: the values it shows live in the
            // entry's slots.
            TwDeleteBar((*it)->handle);
            bars_.erase(it);
            return true;
        }
    }
    return false;
}

bool AntTweakBar_Impl::twbar_add_separator(int bar_id)
{
    if (!gui_initialized_)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    TweakBarEntry* entry = find(bar_id);
    if (entry == nullptr)
        return false;
    TwAddSeparator(entry->handle, nullptr, nullptr);
    return true;
}

bool AntTweakBar_Impl::twbar_add_caption(int bar_id, const char* caption)
{
    if (!gui_initialized_ || caption == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    TweakBarEntry* entry = find(bar_id);
    if (entry == nullptr)
        return false;
    // A caption is a button without a callback; its text quoted shows as written.
    const std::string definition = "label=" + TwDefinition::quoted(caption);
    // The counter gives each caption button of a bar its own name (at 3 it makes c3, then c4), so
    // the same text can be added twice.
    const std::string name = "c" + std::to_string(entry->caption_counter++);
    TwAddButton(entry->handle, name.c_str(), nullptr, nullptr, definition.c_str());
    return true;
}

// ---- Variables ----

bool AntTweakBar_Impl::add_var(int bar_id, const char* name, const TweakBarVar& values,
                               TwType tw_type, void* (*field)(TweakBarVar&),
                               const char* definition)
{
    if (!gui_initialized_ || name == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    TweakBarEntry* entry = find(bar_id);
    if (entry == nullptr)
        return false;
    // The slots are made at full length for the first variable, so a slot keeps its index as
    // others are added.
    if (entry->slots.empty())
        entry->slots.resize(TweakBarEntry::MAX_VARS);
    for (std::unique_ptr<TweakBarVar>& slot : entry->slots) {
        if (slot)
            continue;
        // Each variable has its own heap block, so the address given to the layer stays good for
        // as long as the slot keeps it.
        slot = std::make_unique<TweakBarVar>(values);
        // strncpy writes no terminator when the name fills the limit, hence the next line. With a
        // NAME_SIZE of 32, a name of 40 letters would keep its first 31, and the layer gets that
        // cut name too.
        std::strncpy(slot->name, name, TweakBarVar::NAME_SIZE - 1);
        slot->name[TweakBarVar::NAME_SIZE - 1] = '\0';
        TwAddVarRW(entry->handle, slot->name, tw_type, field(*slot), definition);
        return true;
    }
    tracef_error("bar %d already holds %zu variables; '%s' not added", bar_id,
                 TweakBarEntry::MAX_VARS, name);
    return false;
}

bool AntTweakBar_Impl::twbar_add_var_float(int bar_id, const char* name, float value,
                                           const char* definition)
{
    TweakBarVar var;
    var.type = P::VAR_TYPE_FLOAT;
    var.float_value = value;
    return add_var(bar_id, name, var, TW_TYPE_FLOAT, atbi::float_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_integer(int bar_id, const char* name, int value,
                                             const char* definition)
{
    TweakBarVar var;
    var.type = P::VAR_TYPE_INTEGER;
    var.integer_value = value;
    return add_var(bar_id, name, var, TW_TYPE_INT32, atbi::integer_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_boolean(int bar_id, const char* name, bool value,
                                             const char* definition)
{
    TweakBarVar var;
    var.type = P::VAR_TYPE_BOOLEAN;
    var.boolean_value = value;
    // The type must match the size of the field: TW_TYPE_BOOLCPP stands for a C++ bool, where
    // TW_TYPE_BOOL32 would have the layer write four bytes.
    return add_var(bar_id, name, var, TW_TYPE_BOOLCPP, atbi::boolean_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_rgba(int bar_id, const char* name, float r, float g,
                                          float b, float a, const char* definition)
{
    // The recorded type tells how many floats there are, not what they mean: a colour with alpha
    // and a quaternion are both VAR_TYPE_XYZW, an RGB colour and a direction both VAR_TYPE_XYZ.
    // Only the TW_TYPE constant tells the layer which it is.
    return add_var(bar_id, name, atbi::with_floats(P::VAR_TYPE_XYZW, {r, g, b, a}),
                   TW_TYPE_COLOR4F, atbi::xyzw_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_rgb(int bar_id, const char* name, float r, float g,
                                         float b, const char* definition)
{
    return add_var(bar_id, name, atbi::with_floats(P::VAR_TYPE_XYZ, {r, g, b}), TW_TYPE_COLOR3F,
                   atbi::xyzw_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_dir3f(int bar_id, const char* name, float x, float y,
                                           float z, const char* definition)
{
    return add_var(bar_id, name, atbi::with_floats(P::VAR_TYPE_XYZ, {x, y, z}), TW_TYPE_DIR3F,
                   atbi::xyzw_field, definition);
}

bool AntTweakBar_Impl::twbar_add_var_quat4f(int bar_id, const char* name, float x, float y,
                                            float z, float w, const char* definition)
{
    return add_var(bar_id, name, atbi::with_floats(P::VAR_TYPE_XYZW, {x, y, z, w}),
                   TW_TYPE_QUAT4F, atbi::xyzw_field, definition);
}

// ---- Reading the bars back ----

uint64_t AntTweakBar_Impl::twbar_get_num_bars()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return bars_.size();
}

int AntTweakBar_Impl::twbar_get_bar_id(uint64_t bar_index)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Indices close up after twbar_kill: with bars A, B and C, killing B moves C from index 2 to
    // 1, while its id stays the same. An index past the end answers 0.
    return bar_index < bars_.size() ? bars_[bar_index]->id : 0;
}

bool AntTweakBar_Impl::twbar_get_num_vars(int bar_id, uint64_t* out_count)
{
    if (!gui_initialized_ || out_count == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const TweakBarEntry* entry = find(bar_id);
    if (entry == nullptr)
        return false;
    // The length of slots is no use as the answer, since it is the full capacity once a variable
    // has been added; only filled slots count.
    uint64_t count = 0;
    for (const auto& slot : entry->slots)
        count += slot ? 1 : 0;
    *out_count = count;
    return true;
}

// Shared path of the twbar_get_var functions. The caller tests its own out pointer and passes the
// result as has_out; on any failure read is not run, so the output keeps its old value. The
// variable's type is not compared, so twbar_get_var_type is the way to learn which getter fits.
template <class Read>
bool AntTweakBar_Impl::read_var(int bar_id, uint64_t var_index, bool has_out, Read read)
{
    if (!gui_initialized_ || !has_out)
        return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const TweakBarEntry* entry = find(bar_id);
    if (entry == nullptr || var_index >= entry->slots.size() || !entry->slots[var_index])
        return false;
    // The layer writes values through the addresses it got in add_var, so its lock is needed as
    // well, or four floats could be read half changed. It is taken after mutex_; code that holds
    // both must keep that order, or two threads could block each other.
    const auto values_lock = TwContext::get().hold();
    read(*entry->slots[var_index]);
    return true;
}

bool AntTweakBar_Impl::twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type)
{
    return read_var(bar_id, var_index, out_type != nullptr,
                    [&](const TweakBarVar& var) { *out_type = var.type; });
}

bool AntTweakBar_Impl::twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name)
{
    // Points into the slot, not at a copy, so it is good only until the bar is killed or the
    // plug-in object destroyed.
    return read_var(bar_id, var_index, out_name != nullptr,
                    [&](const TweakBarVar& var) { *out_name = var.name; });
}

bool AntTweakBar_Impl::twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value)
{
    return read_var(bar_id, var_index, out_value != nullptr,
                    [&](const TweakBarVar& var) { *out_value = var.float_value; });
}

bool AntTweakBar_Impl::twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value)
{
    return read_var(bar_id, var_index, out_value != nullptr,
                    [&](const TweakBarVar& var) { *out_value = var.integer_value; });
}

bool AntTweakBar_Impl::twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value)
{
    return read_var(bar_id, var_index, out_value != nullptr,
                    [&](const TweakBarVar& var) { *out_value = var.boolean_value; });
}

bool AntTweakBar_Impl::twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw)
{
    return read_var(bar_id, var_index, out_xyzw != nullptr, [&](const TweakBarVar& var) {
        // The caller needs room for four floats; for a three-float variable the fourth was not set
        // by the add call.
        std::memcpy(out_xyzw, var.xyzw, 4 * sizeof(float));
    });
}

bool AntTweakBar_Impl::twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz)
{
    return read_var(bar_id, var_index, out_xyz != nullptr, [&](const TweakBarVar& var) {
        // Copies the first three only, so a VAR_TYPE_XYZW variable loses its alpha or w here.
        std::memcpy(out_xyz, var.xyzw, 3 * sizeof(float));
    });
}
