// The kinds and forms that kq_vertex_pool's table (vertex_pool.def) names, for both languages.
// The forms are composed from the language's own (on_window): include this after the
// language's binding header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace vertex_pool_kinds {

// A record's index: Lua reads it as a 64-bit size, Python as an int whose bits are widened
// without sign, so that -1 reaches the export as 2^32 - 1, past any record.
using RecordIndex = binding::ByLanguage<binding::In<unsigned long>, binding::UnsignedIndex>;

// A vb_ accessor of one record: the pool, the record's index, then four floats.
template <auto F>
constexpr auto record = on_window<F, binding::In<int>, RecordIndex>;

}  // namespace vertex_pool_kinds
}  // namespace qoz
