// The script library "nvg": its function rows, registered in every Lua state as the
// global table <prefix>nvg.
#include "host/lua/lua_lib_nvg.h"

#include <lua.hpp>

#include <iterator>

#include "host/capi/capi_nanovg.h"
#include "host/lua/lua_bind.h"
#include "host/lua/lua_lib_registry.h"
#include "host/script_docs/nvg_kinds.h"

namespace qoz {

using binding::ArgAt;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;

namespace {

using Number = In<float>;
using Text = In<const char*>;
using Colour = binding::Floats<4>;

// A widget's colour that the script may leave out: four numbers, or null (the widget's own
// colour) when none of the four arguments is a number, so that a window drawn without colours
// looks as the row without colour arguments draws it.
struct OptionalColour {
    struct Value {
        float rgba[4];
        bool given;
    };
    static constexpr int width = 4;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        Value value{};
        for (int i = 0; i < 4; ++i) {
            // Only a number reads the same whatever the fallback.
            const bool number = L::arg_float_if_number(state, first + i, 0.0f) ==
                                L::arg_float_if_number(state, first + i, 1.0f);
            value.given = value.given || number;
            value.rgba[i] = L::arg_float(state, first + i);
        }
        return value;
    }
    static const float* pass(Value& value) { return value.given ? value.rgba : nullptr; }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

}  // namespace

}  // namespace qoz

#define LUA_TABLE_CLASS LuaLibQozNanoVG
#define LUA_TABLE_FILE "host/script_docs/nvg.def"
#define LUA_TABLE_ROWS lua_lib_nvg
#include "host/lua/lua_table_rows.inc"
