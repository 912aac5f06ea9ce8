#include "plugins/fmod/deferred_audio.h"

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/fmod/audio_fmod.h"

namespace vyk {

DeferredAudio::DeferredAudio() : DeferredPlugin("plugin_vyk_fmod_work_x64.so")
{
    set_plugin_identity(*this, AudioFmod::IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

#define AUDIO_OPERATION(Result, name, parameters, arguments)                    \
    Result DeferredAudio::name parameters                                      \
    {                                                                          \
        Audio* target = work();                                                \
        return target ? target->name arguments : plugin_common::no_answer<Result>(); \
    }
#include "plugins/fmod/audio_operations.def"
#undef AUDIO_OPERATION

}  // namespace vyk
