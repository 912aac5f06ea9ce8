// The sound devices of the media harness: the platform's audio calls, defined again in the
// harness program (whose own definitions come before libvyk's), for devices that play nothing
// and never wait.
//
// SDL's audio thread waits two of the device's buffers before a device closes: with the
// 4,096-sample buffers of a block's sound, 0.2 s at 44,100 Hz and a second at 8,000 Hz, which
// was most of the time of every input that played sound. Here a device's callback runs when
// the harness says, on the harness's thread, as SDL's thread would run it between two decoding
// steps.
#pragma once

namespace fuzz {

// Each open device's callback fills one buffer.
void play_audio_buffers();

}  // namespace fuzz
