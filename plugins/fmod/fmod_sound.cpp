/*
 * Releases a sound's handle first, then deletes its audio data only if owned.
 */
#include "plugins/fmod/fmod_sound.h"

#include "core/gpu/audio_data.h"

namespace vyk {

FmodSound::FmodSound() = default;

FmodSound::~FmodSound()
{
    if (sound)
        FMOD_Sound_Release(sound);
    if (owns_audio_data)
        delete audio_data;
}

}  // namespace vyk
