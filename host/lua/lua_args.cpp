#include "host/lua/lua_args.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <exception>
#include <iterator>
#include <limits>

#include "host/binding/binding_kinds.h"
#include "host/lua/lua_called_function.h"
#include "host/lua/lua_lib_registry.h"

namespace qoz {

namespace {

constexpr double TWO_POW_32 = 4294967296.0;
constexpr double TWO_POW_64 = 18446744073709551616.0;

bool present(lua_State* state, int index) { return index >= 1 && index <= lua_gettop(state); }

// The integral part of a finite number taken modulo 2^bits, bits 32 or 64. fmod is exact, so
// every finite number wraps as an integer of that width would; NaN and infinities give 0.
uint64_t wrap_unsigned(double number, double modulus)
{
    double whole = std::trunc(number);
    if (!std::isfinite(whole))
        return 0;
    double rest = std::fmod(whole, modulus);  // in (-modulus, modulus), sign of `whole`
    if (rest >= 0.0)
        return static_cast<uint64_t>(rest);
    // rest + modulus may round in double; negate in integers instead.
    return uint64_t{0} - static_cast<uint64_t>(-rest);
}

// The low 32 bits of an integer read as a signed 32-bit value.
int low_32_bits(lua_Integer value)
{
    uint32_t low = static_cast<uint32_t>(static_cast<uint64_t>(value));
    if (low <= static_cast<uint32_t>(INT_MAX))
        return static_cast<int>(low);
    return static_cast<int>(low - 2147483648u) + INT_MIN;
}

// Lua's own words for a number that is no integer (luaL_checkinteger's).
const char* const NO_INTEGER = "number has no integer representation";

// Pushes why no integer of `bits` bits holds `number`.
void push_refusal(lua_State* state, double number, int bits)
{
    luaL_checkstack(state, 2, nullptr);
    if (std::isfinite(number))
        lua_pushfstring(state, "%f is out of the range of a %d-bit integer", number, bits);
    else
        lua_pushstring(state, NO_INTEGER);
}

// Raises the argument error with the text on top of the stack, after the argument's name where
// its function's table gives one: "bad argument #2 to 'set_position' (x: number expected, got
// string)". luaL_argerror never returns; its C declaration does not say so.
[[noreturn]] void raise_argument_error(lua_State* state, int index)
{
    if (LuaCalledFunction::push_argument_name(state, index)) {
        lua_pushfstring(state, "%s: %s", lua_tostring(state, -1), lua_tostring(state, -2));
        lua_replace(state, -3);
        lua_pop(state, 1);
    }
    luaL_argerror(state, index, lua_tostring(state, -1));
    std::terminate();
}

}  // namespace

void lua_arg_refuse_number(lua_State* state, int index, double number, int bits)
{
    push_refusal(state, number, bits);
    raise_argument_error(state, index);
}

int lua_arg_int_beyond(lua_State* state, int index, double number)
{
    // Kept: the unsigned form of 32 bits reads as the smallest int, as it always has.
    if (!binding::fits_integer<32>(number))
        lua_arg_refuse_number(state, index, number, 32);
    return INT32_MIN;
}

double lua_arg_number(lua_State* state, int index)
{
    if (!present(state, index))
        return 0.0;
    int converted = 0;
    const double number = static_cast<double>(lua_tonumberx(state, index, &converted));
    return converted ? number : lua_arg_no_number(state, index);
}

double lua_arg_no_number(lua_State* state, int index)
{
    if (!present(state, index) || lua_isnil(state, index))
        return 0.0;
    luaL_checkstack(state, 2, nullptr);
    lua_pushfstring(state, "number expected, got %s", luaL_typename(state, index));
    raise_argument_error(state, index);
}

float lua_arg_float(lua_State* state, int index)
{
    return static_cast<float>(lua_arg_number(state, index));
}

int lua_arg_int(lua_State* state, int index)
{
    const double number = lua_arg_number(state, index);
    if (lua_number_is_int(number))
        return static_cast<int>(number);
    return lua_arg_int_beyond(state, index, number);
}

unsigned char lua_arg_byte(lua_State* state, int index)
{
    return static_cast<unsigned char>(static_cast<unsigned int>(lua_arg_int(state, index)) & 0xFFu);
}

uint64_t lua_arg_size(lua_State* state, int index)
{
    const double number = lua_arg_number(state, index);
    if (!binding::fits_integer<64>(number))
        lua_arg_refuse_number(state, index, number, 64);
    return wrap_unsigned(number, TWO_POW_64);
}

uint32_t lua_arg_u32(lua_State* state, int index)
{
    const double number = lua_arg_number(state, index);
    if (!binding::fits_integer<32>(number))
        lua_arg_refuse_number(state, index, number, 32);
    return static_cast<uint32_t>(wrap_unsigned(number, TWO_POW_32));
}

bool lua_arg_flag(lua_State* state, int index) { return lua_arg_int(state, index) != 0; }

int lua_arg_integer(lua_State* state, int index)
{
    if (!present(state, index))
        return 0;
    int is_integer = 0;
    const lua_Integer value = lua_tointegerx(state, index, &is_integer);
    if (is_integer) {
        if (value < INT32_MIN || value > static_cast<lua_Integer>(UINT32_MAX)) {
            luaL_checkstack(state, 1, nullptr);
            lua_pushfstring(state, "%I is out of the range of a 32-bit integer", value);
            raise_argument_error(state, index);
        }
        return low_32_bits(value);
    }
    // A number, or a text of one, that no integer holds; nil reads 0, other values are no
    // number.
    if (lua_isnumber(state, index)) {
        luaL_checkstack(state, 1, nullptr);
        lua_pushstring(state, NO_INTEGER);
        raise_argument_error(state, index);
    }
    return static_cast<int>(lua_arg_no_number(state, index));
}

const char* lua_arg_string(lua_State* state, int index)
{
    if (!present(state, index))
        return nullptr;
    return lua_tolstring(state, index, nullptr);
}

float lua_arg_float_if_number(lua_State* state, int index, float fallback)
{
    if (!present(state, index) || lua_type(state, index) != LUA_TNUMBER)
        return fallback;
    return lua_arg_float(state, index);
}

int lua_arg_int_if_number(lua_State* state, int index, int fallback)
{
    if (!present(state, index) || lua_type(state, index) != LUA_TNUMBER)
        return fallback;
    return lua_arg_int(state, index);
}

const LuaShowRule LUA_SHOW_VALUES = {"nil", true};
const LuaShowRule LUA_SHOW_GUI = {"[nil]", false};
const LuaShowRule LUA_SHOW_FONT_2D = {"nil", true, ""};
const LuaShowRule LUA_SHOW_FONT_3D = {"[nil]", false, "[_NOT_ALLOWED_]"};

const char* lua_arg_any_as_text(lua_State* state, int index, char (&buffer)[LUA_ARG_TEXT_BUFFER],
                                const LuaShowRule& rule)
{
    const char* const not_allowed = rule.not_allowed_text ? rule.not_allowed_text : "";
    int type = present(state, index) ? lua_type(state, index) : LUA_TNONE;
    switch (type) {
    case LUA_TSTRING:
        return lua_tolstring(state, index, nullptr);
    case LUA_TNUMBER:
        // Single precision first: the text shows what a float parameter would have received.
        snprintf(buffer, sizeof buffer, "%f", static_cast<double>(lua_arg_float(state, index)));
        return buffer;
    case LUA_TNONE:
    case LUA_TNIL:
        snprintf(buffer, sizeof buffer, "%s", rule.nil_text);
        return buffer;
    case LUA_TBOOLEAN:
        // "0": what Lua's integer conversion made of a boolean when texts were first shown.
        if (rule.booleans_as_integers)
            snprintf(buffer, sizeof buffer, "%d", 0);
        else
            snprintf(buffer, sizeof buffer, "%s", not_allowed);
        return buffer;
    default:
        snprintf(buffer, sizeof buffer, "%s", not_allowed);
        return buffer;
    }
}

namespace {

// The characters of `text` widened one by one, at most `room` - 1 of them, terminated.
void widen(const char* text, wchar_t* out, size_t room)
{
    size_t i = 0;
    for (; i + 1 < room && text[i] != '\0'; ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    out[i] = L'\0';
}

// The string's wide characters copied into a block of the state, so that they are aligned and
// end in a zero character whatever the string's length.
const wchar_t* wide_copy_of_string(lua_State* state, int index)
{
    size_t bytes = 0;
    const char* text = lua_tolstring(state, index, &bytes);
    const size_t characters = bytes / sizeof(wchar_t);
    auto* copy = static_cast<wchar_t*>(lua_newuserdata(state, (characters + 1) * sizeof(wchar_t)));
    std::memcpy(copy, text, characters * sizeof(wchar_t));
    copy[characters] = L'\0';
    return copy;
}

}  // namespace

const wchar_t* lua_arg_any_as_wide_text(lua_State* state, int index,
                                        wchar_t (&buffer)[LUA_ARG_WIDE_TEXT_BUFFER])
{
    // 30 characters and the terminator: the buffer's last place always stays zero.
    constexpr size_t NUMBER_ROOM = LUA_ARG_WIDE_TEXT_BUFFER - 1;
    std::fill(std::begin(buffer), std::end(buffer), L'\0');
    int type = present(state, index) ? lua_type(state, index) : LUA_TNONE;
    switch (type) {
    case LUA_TSTRING:
        return wide_copy_of_string(state, index);
    case LUA_TNUMBER: {
        const double number = static_cast<double>(lua_arg_float(state, index));
        if (swprintf(buffer, NUMBER_ROOM, L"%f", number) < 0) {
            // Too long for the room: the narrow form, cut.
            char narrow[LUA_ARG_WIDE_TEXT_BUFFER * 2] = {};
            snprintf(narrow, sizeof narrow, "%f", number);
            widen(narrow, buffer, NUMBER_ROOM);
        }
        return buffer;
    }
    case LUA_TNONE:
    case LUA_TNIL:
        widen("[nil]", buffer, LUA_ARG_WIDE_TEXT_BUFFER);
        return buffer;
    default:
        widen("[_NOT_ALLOWED_]", buffer, LUA_ARG_WIDE_TEXT_BUFFER);
        return buffer;
    }
}

void* lua_arg_pointer(lua_State* state, int index)
{
    if (!present(state, index))
        return nullptr;
    return lua_touserdata(state, index);
}

void lua_arg_check_table(lua_State* state, int index)
{
    if (present(state, index) && lua_istable(state, index))
        return;
    luaL_checkstack(state, 2, nullptr);
    // luaL_checktype's words, with the argument's name.
    lua_pushfstring(state, "table expected, got %s",
                    present(state, index) ? luaL_typename(state, index) : "no value");
    raise_argument_error(state, index);
}

float lua_arg_table_field(lua_State* state, int index, const char* field)
{
    lua_pushvalue(state, index);
    float value = qoz_lua_utils_gettablefield_real(state, field);
    lua_pop(state, 1);
    return value;
}

bool lua_arg_is_string(lua_State* state, int index)
{
    return present(state, index) && lua_type(state, index) == LUA_TSTRING;
}

// ---- Texts taken by type, and arrays read from tables ----

const char* lua_arg_string_only(lua_State* state, int index)
{
    return lua_arg_is_string(state, index) ? lua_tolstring(state, index, nullptr) : nullptr;
}

namespace {

// A block of `elements` elements of `components` T each, all `start`, owned by the Lua state;
// null for 0 elements.
template <class T>
T* new_table_array(lua_State* state, uint64_t elements, size_t components, T start)
{
    if (elements == 0)
        return nullptr;
    // Lua's own words for a block it cannot allocate; a size past size_t never reaches it.
    if (elements > std::numeric_limits<size_t>::max() / sizeof(T) / components)
        luaL_error(state, "not enough memory");
    size_t length = static_cast<size_t>(elements) * components;
    T* values = static_cast<T*>(lua_newuserdata(state, length * sizeof(T)));
    std::fill(values, values + length, start);
    return values;
}

// The one walk: calls take(value_index, element) for the table's values in traversal order
// until `limit` of them were taken (take answers whether it took the value); answers how many
// it took. The stack is left as it was.
template <class Take>
uint64_t walk_table(lua_State* state, int index, uint64_t limit, Take take)
{
    if (limit == 0)
        return 0;
    int table = lua_absindex(state, index);
    uint64_t taken = 0;
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        bool took = take(lua_gettop(state), taken);
        lua_pop(state, 1);
        if (took && ++taken == limit) {
            lua_pop(state, 1);  // the key of a walk that stops before the table's end
            break;
        }
    }
    return taken;
}

// An element of the table at argument `argument` read as an integer Bits wide, signed or
// unsigned, by the reader of such an argument: a number beyond both ranges raises that
// argument's error, naming the element (counted from 1 in the walk's order).
template <int Bits>
double table_element_number(lua_State* state, int value, int argument, uint64_t element)
{
    const double number = lua_tonumberx(state, value, nullptr);
    if (!binding::fits_integer<Bits>(number)) {
        push_refusal(state, number, Bits);
        lua_pushfstring(state, "element %I: %s", static_cast<lua_Integer>(element + 1),
                        lua_tostring(state, -1));
        raise_argument_error(state, argument);
    }
    return number;
}

int table_int(lua_State* state, int value, int argument, uint64_t element)
{
    return lua_number_to_int(table_element_number<32>(state, value, argument, element));
}

unsigned long long table_size(lua_State* state, int value, int argument, uint64_t element)
{
    return wrap_unsigned(table_element_number<64>(state, value, argument, element), TWO_POW_64);
}

template <class T, class Read>
T* table_scalars(lua_State* state, int index, int count, Read read)
{
    int table = lua_absindex(state, index);
    T* values = new_table_array<T>(state, count > 0 ? static_cast<uint64_t>(count) : 0, 1, T{});
    if (values)
        walk_table(state, table, static_cast<uint64_t>(count), [&](int value, uint64_t element) {
            values[element] = read(state, value, index, element);
            return true;
        });
    return values;
}

// A packed block of `count` elements filled by the walk, null when count is not above 0.
float* packed_floats(lua_State* state, int index, int count, int components)
{
    if (count <= 0)
        return nullptr;
    int table = lua_absindex(state, index);
    const uint64_t elements = static_cast<uint64_t>(count);
    float* values = lua_arg_table_block(state, elements, components);
    const int width = std::clamp(components, 1, 4);
    lua_arg_table_fill(state, table, elements,
                       {values, elements, width, static_cast<size_t>(width)});
    return values;
}

}  // namespace

uint64_t lua_arg_table_fill(lua_State* state, int index, uint64_t count,
                            const LuaTableBlock& block)
{
    static const char* const FIELDS[] = {"x", "y", "z", "w"};
    if (!block.first)
        return 0;
    const int components = std::clamp(block.components, 1, 4);
    return walk_table(state, index, std::min(count, block.capacity),
                      [&](int value, uint64_t element) {
                          float* target = block.first + element * block.stride;
                          if (components == 1) {
                              *target = static_cast<float>(lua_tonumberx(state, value, nullptr));
                              return true;
                          }
                          if (!lua_istable(state, value))
                              return false;
                          for (int c = 0; c < components; ++c)
                              target[c] = lua_arg_table_field(state, value, FIELDS[c]);
                          return true;
                      });
}

float* lua_arg_table_block(lua_State* state, uint64_t elements, int components)
{
    const size_t width = static_cast<size_t>(std::clamp(components, 1, 4));
    float* values = new_table_array<float>(state, elements, width, 0.0f);
    if (values && width == 4)
        for (uint64_t element = 0; element < elements; ++element)
            values[element * width + 3] = 1.0f;
    return values;
}

int* lua_arg_table_ints(lua_State* state, int index, int count)
{
    return table_scalars<int>(state, index, count, table_int);
}

float* lua_arg_table_floats(lua_State* state, int index, int count)
{
    return packed_floats(state, index, count, 1);
}

unsigned long long* lua_arg_table_sizes(lua_State* state, int index, int count)
{
    return table_scalars<unsigned long long>(state, index, count, table_size);
}

float* lua_arg_table_vectors(lua_State* state, int index, int count, int components)
{
    return packed_floats(state, index, count, components);
}

uint64_t lua_arg_table_count_tables(lua_State* state, int index)
{
    int table = lua_absindex(state, index);
    uint64_t tables = 0;
    lua_pushnil(state);
    while (lua_next(state, table) != 0) {
        if (lua_istable(state, -1))
            ++tables;
        lua_pop(state, 1);
    }
    return tables;
}

unsigned char* lua_arg_table_colour_bytes(lua_State* state, int index, int count)
{
    if (count <= 0)
        return nullptr;
    const int table = lua_absindex(state, index);
    const uint64_t colours = static_cast<uint64_t>(count);
    float* fields = lua_arg_table_block(state, colours, 3);
    lua_arg_table_fill(state, table, colours, {fields, colours, 3, 3});
    unsigned char* bytes = new_table_array<unsigned char>(state, colours, 3, 0);
    for (uint64_t i = 0; i < colours * 3; ++i)
        bytes[i] = static_cast<unsigned char>(
            static_cast<unsigned int>(lua_number_to_int(fields[i])) & 0xFFu);
    return bytes;
}

// ---- Pointers with their sizes ----

uint64_t lua_arg_pointer_room(lua_State* state, int index)
{
    if (present(state, index) && lua_type(state, index) == LUA_TUSERDATA)
        return static_cast<uint64_t>(lua_rawlen(state, index));
    return std::numeric_limits<uint64_t>::max();
}

}  // namespace qoz
