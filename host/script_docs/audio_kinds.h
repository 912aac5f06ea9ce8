// The kinds that kq_audio's table (audio.def) names, for both languages. Scripts name the
// channel right after the sound and before the value; the exports take the channel last.
#pragma once

#include "host/binding/binding_kinds.h"
#include "host/binding/binding_row.h"

namespace qoz {
namespace audio_kinds {

// The channel: Lua reads it as a 64-bit size; Python as an unsigned 32-bit int ("I") widened to
// the exports' size, so that -1 names channel 2^32 - 1.
using Channel = binding::ByLanguage<binding::In<unsigned long>, binding::In<unsigned int>>;
// The channel as the export's last parameter, read from the script's second argument.
using ChannelLast = binding::ByLanguage<binding::ArgAt<2, binding::In<unsigned long>>,
                                        binding::ArgAt<2, binding::In<unsigned int>>>;

// Python reads the channel and then the value K after it, in the script's order, so that a bad
// channel is reported before a bad value, as the parser does; the export receives the value
// here and the channel at its end (ChannelLast, which reads argument 2 again).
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
        const unsigned int channel = binding::In<unsigned int>::template read<L>(state, first);
        return {channel, K::template read<L>(state, first + 1)};
    }
    static auto pass(Value& both) { return K::pass(both.value); }
    template <class L>
    static int push(typename L::State, const Value&)
    {
        return 0;
    }
};

// The value after the channel: Lua reads the third argument alone.
template <class K>
using ValueAfterChannel = binding::ByLanguage<binding::ArgAt<3, K>, ChannelThen<K>>;
// A spectrum band after the channel: a 64-bit size in Lua, "I" in Python.
using BandAfterChannel = binding::ByLanguage<binding::ArgAt<3, binding::In<unsigned long>>,
                                             ChannelThen<binding::In<unsigned int>>>;

}  // namespace audio_kinds
}  // namespace qoz
