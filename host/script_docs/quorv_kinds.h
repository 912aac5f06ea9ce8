// The kinds and adapters that kq_quorv's table (quorv.def) names, for both languages.
#pragma once

#include <cstddef>
#include <iterator>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_gpumon.h"

namespace qoz {
namespace quorv_kinds {

// A GPU: Lua reads it as a 64-bit size; Python as an int widened with its sign, so that -1
// names no GPU.
using Gpu = binding::ByLanguage<binding::In<unsigned long>, binding::SignedCount>;
// A reading of the record: -1 in Lua when none was written, 0 in Python.
using Reading = binding::ByLanguage<binding::OutFrom<float, -1>, binding::Out<float>>;
// Identifiers and counts the record holds in 64 bits: numbers in Lua, ints in Python.
using Identifier =
    binding::ByLanguage<binding::Out<unsigned long>, binding::OutAs<unsigned long, int>>;

// The four limiting policies, 0 power to 3 overvoltage, each into its own state; the names go
// into one buffer nobody reads.
inline void all_limiting_policies(size_t gpu, int* power, int* temperature, int* voltage,
                                  int* overvoltage)
{
    char name[128] = {};
    int* states[] = {power, temperature, voltage, overvoltage};
    for (size_t policy = 0; policy < std::size(states); ++policy)
        qoz_quorv_get_limiting_policy(gpu, policy, states[policy], name);
}

// Lua's order of the power targets: the three minimums, maximums and defaults as percent,
// percent, percent, then value, value, value; the record holds them as pairs.
inline int power_min_max_default_in_push_order(size_t gpu, float* min_percent,
                                               float* max_percent, float* default_percent,
                                               float* min_value, float* max_value,
                                               float* default_value)
{
    return qoz_quorv_gpu_power_get_min_max_default_values(gpu, min_percent, min_value,
                                                          max_percent, max_value,
                                                          default_percent, default_value);
}

}  // namespace quorv_kinds
}  // namespace qoz
