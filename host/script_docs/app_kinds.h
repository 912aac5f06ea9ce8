// The kinds that kq_app's table (app.def) names, for both languages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace app_kinds {

// Buffer sizes: the host copies one character less than each, so every text ends terminated.
constexpr size_t BENCHMARK_TEXT_BUFFER = 32;
constexpr size_t DESCRIPTOR_BUFFER = 256;
constexpr size_t CODENAME_BUFFER = 128;

// A part of the score: an unsigned 32-bit int in Lua; in Python a float, as scripts have always
// passed it, truncated.
using Score = binding::ByLanguage<binding::In<unsigned int>, binding::FromFloat<uint32_t>>;

}  // namespace app_kinds
}  // namespace qoz
