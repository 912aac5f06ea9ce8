// Stand-in until the GL 3 back end lands.
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include "core/gui/vg/vg.h"

namespace vyk {

NVGcontext* nvgCreateGL3(int flags)
{
    return nullptr;
}

void nvgDeleteGL3(NVGcontext* ctx)
{
}

}  // namespace vyk
