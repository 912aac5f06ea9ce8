// The kinds and forms that kq_ps's table (ps.def) names, for both languages. The forms are
// composed from the language's own on_window: include this after the language's binding
// header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"

namespace qoz {
namespace ps_kinds {

// A node id: Lua reads it by its integer rule, Python as an int.
using Id = binding::ByLanguage<binding::Integer, binding::In<int>>;
using Vector3 = binding::Floats<3>;

// The rows that take a node id: window 0, the id, then what the export's types say.
template <auto F, class... Rest>
constexpr auto by_id = on_window<F, Id, Rest...>;

// A count or a new emitter's or action's id (0 when the system does not exist): Lua gives it
// as an integer.
template <class T>
using IntegerResult = binding::ByLanguage<binding::IntegerOut<T>, binding::Out<T>>;

// A system's particle count: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using ParticleCount = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;

}  // namespace ps_kinds
}  // namespace qoz
