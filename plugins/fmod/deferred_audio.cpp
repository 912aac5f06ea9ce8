/*
 * Expands the shared operation list into forwarding methods, each of which asks work() for the
 * implementation on every call and falls back to an empty answer when it gets null.
 */
#include "plugins/fmod/deferred_audio.h"

#include "core/foundation/plugin_life_cycle.h"
#include "plugins/fmod/audio_fmod.h"

namespace vyk {

DeferredAudio::DeferredAudio() : DeferredPlugin("plugin_vyk_fmod_work_x64.so")
{
    // Uses AudioFmod's own constant, so the host sees the same identity before and after the
    // implementation is loaded.
    set_plugin_identity(*this, AudioFmod::IDENTITY, VYK_PLUGIN_BUILD_INFO);
}

// Each operation goes to the implementation, or answers false, 0 or null without one.
#define VYK_PLUGIN_OP(result, name, params, args, answer)                                       \
    result DeferredAudio::name params                                                           \
    {                                                                                           \
        Audio* target = work();                                                                 \
        return target ? target->name args : plugin_common::no_answer<result>();                 \
    }
#include "core/plugin_api/audio_ops.def"

}  // namespace vyk
