// The kinds and forms that kq_texture's table (texture.def) names, for both languages. The
// forms are composed from the language's own (on_window, creator_on_window): include this after
// the language's binding header, host/lua/lua_bind.h or plugins/python27/py_bind.h.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"
#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_sized.h"

namespace qoz {
namespace texture_kinds {

using binding::Fixed;
using binding::In;
using binding::Out;

// The first generation of file loaders: name (read in the scene's folder unless the flag says
// it is absolute), pixel format, then the flags each takes; the others are fixed.
template <class Mipmaps, class GpuCompression, class S3tc, class FreeCpuCopy>
constexpr auto create_from_file =
    creator_on_window<qoz_texture_create_from_file, Out<int>, In<const char*>, In<int>, In<bool>,
                      Mipmaps, GpuCompression, S3tc, FreeCpuCopy>;

// The loaders that take the name as it is: name, then an upload flag where the script gives
// one, pixel format, the unused number and flag, mipmaps, compression format; the CPU copy is
// freed after an upload.
template <class Upload, class Unused, class UnusedFlag, class Mipmaps, class Format>
constexpr auto create_from_file_v3 =
    creator_on_window<qoz_texture_create_from_file_v3, Out<int>, In<const char*>, Upload,
                      In<int>, Unused, UnusedFlag, Mipmaps, Format, Fixed<1>>;

// The writers differ in the read-back of the GPU image, the flip and the codec's texts.
template <class ReadBack, class Flip, class... Codec>
constexpr auto write_to_file =
    on_window<qoz_texture_write_to_file, In<int>, In<const char*>, ReadBack, Flip, Codec...>;

// A texture unit or an array layer: Lua reads it as a 64-bit size, Python as an unsigned int
// widened.
using Unit = binding::ByLanguage<In<unsigned long>, In<unsigned int>>;

// An id handed on and then given back whatever the export answered: the destination of a copy,
// which Python's scripts chain.
struct IdGivenBack : In<int> {
    static constexpr int results = 1;
    template <class L>
    static int push(typename L::State state, const Value& value)
    {
        return binding::push_value<L>(state, value);
    }
};
// copy_sub_texture's destination: Lua gives nothing back, Python the id it was given.
using CopyDestination = binding::ByLanguage<In<int>, IdGivenBack>;

// The key colour's red, green and blue from three arguments, handed on as the four components
// the export reads; the key's alpha is not compared.
struct KeyColour : binding::Floats<4> {
    static constexpr int width = 3;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        return {L::arg_float(state, first), L::arg_float(state, first + 1),
                L::arg_float(state, first + 2), 0.0f};
    }
};

}  // namespace texture_kinds
}  // namespace qoz
