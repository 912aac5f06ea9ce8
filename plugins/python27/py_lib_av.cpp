// The module kq_av: its rows are the library's table, host/script_docs/av.def.
#include "plugins/python27/py_lib_av.h"

#include <tuple>

#include "host/capi/capi_av.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

namespace {

using Decoder = In<int>;

// Calls each row in turn over the same arguments and gives back all their outputs in one
// tuple. Every call runs whatever the earlier ones answered, so that a stream the first cannot
// tell does not keep the second from being asked.
template <class... Rows>
PyObject* py_fn_in_turn(PyObject*, PyObject* args) noexcept
{
    using First = std::tuple_element_t<0, std::tuple<Rows...>>;
    static_assert(((Rows::arguments == First::arguments) && ...), "the rows read the same");
    static_assert((0 + ... + Rows::results) <= PyResults::CAPACITY,
                  "more results than a call may give");
    (void)&PyGuardEntry<&py_fn_in_turn<Rows...>>::entry;
    try {
        PyArgs in(args);
        if (!in.expect_count(First::arguments))
            return nullptr;
        PyResults out;
        PyCallState state{in, out};
        if (((binding::call<PyLanguage, Rows>(&state) == binding::CALL_FAILED) || ...))
            return nullptr;
        return out.finish();
    } catch (...) {
        return py_raise_current_exception();
    }
}

// Both start at 0: a decoder that cannot be asked shows (0, 0).
template <auto StreamGetIndex>
using StreamIndexRow =
    binding::Row<StreamGetIndex, binding::Answer::Outputs, CurrentWindow, Decoder, Out<int>>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozAV
#define PY_TABLE_FILE "host/script_docs/av.def"
#define PY_TABLE_LIBRARY av
#include "plugins/python27/py_table_rows.inc"
