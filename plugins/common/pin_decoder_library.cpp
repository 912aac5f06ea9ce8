/*
 * Finds the libavcodec already in memory through the address of one of its functions and marks it
 * never to unload.
 */
#include "plugins/common/pin_decoder_library.h"

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace plugin_common {

void pin_decoder_library()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&avcodec_version), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace plugin_common
