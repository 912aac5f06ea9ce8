// The module's create entry: the manager makes the audio plug-in through it. The destroy entry, the
// same in every module, is plugins/common/plugin_destroy_entry.cpp.
#include "plugins/fmod/deferred_audio.h"

extern "C" vyk::Plugin* vyk_plugin_create() { return new vyk::DeferredAudio; }
