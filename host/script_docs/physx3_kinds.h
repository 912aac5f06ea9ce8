// The kinds that kq_physx3's table (physx3.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace physx3_kinds {

// An id: read by Lua's own integer rule (2.5 is refused), by Python as an int ("i").
using Id = binding::ByLanguage<binding::Integer, binding::In<int>>;
// A particle count: by Lua's integer rule, by Python as an int, widened with its sign.
using Count = binding::ByLanguage<binding::IntegerSignedCount, binding::SignedCount>;
// An index: a 64-bit size in Lua, an unsigned 32-bit int ("I") widened in Python.
using Index = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

}  // namespace physx3_kinds
}  // namespace qoz
