/*
 * Carries calls into a script state made by the Lua host and brings back what they return or
 * raise. start makes the state and must succeed before the first call, as call uses the state
 * without checking it. One state serves all the calls, so the stack is put back to its earlier
 * height after each of them.
 */
#include "tests/host/binding/sweep/lua_sweep_language.h"

#include <lua.hpp>

namespace sweep {

namespace {

int lua_sweep_nothing(lua_State*) { return 0; }

}  // namespace

LuaSweepLanguage::~LuaSweepLanguage()
{
    // Null if start never ran or got no state.
    if (state_)
        host_.kill_script_state(state_);
}

bool LuaSweepLanguage::start(std::string* why)
{
    state_ = static_cast<lua_State*>(host_.create_new_script_state());
    if (!state_) {
        *why = "the Lua host made no script state";
        return false;
    }
    const std::string large(LARGE_TEXT_BYTES, 'x');
    lua_pushlstring(state_, large.data(), large.size());
    // luaL_ref pops the text, and its registry slot keeps the text from being collected while
    // calls share it.
    large_text_ = luaL_ref(state_, LUA_REGISTRYINDEX);
    return true;
}

void LuaSweepLanguage::push(const Value& value)
{
    switch (value.type) {
    case ValueType::Nil:
        lua_pushnil(state_);
        break;
    case ValueType::Integer:
        lua_pushinteger(state_, static_cast<lua_Integer>(value.integer));
        break;
    case ValueType::Number:
        lua_pushnumber(state_, value.number);
        break;
    case ValueType::Text:
        lua_pushlstring(state_, value.text.data(), value.text.size());
        break;
    case ValueType::LargeText:
        lua_rawgeti(state_, LUA_REGISTRYINDEX, large_text_);
        break;
    case ValueType::EmptyTable:
        lua_newtable(state_);
        break;
    case ValueType::NumberTable:
        lua_createtable(state_, 4, 0);
        for (int i = 1; i <= 4; ++i) {
            lua_pushinteger(state_, i);
            // lua_rawseti pops the integer, so the table is back on top for the next round.
            lua_rawseti(state_, -2, i);
        }
        break;
    case ValueType::Flag:
        lua_pushboolean(state_, 1);
        break;
    case ValueType::Function:
        lua_pushcfunction(state_, lua_sweep_nothing);
        break;
    case ValueType::Pointer:
        lua_pushlightuserdata(state_, value.pointer);
        break;
    }
}

Value LuaSweepLanguage::read(int index)
{
    switch (lua_type(state_, index)) {
    case LUA_TNUMBER:
        // This tests how the number is stored, not its value: 3 is read as an integer, 3.0 as a
        // floating-point number.
        if (lua_isinteger(state_, index))
            return Value::of_integer(static_cast<long long>(lua_tointeger(state_, index)));
        return Value::of_number(lua_tonumber(state_, index));
    case LUA_TSTRING:
        return Value::of_text(lua_tostring(state_, index));
    case LUA_TLIGHTUSERDATA:
        return Value::of_pointer(lua_touserdata(state_, index));
    case LUA_TBOOLEAN:
        return Value::of_integer(lua_toboolean(state_, index));
    default:
        return Value::nil();
    }
}

CallResult LuaSweepLanguage::call(const std::string& library, const std::string& function,
                                  const std::vector<Value>& arguments) noexcept
{
    CallResult result;
    const int top = lua_gettop(state_);
    lua_getglobal(state_, ("kq_" + library).c_str());
    // The type is tested first because indexing a nil library here, outside lua_pcall, would raise
    // an unprotected error.
    if (lua_type(state_, -1) != LUA_TTABLE || lua_getfield(state_, -1, function.c_str()) !=
                                                  LUA_TFUNCTION) {
        result.error = "no such function";
        lua_settop(state_, top);
        return result;
    }
    // lua_pcall needs the function directly below its arguments, so the library table between top
    // and the function goes.
    lua_remove(state_, -2);
    // Pushing does not grow the stack. The extra slot is for a number table as last argument,
    // which holds the table and an integer at once.
    luaL_checkstack(state_, static_cast<int>(arguments.size()) + 1, "sweep arguments");
    for (const Value& value : arguments)
        push(value);
    if (lua_pcall(state_, static_cast<int>(arguments.size()), LUA_MULTRET, 0) == LUA_OK) {
        result.returned = true;
        // lua_pcall has popped the function and arguments, so with top 0 and two results these are
        // at 1 and 2.
        for (int i = top + 1; i <= lua_gettop(state_); ++i)
            result.results.push_back(read(i));
    } else {
        // Null when the error value is neither text nor number, such as a table.
        const char* message = lua_tostring(state_, -1);
        result.error = message ? message : "(an error that is no text)";
    }
    lua_settop(state_, top);
    return result;
}

}  // namespace sweep
