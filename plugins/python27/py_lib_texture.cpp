// The module kq_texture: its rows are the library's table, host/script_docs/texture.def.
#include "plugins/python27/py_lib_texture.h"

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/texture_kinds.h"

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

// Bound under two names.
constexpr PyCFunction set_current_image_codec =
    on_window<qoz_texture_set_current_image_codec_name>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozTexture
#define PY_TABLE_FILE "host/script_docs/texture.def"
#define PY_TABLE_LIBRARY texture
#include "plugins/python27/py_table_rows.inc"
