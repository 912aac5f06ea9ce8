// Composes a Lua library function from a row (host/binding/binding_row.h): the row's kinds read the
// script's arguments with the shared Lua readers (lua_args) and push the results with the
// shared pushers (lua_results). Included by the library sources only, so that the templates
// stay out of every other file.
//
// A library row names the export and, where its parameter types do not say it, the kinds of
// its first parameters (binding_kinds.h):
//
//     {"getsize",  lua_fn<QOZ_C_Window_GetSize>},             // (int id, int* w, int* h)
//     {"get_view", lua_fn<qoz_camera_get_view, Integer>},     // id read as a Lua integer
//     {"bind",     lua_fn<qoz_camera_bind, CurrentWindow>},   // window 0, then the camera id
//     {"get_name", lua_fn<qoz_node_get_name, In<int>, TextOut<128>>},
//
// `lua_fn` pushes the outputs, `lua_fn_result` the export's answer first, `lua_fn_creator`
// the outputs only when the export answered non-zero, else zeros.
//
// Lua raises argument errors by longjmp: every value a composed function holds is trivially
// destructible, and all arguments are read (and checked) before the export is called. Every
// form runs behind the guard (lua_guard.h): what the export throws becomes a Lua error.
#pragma once

#include <lua.hpp>

#include <cstddef>
#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/binding/described_row.h"
#include "host/binding/script_forms.h"
#include "host/lua/lua_args.h"
#include "host/lua/lua_guard.h"
#include "host/lua/lua_results.h"

namespace qoz {

// The Lua side of every row: arguments are stack positions, results are pushed on the stack.
struct LuaLanguage {
    static constexpr binding::ScriptLanguage LANGUAGE = binding::ScriptLanguage::Lua;
    using State = lua_State*;
    // Lua guarantees a C function room for LUA_MINSTACK values only.
    static constexpr int RESULT_ROOM = LUA_MINSTACK;
    static void reserve_results(State state, int count)
    {
        luaL_checkstack(state, count, "too many results");
    }

    // Lua gives every C function room for LUA_MINSTACK values past its arguments and reads a
    // position in that room past the last argument as nil, as the readers read an absent
    // argument: a position there is read at once, without asking where the arguments end.
    // Every script call reads its numbers and names so, in its own code.
    static constexpr bool within_room(int index) { return index >= 1 && index <= LUA_MINSTACK; }

    // A number is the common road: anything else goes out of line (lua_arg_no_number), which
    // reads nil as 0 and refuses the rest. Lua always sets the flag it is given, so it needs no
    // first value.
    static double arg_number(State state, int index)
    {
        if (!within_room(index))
            return lua_arg_number(state, index);
        int converted;
        const double number = lua_tonumberx(state, index, &converted);
        if (__builtin_expect(converted != 0, 1))
            return number;
        return lua_arg_no_number(state, index);
    }
    static float arg_float(State state, int index)
    {
        return static_cast<float>(arg_number(state, index));
    }
    static int arg_int(State state, int index)
    {
        const double number = arg_number(state, index);
        if (lua_number_is_int(number))
            return static_cast<int>(number);
        return lua_arg_int_beyond(state, index, number);
    }
    // A byte and a flag are the int above, cut to its low 8 bits or compared with 0.
    static unsigned char arg_byte(State state, int index)
    {
        return static_cast<unsigned char>(static_cast<unsigned int>(arg_int(state, index)) &
                                          0xFFu);
    }
    static uint32_t arg_u32(State state, int index) { return lua_arg_u32(state, index); }
    static uint64_t arg_size(State state, int index) { return lua_arg_size(state, index); }
    static bool arg_flag(State state, int index) { return arg_int(state, index) != 0; }
    static int arg_integer(State state, int index) { return lua_arg_integer(state, index); }
    static const char* arg_string(State state, int index)
    {
        return within_room(index) ? lua_tolstring(state, index, nullptr)
                                  : lua_arg_string(state, index);
    }
    static const char* arg_string_only(State state, int index)
    {
        return lua_arg_string_only(state, index);
    }
    static float arg_float_if_number(State state, int index, float fallback)
    {
        return lua_arg_float_if_number(state, index, fallback);
    }
    static int arg_int_if_number(State state, int index, int fallback)
    {
        return lua_arg_int_if_number(state, index, fallback);
    }
    static_assert(binding::ANY_TEXT_BUFFER == LUA_ARG_TEXT_BUFFER, "one buffer size for both");
    static const char* arg_any_as_text(State state, int index,
                                       char (&buffer)[binding::ANY_TEXT_BUFFER],
                                       binding::ShowRule rule)
    {
        return lua_arg_any_as_text(state, index, buffer, show_rule(rule));
    }
    static const LuaShowRule& show_rule(binding::ShowRule rule)
    {
        switch (rule) {
        case binding::ShowRule::Gui:
            return LUA_SHOW_GUI;
        case binding::ShowRule::FontText2D:
            return LUA_SHOW_FONT_2D;
        case binding::ShowRule::FontText3D:
            return LUA_SHOW_FONT_3D;
        case binding::ShowRule::Values:
            break;
        }
        return LUA_SHOW_VALUES;
    }
    static_assert(binding::ANY_WIDE_TEXT_BUFFER == LUA_ARG_WIDE_TEXT_BUFFER,
                  "one buffer size for both");
    static const wchar_t* arg_any_as_wide_text(State state, int index,
                                               wchar_t (&buffer)[binding::ANY_WIDE_TEXT_BUFFER])
    {
        return lua_arg_any_as_wide_text(state, index, buffer);
    }
    static void* arg_pointer(State state, int index) { return lua_arg_pointer(state, index); }
    static void check_integral(State state, int index, double value, int bits)
    {
        if (bits == 64 ? !binding::fits_integer<64>(value) : !binding::fits_integer<32>(value))
            lua_arg_refuse_number(state, index, value, bits);
    }

    static void check_table(State state, int index) { lua_arg_check_table(state, index); }
    static int* arg_table_ints(State state, int index, int count)
    {
        return lua_arg_table_ints(state, index, count);
    }
    static float* arg_table_floats(State state, int index, int count)
    {
        return lua_arg_table_floats(state, index, count);
    }
    static unsigned long long* arg_table_sizes(State state, int index, int count)
    {
        return lua_arg_table_sizes(state, index, count);
    }
    static float* arg_table_vectors(State state, int index, int count, int components)
    {
        return lua_arg_table_vectors(state, index, count, components);
    }
    static unsigned char* arg_table_colour_bytes(State state, int index, int count)
    {
        return lua_arg_table_colour_bytes(state, index, count);
    }
    static uint64_t arg_pointer_room(State state, int index)
    {
        return lua_arg_pointer_room(state, index);
    }

    static int push_number(State state, double value) { return lua_push_number(state, value); }
    static int push_flag(State state, bool value) { return lua_push_flag(state, value); }
    static int push_text(State state, const char* text) { return lua_push_text(state, text); }
    static int push_text_of_length(State state, const char* text, size_t length)
    {
        lua_pushlstring(state, text, length);
        return 1;
    }
    static int push_pointer(State state, const void* pointer)
    {
        return lua_push_pointer(state, pointer);
    }
    static int push_zeros(State state, int count) { return lua_push_zeros(state, count); }
    static int push_integer(State state, long long value)
    {
        return lua_push_integer(state, value);
    }
};

// ---- What a library row names ----

// Each form names its row's description (binding/described_row.h) for the script reference:
// the entry is linked when its library loads, and naming it adds nothing to the call. The forms
// are hidden in the library that composes them: its tables and entries then hold addresses the
// loader fixes up without looking a symbol up.

// Reads the arguments, calls F and pushes its outputs.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) int lua_fn(lua_State* state)
{
    using R = binding::Row<F, binding::Answer::Outputs, binding::KindIn<LuaLanguage, Kinds>...>;
    (void)&binding::DescribedRow<LuaLanguage, R, &lua_fn<F, Kinds...>>::entry;
    (void)&LuaGuardEntry<&lua_fn<F, Kinds...>>::entry;
    return lua_guard_run<binding::call<LuaLanguage, R>>(state);
}

// As lua_fn, with F's answer pushed first.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) int lua_fn_result(lua_State* state)
{
    using R = binding::Row<F, binding::Answer::Result, binding::KindIn<LuaLanguage, Kinds>...>;
    (void)&binding::DescribedRow<LuaLanguage, R, &lua_fn_result<F, Kinds...>>::entry;
    (void)&LuaGuardEntry<&lua_fn_result<F, Kinds...>>::entry;
    return lua_guard_run<binding::call<LuaLanguage, R>>(state);
}

// As lua_fn, but a failed creation pushes zeros whatever F left in its outputs.
template <auto F, class... Kinds>
__attribute__((visibility("hidden"))) int lua_fn_creator(lua_State* state)
{
    using R = binding::Row<F, binding::Answer::Creator, binding::KindIn<LuaLanguage, Kinds>...>;
    (void)&binding::DescribedRow<LuaLanguage, R, &lua_fn_creator<F, Kinds...>>::entry;
    (void)&LuaGuardEntry<&lua_fn_creator<F, Kinds...>>::entry;
    return lua_guard_run<binding::call<LuaLanguage, R>>(state);
}

// The forms by the names a library's table gives them, the window ones among them. Lua counts
// no arguments: a row that takes any is a row.
QOZ_SCRIPT_FORMS(LuaLanguage, lua_CFunction, lua_fn, lua_fn_result, lua_fn_creator,
                 lua_fn)

template <int (*Function)(lua_State*), int Zeros>
int lua_if_string_body(lua_State* state)
{
    if (!lua_arg_is_string(state, 1))
        return lua_push_zeros(state, Zeros);
    return Function(state);
}

// Runs Function only when the first argument is a Lua string; a number, though Lua would
// convert it, or no argument calls nothing and pushes `Zeros` zeros.
template <int (*Function)(lua_State*), int Zeros = 0>
__attribute__((visibility("hidden"))) int lua_if_string(lua_State* state)
{
    // It reads what Function reads: Function's description is its own.
    (void)&binding::ForwardedRow<&lua_if_string<Function, Zeros>, Function>::entry;
    (void)&LuaGuardEntry<&lua_if_string<Function, Zeros>>::entry;
    return lua_guard_run<lua_if_string_body<Function, Zeros>>(state);
}

}  // namespace qoz
