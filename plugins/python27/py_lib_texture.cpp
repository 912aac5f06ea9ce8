// The module kq_texture: its rows are the library's table, host/script_docs/texture.def.
#include "plugins/python27/py_lib_texture.h"

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::Bytes;
using binding::BytesLength;
using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::FloatsOut;
using binding::In;
using binding::NullPointer;
using binding::NumberRow;
using binding::Out;
using binding::SignedCount;

namespace {

// A row of the current window that gives the export's answer first.
template <auto F, class... Kinds>
constexpr PyCFunction on_window_result = py_fn_result<F, CurrentWindow, Kinds...>;

// Units the script API counts in 64 bits arrive as the parser's 32-bit numbers.
using IntUnit = In<int>;
using UnsignedUnit = In<unsigned int>;
using ColourTarget = In<unsigned int>;
using Access = In<const char*>;
// Sizes the script gives as signed ints reach the export widened with their sign, so -1 asks
// for a size no texture can have and the export refuses it.
using IntSize = SignedCount;
// Sizes and counts the script gives as unsigned ints ("I"), taken modulo 2^32.
using UnsignedSize = In<unsigned int>;
// Texel positions, offsets and layers, given the same way.
using Position = In<unsigned int>;
using FileName = In<const char*>;
using Off = Fixed<0>;
using On = Fixed<1>;
// Faces +X, -X, +Y, -Y, +Z, -Z from six arguments, handed on as one array of names.
using SixNames = NumberRow<In<const char*>, 6>;
using Texel = Floats<4>;
using TexelOut = FloatsOut<4>;

// An id handed on and then given back whatever the export answered: the destination of a copy.
struct IdGivenBack : In<int> {
    static constexpr int results = 1;
    template <class L>
    static int push(typename L::State state, const Value& value)
    {
        return binding::push_value<L>(state, value);
    }
};

// The key colour's red, green and blue from three arguments, handed on as the four components
// the export reads; the key's alpha is not compared.
struct KeyColour : Floats<4> {
    static constexpr int width = 3;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        return {L::arg_float(state, first), L::arg_float(state, first + 1),
                L::arg_float(state, first + 2), 0.0f};
    }
};

// The first generation of file loaders: name (read in the scene's folder unless the flag says
// it is absolute), pixel format, then the flags each takes; the others are fixed.
template <class Mipmaps, class GpuCompression, class FreeCpuCopy>
constexpr PyCFunction create_from_file =
    creator<qoz_texture_create_from_file, NewId, FileName, In<int>, Flag, Mipmaps,
            GpuCompression, Off, FreeCpuCopy>;

// The loaders that take the name as it is: name, upload, pixel format, the unused count and
// flag, mipmaps, compression format; the CPU copy is freed after the upload.
template <class Upload, class Unused, class UnusedFlag, class Mipmaps, class Format>
constexpr PyCFunction create_from_file_v3 =
    creator<qoz_texture_create_from_file_v3, NewId, FileName, Upload, In<int>, Unused,
            UnusedFlag, Mipmaps, Format, On>;

// The writers differ in the read-back of the GPU image, the flip and the codec's texts.
template <class ReadBack, class Flip, class... Codec>
constexpr PyCFunction write_to_file =
    on_window<qoz_texture_write_to_file, Id, FileName, ReadBack, Flip, Codec...>;

// Bound under two names.
constexpr PyCFunction set_current_image_codec =
    on_window<qoz_texture_set_current_image_codec_name>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozTexture
#define PY_TABLE_FILE "host/script_docs/texture.def"
#define PY_TABLE_LIBRARY texture
#include "plugins/python27/py_table_rows.inc"
