// The kinds that kq_nvg's table (nvg.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace nvg_kinds {

// A float read from argument Index, counted in the row's arguments: circle and ellipse take
// the centre first, the export the radii first.
template <int Index>
using FloatAt = binding::ArgAtCounted<Index, binding::In<float>>;

// A widget's colour that a Lua script may leave out: four numbers, or null (the widget's own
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

// Python's parser wants all four numbers of a widget colour.
using WidgetColour = binding::ByLanguage<OptionalColour, binding::Floats<4>>;

}  // namespace nvg_kinds
}  // namespace qoz
