// A tweak-bar plug-in for the tests of the tweak-bar functions: it writes every call it
// receives, with its arguments, as one line of a log that the tests read through
// twbar_fake_calls, and answers values made from its arguments so that the tests can see
// results come back unchanged.
#include <cstdint>
#include <sstream>
#include <string>

#include "host/plugin_api/ant_tweak_bar_plugin.h"

namespace {

// One string for the whole library rather than a member of the plug-in object, so that the two C
// functions at the end can read and empty it without holding a TwBarFake.
std::string g_calls;

// Every argument arrives already turned into text and is put after a single space, so "resize"
// with "640" and "480" appends "resize 640 480" and a newline. An empty list leaves the bare
// operation name with no trailing space. The tests compare whole lines, so a change of spacing
// here must also be made in their expected texts.
void record(const char* operation, std::initializer_list<std::string> args)
{
    std::ostringstream line;
    line << operation;
    for (const std::string& arg : args)
        line << ' ' << arg;
    g_calls += line.str() + '\n';
}

// The quotes keep an empty string, logged as "", apart from a null pointer, logged as null, and
// make blanks at either end of the text visible. Quotes inside the text are not escaped.
std::string text(const char* s) { return s ? std::string("\"") + s + '"' : "null"; }
// An address changes from run to run, so only whether the pointer is null is logged; that lets the
// expected lines be constants.
std::string ptr(const void* p) { return p ? "ptr" : "null"; }
// Uses the stream's default format: a bool becomes 1 or 0, 1.5f becomes 1.5, and a whole float
// such as 1.0f becomes plain 1. The default precision is six significant digits, so arguments that
// differ only beyond that give the same text.
template <class T>
std::string num(T value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// Each operation logs its call before it writes a result or returns. Bar ids and variable indices
// are never checked and no bars are kept, so operations can be called in any order and with any
// id. Out pointers may be null: the call is still logged and answered, and only the write is
// skipped.
class TwBarFake : public AntTweakBarPlugin {
public:
    TwBarFake()
    {
        set_type(vyk::PLUGIN_TYPE_GENERAL);
        set_name("AntTweakBar");
        set_description("tweak-bar plug-in of the tests");
    }

    bool twbar_init(bool core_profile) override
    {
        record("init", {num(core_profile)});
        return true;
    }
    bool twbar_is_initialized() override
    {
        record("is_initialized", {});
        return true;
    }
    // The logged word is "shutdown", not the method's name; the expected line for terminate in the
    // test table relies on it.
    void twbar_terminate() override { record("shutdown", {}); }
    void twbar_resize(int width, int height) override
    {
        record("resize", {num(width), num(height)});
    }
    void twbar_draw() override { record("draw", {}); }
    int twbar_mouse_move(int x, int y) override
    {
        record("mouse_move", {num(x), num(y)});
        return x + y;
    }
    int twbar_mouse_button(int button, int state) override
    {
        record("mouse_button", {num(button), num(state)});
        // The factor ten tells the two arguments apart: button 2 with state 1 gives 21, while the
        // same values swapped would give 12.
        return button * 10 + state;
    }
    int twbar_key_pressed(int key, int modifiers) override
    {
        record("key_pressed", {num(key), num(modifiers)});
        return key + modifiers;
    }
    bool twbar_define(const char* definition) override
    {
        record("define", {text(definition)});
        return true;
    }
    bool twbar_create(const char* bar_name, const char* definition, int* out_bar_id) override
    {
        record("create", {text(bar_name), text(definition), ptr(out_bar_id)});
        // A fixed id that the test looks for in its own variable, which shows that the caller's
        // pointer itself reached the plug-in.
        if (out_bar_id)
            *out_bar_id = 77;
        return true;
    }
    bool twbar_kill(int bar_id) override
    {
        record("kill", {num(bar_id)});
        return true;
    }
    bool twbar_add_separator(int bar_id) override
    {
        record("add_separator", {num(bar_id)});
        return true;
    }
    bool twbar_add_caption(int bar_id, const char* caption) override
    {
        record("add_caption", {num(bar_id), text(caption)});
        return true;
    }
    bool twbar_add_var_float(int bar_id, const char* name, float value, const char* def) override
    {
        record("add_var_float", {num(bar_id), text(name), num(value), text(def)});
        return true;
    }
    bool twbar_add_var_integer(int bar_id, const char* name, int value, const char* def) override
    {
        record("add_var_integer", {num(bar_id), text(name), num(value), text(def)});
        return true;
    }
    bool twbar_add_var_boolean(int bar_id, const char* name, bool value, const char* def) override
    {
        record("add_var_boolean", {num(bar_id), text(name), num(value), text(def)});
        return true;
    }
    bool twbar_add_var_rgba(int bar_id, const char* name, float r, float g, float b, float a,
                            const char* def) override
    {
        record("add_var_rgba",
               {num(bar_id), text(name), num(r), num(g), num(b), num(a), text(def)});
        return true;
    }
    bool twbar_add_var_rgb(int bar_id, const char* name, float r, float g, float b,
                           const char* def) override
    {
        record("add_var_rgb", {num(bar_id), text(name), num(r), num(g), num(b), text(def)});
        return true;
    }
    bool twbar_add_var_dir3f(int bar_id, const char* name, float x, float y, float z,
                             const char* def) override
    {
        record("add_var_dir3f", {num(bar_id), text(name), num(x), num(y), num(z), text(def)});
        return true;
    }
    bool twbar_add_var_quat4f(int bar_id, const char* name, float x, float y, float z, float w,
                              const char* def) override
    {
        record("add_var_quat4f",
               {num(bar_id), text(name), num(x), num(y), num(z), num(w), text(def)});
        return true;
    }
    uint64_t twbar_get_num_bars() override
    {
        record("get_num_bars", {});
        // The same count whatever was created or killed before, and different from the 0 given
        // when no plug-in is there.
        return 3;
    }
    int twbar_get_bar_id(uint64_t bar_index) override
    {
        record("get_bar_id", {num(bar_index)});
        // Index 5 gives 105. The 64-bit index is narrowed before the addition, so it should be
        // small enough for an int.
        return static_cast<int>(bar_index) + 100;
    }
    bool twbar_get_num_vars(int bar_id, uint64_t* out_count) override
    {
        record("get_num_vars", {num(bar_id), ptr(out_count)});
        if (out_count)
            *out_count = 20;
        return true;
    }
    bool twbar_get_var_type(int bar_id, uint64_t var_index, int* out_type) override
    {
        record("get_var_type", {num(bar_id), num(var_index), ptr(out_type)});
        if (out_type)
            *out_type = VAR_TYPE_XYZW;
        return true;
    }
    bool twbar_get_var_name(int bar_id, uint64_t var_index, const char** out_name) override
    {
        record("get_var_name", {num(bar_id), num(var_index), ptr(out_name)});
        // A string literal lives in this library's own storage, so the pointer stays good after
        // the return but only while the library is loaded. The caller must not free it.
        if (out_name)
            *out_name = "speed";
        return true;
    }
    bool twbar_get_var_float(int bar_id, uint64_t var_index, float* out_value) override
    {
        record("get_var_float", {num(bar_id), num(var_index), ptr(out_value)});
        // A quarter has an exact binary form, so it can be compared without a tolerance.
        if (out_value)
            *out_value = 0.25f;
        return true;
    }
    bool twbar_get_var_integer(int bar_id, uint64_t var_index, int* out_value) override
    {
        record("get_var_integer", {num(bar_id), num(var_index), ptr(out_value)});
        if (out_value)
            *out_value = -9;
        return true;
    }
    bool twbar_get_var_boolean(int bar_id, uint64_t var_index, bool* out_value) override
    {
        record("get_var_boolean", {num(bar_id), num(var_index), ptr(out_value)});
        if (out_value)
            *out_value = true;
        return true;
    }
    bool twbar_get_var_xyzw(int bar_id, uint64_t var_index, float* out_xyzw) override
    {
        record("get_var_xyzw", {num(bar_id), num(var_index), ptr(out_xyzw)});
        // The caller's array must have room for four floats; they become 1, 2, 3 and 4, so a
        // missing or misplaced component shows.
        if (out_xyzw)
            for (int i = 0; i < 4; ++i)
                out_xyzw[i] = static_cast<float>(i + 1);
        return true;
    }
    bool twbar_get_var_xyz(int bar_id, uint64_t var_index, float* out_xyz) override
    {
        record("get_var_xyz", {num(bar_id), num(var_index), ptr(out_xyz)});
        // Writes 5, 6 and 7, which share no value with the four-component getter. The values are
        // written even though the answer below is false.
        if (out_xyz)
            for (int i = 0; i < 3; ++i)
                out_xyz[i] = static_cast<float>(i + 5);
        // The one operation here that answers false, so a caller that turned every answer into
        // true would be noticed.
        return false;
    }
};

}  // namespace

// The pointer leads into the log's own buffer, which the next recorded call may move or change, so
// copy the text before calling any other operation.
extern "C" const char* twbar_fake_calls() { return g_calls.c_str(); }
extern "C" void twbar_fake_clear_calls() { g_calls.clear(); }

// C linkage keeps the symbol name unmangled, so it can be looked up by this exact name. The object
// stays allocated until it is passed to vyk_plugin_destroy.
extern "C" vyk::Plugin* vyk_plugin_create() { return new TwBarFake; }

// Deletes the object in the same library that allocated it. A null plugin is harmless to delete,
// and the answer is 1 in either case.
extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    delete plugin;
    return 1;
}
