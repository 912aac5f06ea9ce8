#include "core/scene/point_array.h"

#include <exception>
#include <new>

#include "core/base/log_mgr.h"

namespace vyk {

// Kept: these texts are the ones the curves have always logged.
vec4* new_point_array(size_t n)
{
    try {
        return new vec4[n];
    } catch (const std::bad_alloc& e) {
        LogMgr::get()->tracef_error("std::bad_alloc exception caught - what: %s", e.what());
    } catch (const std::exception& e) {
        LogMgr::get()->tracef_error("std::exception exception caught - what: %s", e.what());
    } catch (...) {
        LogMgr::get()->tracef_error("unknown exception caught");
    }
    return nullptr;
}

}  // namespace vyk
