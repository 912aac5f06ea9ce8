// The kinds and forms that kq_gpu_program's table (gpu_program.def) names, for both languages.
// The forms are composed from the language's own (on_window, creator_on_window): include this
// after the language's binding header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include <cstddef>
#include <utility>

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_gpu_program.h"

namespace qoz {
namespace gpu_program_kinds {

using binding::Fixed;
using binding::In;
using binding::Optional;
using binding::Out;

// The single-value setters: program id, uniform name, N components of type C, then whether the
// value goes to the GPU at once (the gpu_uniform names) or into the program's uniform cache.
template <class K, size_t>
using Each = K;

template <auto F, int SendNow, class C, size_t... I>
constexpr auto single_value(std::index_sequence<I...>)
{
    return on_window<F, In<int>, In<const char*>, Each<In<C>, I>..., Fixed<SendNow>>;
}

template <auto F, size_t N, class C>
constexpr auto sent = single_value<F, 1, C>(std::make_index_sequence<N>());

template <auto F, size_t N, class C>
constexpr auto stored = single_value<F, 0, C>(std::make_index_sequence<N>());

// The explicit-API creators (d3d, SPIR-V): the new program's id, 0 when it failed, from the
// name, the vertex file and entry point, the pixel file, then the pixel entry point and the
// other stages' pairs, which may be left out.
using Text = In<const char*>;
using LaterText = Optional<Text>;
template <auto F>
constexpr auto staged_creator =
    creator_on_window<F, Out<int>, Text, Text, Text, Text, LaterText, LaterText, LaterText,
                      LaterText, LaterText, LaterText, LaterText, LaterText, LaterText>;

// Logs come out through a cleared buffer of 4,096 bytes, of which the export fills at most
// 4,095, so the text always ends inside it.
constexpr int LOG_BUFFER = 4096;
using LogText = binding::TextOut<LOG_BUFFER>;
using LogLimit = Fixed<LOG_BUFFER - 1>;

// A block size given back whole in Lua, as its low 32 bits in Python, as its unsigned ints
// hold it.
struct SizeLow32Out : Out<unsigned long> {
    template <class L>
    static int push(typename L::State state, const unsigned long& size)
    {
        return binding::push_value<L>(state, static_cast<unsigned int>(size));
    }
};
using BlockSize = binding::ByLanguage<Out<unsigned long>, SizeLow32Out>;

// Scripts give the file, then the program's name; the export takes the name first.
inline int create_from_file_named(int window_id, int* id, const char* filename, const char* name,
                                  bool absolute_path)
{
    return QOZ_C_GpuProgram_Create_From_File(window_id, id, filename, absolute_path, name);
}

}  // namespace gpu_program_kinds
}  // namespace qoz
