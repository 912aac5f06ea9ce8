#include "plugins/python27/py_lib_audio.h"

#include "host/capi/capi_audio.h"
#include "plugins/python27/py_bind.h"

namespace qoz {

using binding::ArgAt;
using binding::In;
using binding::Out;

namespace {

using Sound = In<int>;

// Scripts name the channel ("I") right after the sound; the exports take it last. The channel
// is an unsigned 32-bit int widened to the exports' size, so -1 names channel 2^32 - 1.
using Channel = In<unsigned int>;
using ChannelLast = ArgAt<2, Channel>;

// The channel and then the value K after it, read in the script's order so that a bad channel
// is reported before a bad value, as the parser does; the export receives the value here and
// the channel at its end (ChannelLast, which reads argument 2 again).
template <class K>
struct ChannelThen {
    struct Value {
        unsigned int channel;
        typename K::Value value;
    };
    static constexpr int width = 2;
    static constexpr int results = 0;
    template <class L>
    static Value read(typename L::State state, int first)
    {
        const unsigned int channel = Channel::template read<L>(state, first);
        return {channel, K::template read<L>(state, first + 1)};
    }
    static auto pass(Value& both) { return K::pass(both.value); }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

}  // namespace

PyMethodDef PyLibQozAudio::ROWS[] = {
    {"update", py_fn<qoz_audio_update>, METH_VARARGS, ""},
    {"sound_create", py_fn<qoz_audio_sound_create>, METH_VARARGS, ""},
    {"sound_create_v2", py_fn<qoz_audio_sound_create_v2>, METH_VARARGS, ""},
    {"sound_update_audio_data_params", py_fn<qoz_audio_sound_update_audio_data_params>,
     METH_VARARGS, ""},
    {"sound_kill", py_fn<qoz_audio_sound_kill>, METH_VARARGS, ""},
    {"sound_play", py_fn<qoz_audio_sound_play>, METH_VARARGS, ""},
    {"sound_is_playing", py_fn<qoz_audio_sound_is_playing, Sound, Out<bool>, Channel>,
     METH_VARARGS, ""},
    {"sound_set_loop_state", py_fn<qoz_audio_sound_set_loop_state>, METH_VARARGS, ""},
    {"sound_set_volume",
     py_fn<qoz_audio_sound_set_volume, Sound, ChannelThen<In<float>>, ChannelLast>,
     METH_VARARGS, ""},
    {"sound_get_volume", py_fn<qoz_audio_sound_get_volume, Sound, Out<float>, Channel>,
     METH_VARARGS, ""},
    {"sound_set_paused",
     py_fn<qoz_audio_sound_set_paused, Sound, ChannelThen<In<bool>>, ChannelLast>,
     METH_VARARGS, ""},
    {"sound_get_duration_ms", py_fn<qoz_audio_sound_get_duration_ms>, METH_VARARGS, ""},
    {"sound_get_position_ms",
     py_fn<qoz_audio_sound_get_position_ms, Sound, Out<unsigned>, Channel>, METH_VARARGS, ""},
    {"sound_spectrum_read", py_fn<qoz_audio_sound_spectrum_read, Sound, Channel>, METH_VARARGS,
     ""},
    {"sound_spectrum_get_num_values",
     py_fn<qoz_audio_sound_spectrum_get_num_values, Sound, Out<size_t>, Channel>, METH_VARARGS,
     ""},
    // The value index is read as "I", as the channel is.
    {"sound_spectrum_get_value",
     py_fn<qoz_audio_sound_spectrum_get_value, Sound, ChannelThen<In<unsigned int>>, Out<float>,
           ChannelLast>,
     METH_VARARGS, ""},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace qoz
