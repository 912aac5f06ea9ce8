// The module kq_renderer: its rows are the library's table, host/script_docs/renderer.def.
#include "plugins/python27/py_lib_renderer.h"

#include "host/capi/capi_renderer.h"
#include "host/capi/capi_renderer_explicit.h"
#include "host/script_docs/renderer_kinds.h"
#include "plugins/python27/py_args.h"
#include "plugins/python27/py_bind.h"
#include "plugins/python27/py_results.h"

namespace qoz {

using binding::CurrentWindow;
using binding::Fixed;
using binding::Floats;
using binding::In;
using binding::Ints;
using binding::Out;
using binding::OutFrom;
using binding::TextOut;

namespace {

// K after an unsigned argument that scripts give but that selects nothing: it is read (and
// refused when it is no number) like the others, then dropped. The material rows always set
// both faces, whatever it holds.
template <class K>
struct AfterUnusedUnsigned : K {
    static constexpr int width = K::width + 1;
    template <class L>
    static typename K::Value read(typename L::State state, int first)
    {
        L::arg_u32(state, first);
        return K::template read<L>(state, first + 1);
    }
};
using MaterialColour = AfterUnusedUnsigned<Colour>;
using BothFaces = Fixed<0>;

constexpr auto set_vsync = on_window<QOZ_C_Renderer_SetVsync>;
constexpr auto wireframe = on_window<qoz_renderer_wireframe>;

// Shadow-mapping rows point to the code sample that shows the passes together.
constexpr char SHADOW_SAMPLE[] = "See shadow mapping code sample.";

// ---- Explicit-API families: the OpenGL renderer answers them with fixed values ----

constexpr auto sampler_bind_root = on_window<qoz_renderer_texture_sampler_d3d12_bind_root>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozRenderer
#define PY_TABLE_FILE "host/script_docs/renderer.def"
#define PY_TABLE_LIBRARY renderer
#include "plugins/python27/py_table_rows.inc"
