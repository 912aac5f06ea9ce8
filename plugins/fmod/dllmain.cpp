// The module's create entry: the manager makes the audio plug-in through it. The destroy entry, the
// same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/common/pin_decoder_library.h"
#include "plugins/fmod/audio_fmod.h"

extern "C" vyk::Plugin* vyk_plugin_create()
{
    plugin_common::pin_decoder_library();
    return new vyk::AudioFmod;
}
