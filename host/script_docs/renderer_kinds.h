// The kinds and adapters that kq_renderer's table (renderer.def) names, for both languages.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_utils.h"

namespace qoz {
namespace renderer_kinds {

// The texts' buffer: the script API copies at most 127 characters into it.
constexpr int TEXT_BUFFER = 128;
using Text = binding::TextOut<TEXT_BUFFER>;
// The room an error's name is asked for with: Lua gives the whole buffer, Python one character
// less, so that the name always ends inside it.
using ErrorNameRoom = binding::ByLanguage<binding::Fixed<TEXT_BUFFER>, binding::Fixed<TEXT_BUFFER - 1>>;
// A Vulkan GPU's name: Lua keeps 63 characters, Python the texts' 127.
using GpuName = binding::ByLanguage<binding::TextOut<64>, Text>;

// An index or size: Lua reads it as a 64-bit size, Python as an unsigned int widened.
using Size = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// An OpenGL extension's index: Lua reads a 64-bit size, Python an int widened with its sign.
using ExtensionIndex = binding::ByLanguage<binding::In<unsigned long>, binding::In<int>>;

// A resource adder writes the index only when the buffer, texture or target exists: scripts
// test for this preset.
using ResourceIndex = binding::OutFrom<unsigned long, 4294967295ul>;

// Kept for old scripts: it names the old entry under the default prefix, whatever the prefix.
constexpr char PIPELINE_BARRIER_WARNING[] =
    "kq_renderer.command_list_pipeline_barrier() is DEPRECATED.";

// The barrier is no renderer operation any more: it only warns, at every call.
inline int warn_pipeline_barrier()
{
    qoz_utils_trace_warning(PIPELINE_BARRIER_WARNING);
    return 1;
}

}  // namespace renderer_kinds
}  // namespace qoz
