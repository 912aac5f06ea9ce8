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

}  // namespace font_kinds
}  // namespace qoz
