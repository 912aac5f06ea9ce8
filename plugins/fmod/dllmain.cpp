// The plug-in library's entry points: the manager creates the plug-in through the first and
// destroys it through the second, so the object lives and dies in this library's code.
#include <dlfcn.h>

#include "plugins/fmod/audio_fmod.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// libavcodec brings libraries that must stay for the rest of the process once loaded (OpenMP's
// runtime keeps threads and memory of its own): unloading the plug-in must not take them along,
// so the decoder library is pinned the first time the plug-in is made.
void pin_decoder_library()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&avcodec_version), &info) && info.dli_fname)
        dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

extern "C" vyk::Plugin* vyk_plugin_create()
{
    pin_decoder_library();
    return new vyk::AudioFmod;
}

extern "C" int vyk_plugin_destroy(vyk::Plugin* plugin)
{
    if (!plugin)
        return 0;
    delete plugin;
    return 1;
}
