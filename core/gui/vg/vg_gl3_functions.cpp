/*
 * Fills the back end's table of GL entry points in two passes over the header's macro lists, first
 * copying the pointers already kept at namespace level, then asking the platform for the rest by
 * name.
 */
#include "core/gui/vg/vg_gl3_functions.h"

#include "core/base/log_mgr.h"
#include "core/renderer_gl/gl_back_end_entry_points.h"
#include "core/renderer_gl/gl_functions.h"

namespace vyk {

// Stops at the first null entry: members before it stay filled and later ones keep what they had,
// so the table is fit for calls only after true.
bool VgGL3Functions::load()
{
// The qualified ::vyk::name reaches the namespace's entry, as the bare name here means the member
// being filled.
#define VG_GL3_FUNCTION_COPY(type, name)                                                     \
    name = ::vyk::name.load();                                                              \
    if (!name) {                                                                            \
        LogMgr::get()->tracef_error("NanoVG GL3 - the GL entry point %s was not handed over: " \
                                    "_gl_init_func_pointers needs a started OpenGL renderer first", #name); \
        return false;                                                                       \
    }
    VG_GL3_HANDED_OVER_FUNCTIONS(VG_GL3_FUNCTION_COPY)
#undef VG_GL3_FUNCTION_COPY
#define VG_GL3_FUNCTION_LOOKUP(type, name)                                                   \
    name = reinterpret_cast<type>(_VYK_get_proc_address(#name));                           \
    if (!name) {                                                                            \
        LogMgr::get()->tracef_error("NanoVG GL3 - the GL function %s is not available", #name); \
        return false;                                                                       \
    }
    VG_GL3_FUNCTIONS(VG_GL3_FUNCTION_LOOKUP)
#undef VG_GL3_FUNCTION_LOOKUP
    return true;
}

}  // namespace vyk
