#include "plugins/python27/py_lib_app.h"

#include <cstddef>
#include <cstdint>

#include "host/core/app_data.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::Fixed;
using binding::FromFloat;
using binding::Out;
using binding::TextOut;

namespace {

// The host copies one character less than each buffer, so every text ends terminated.
constexpr size_t BENCHMARK_TEXT_BUFFER = 32;
constexpr size_t DESCRIPTOR_BUFFER = 256;

using Counter = Out<uint32_t>;
// The score arrives as floats, as scripts have always passed it.
using Score = FromFloat<uint32_t>;

}  // namespace

PyMethodDef PyLibQozApp::ROWS[] = {
    {"get_run_mode", py_fn<qoz_app_get_run_mode>, METH_VARARGS, ""},
    {"get_benchmark_duration", py_fn<qoz_app_get_benchmark_duration>, METH_VARARGS, ""},
    {"get_mem_test_size", py_fn<qoz_app_get_mem_test_size>, METH_VARARGS, ""},
    {"get_benchmark_params",
     py_fn<qoz_app_get_benchmark_params, Counter, Counter, TextOut<BENCHMARK_TEXT_BUFFER>>,
     METH_VARARGS, ""},
    {"get_descriptor", py_fn<qoz_app_get_descriptor, TextOut<DESCRIPTOR_BUFFER>>, METH_VARARGS,
     ""},
    {"get_tessellation_levels", py_fn<qoz_app_get_tessellation_levels>, METH_VARARGS, ""},
    {"set_benchmark_score", py_fn<qoz_app_set_benchmark_score, Score, Score, Score, Score>,
     METH_VARARGS, ""},
    {"stop_demo", py_fn<qoz_app_set_stop_demo_state, Fixed<1>>, METH_VARARGS, ""},
    {"get_benchmark_display_score_state",
     py_fn_result<qoz_app_get_benchmark_display_score_state>, METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
