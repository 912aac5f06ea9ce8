// The kinds that kq_font's table (font.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace font_kinds {

// `create` bakes the characters 32 to 287.
constexpr int FIRST_CHAR = 32;
constexpr int NUM_CHARS = 256;

// A file name or text: Lua takes it only from a text (a number names nothing), Python's parser
// from a str.
using Text = binding::ByLanguage<binding::StringOnly, binding::In<const char*>>;
// A texture's width, height or layer: a 64-bit size in Lua, "I" widened in Python.
using TextureSize = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// The text drawn: Lua shows whatever value it is given by the font rules, Python takes a str.
using Text2D = binding::ByLanguage<binding::AnyAsTextBy<binding::ShowRule::FontText2D>,
                                   binding::In<const char*>>;
using Text3D = binding::ByLanguage<binding::AnyAsTextBy<binding::ShowRule::FontText3D>,
                                   binding::In<const char*>>;

// The texture unit a font's bitmap is uploaded on: Lua takes it only from a number (anything
// else is unit 0) as a 64-bit size, Python's parser as "I".
struct UnitIfNumber : binding::In<unsigned long> {
    template <class L>
    static unsigned long read(typename L::State state, int index)
    {
        // Only a number reads the same whatever the fallback.
        const bool number =
            L::arg_int_if_number(state, index, 0) == L::arg_int_if_number(state, index, 1);
        return number ? static_cast<unsigned long>(L::arg_size(state, index)) : 0;
    }
};
using TextureUnit = binding::ByLanguage<UnitIfNumber, binding::In<unsigned int>>;

}  // namespace font_kinds
}  // namespace qoz
