// The kinds that kq_vr's table (vr.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace vr_kinds {

// Controller indices: a 64-bit size in Lua; in Python "I", unsigned 32 bits, widened to the
// export's sizes.
using Controller = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

}  // namespace vr_kinds
}  // namespace qoz
