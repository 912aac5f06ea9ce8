#include "core/gui/vg/vg_gl3_functions.h"

#include "core/foundation/log_mgr.h"
#include "core/renderer_gl/gl_functions.h"

namespace vyk {

bool VgGL3Functions::load()
{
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
