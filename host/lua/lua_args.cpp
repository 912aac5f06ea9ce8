#include "host/lua/lua_args.h"

#include <lua.hpp>

#include <climits>
#include <cmath>
#include <cstdio>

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

}  // namespace

double lua_arg_number(lua_State* state, int index)
{
    if (!present(state, index))
        return 0.0;
    return static_cast<double>(lua_tonumberx(state, index, nullptr));
}

float lua_arg_float(lua_State* state, int index)
{
    return static_cast<float>(lua_arg_number(state, index));
}

int lua_arg_int(lua_State* state, int index)
{
    double whole = std::trunc(lua_arg_number(state, index));
    // Written so that NaN fails the test too.
    if (!(whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX)))
        return INT_MIN;
    return static_cast<int>(whole);
}

unsigned char lua_arg_byte(lua_State* state, int index)
{
    return static_cast<unsigned char>(static_cast<unsigned int>(lua_arg_int(state, index)) & 0xFFu);
}

uint64_t lua_arg_size(lua_State* state, int index)
{
    return wrap_unsigned(lua_arg_number(state, index), TWO_POW_64);
}

uint32_t lua_arg_u32(lua_State* state, int index)
{
    return static_cast<uint32_t>(wrap_unsigned(lua_arg_number(state, index), TWO_POW_32));
}

bool lua_arg_flag(lua_State* state, int index) { return lua_arg_int(state, index) != 0; }

int lua_arg_integer(lua_State* state, int index)
{
    if (!present(state, index))
        return 0;
    return low_32_bits(lua_tointegerx(state, index, nullptr));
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

bool lua_arg_is_text_or_number(lua_State* state, int index)
{
    if (!present(state, index))
        return false;
    int type = lua_type(state, index);
    return type == LUA_TSTRING || type == LUA_TNUMBER;
}

const char* lua_arg_any_as_text(lua_State* state, int index, char (&buffer)[LUA_ARG_TEXT_BUFFER])
{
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
        snprintf(buffer, sizeof buffer, "%s", "nil");
        return buffer;
    case LUA_TBOOLEAN:
        snprintf(buffer, sizeof buffer, "%d", lua_arg_integer(state, index));
        return buffer;
    default:
        snprintf(buffer, sizeof buffer, "%s", "[_NOT_ALLOWED_]");
        return buffer;
    }
}

void* lua_arg_pointer(lua_State* state, int index)
{
    if (!present(state, index))
        return nullptr;
    return lua_touserdata(state, index);
}

void lua_arg_check_table(lua_State* state, int index) { luaL_checktype(state, index, LUA_TTABLE); }

float lua_arg_table_field(lua_State* state, int index, const char* field)
{
    lua_pushvalue(state, index);
    float value = qoz_lua_utils_gettablefield_real(state, field);
    lua_pop(state, 1);
    return value;
}

}  // namespace qoz
