// An audio plug-in for tests: it keeps sounds and their channels as the real plug-in does,
// without playing anything, and records every call with its arguments in the interface's
// order. Built into test plug-in libraries, so a test loads it as the host loads the real one.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/plugin_api/audio.h"
#include "tests/support/plugin_call_log.h"

namespace vyk {

class RecordingAudio : public Audio {
public:
    RecordingAudio();
    ~RecordingAudio() override;

    // The number of values of a spectrum reading.
    static constexpr size_t SPECTRUM_SIZE = 128;

    // ---- What it answers from ----
    // Paths that no sound can be made of.
    std::set<std::string> missing_files;
    // The length of every sound made from a file.
    unsigned file_duration_ms = 2500;

    // ---- What was called: one line per call, "operation(arguments)", in the interface's
    // argument order; out-pointers read "out" or "null", absent texts "null", flags 0 or 1 ----
    std::vector<std::string> calls;

    // The sound's own tone description: null for a sound made from a file or an unknown one.
    const AudioData* tone_of(int sound) const;

    // Every operation of audio_ops.def, recorded and then answered by its hook `on_<name>`. The
    // constructor sets hooks that keep sounds and channels; a test may replace one.
#define VYK_PLUGIN_OP VYK_RECORDING_PLUGIN_OP
#include "core/plugin_api/audio_ops.def"

private:
    struct Channel;
    struct Sound;

    // Writes one call into `calls`: record("name")(a, b, c).
    class Recorder {
    public:
        Recorder(std::vector<std::string>* calls, const char* name) : calls_(calls), line_(name) {}
        template <class... A>
        void operator()(const A&... args)
        {
            [[maybe_unused]] size_t index = 0;
            line_ += "(";
            ((line_ += (index++ ? ", " : "") + text(args)), ...);
            calls_->push_back(line_ + ")");
        }

    private:
        static std::string text(const char* value) { return value ? value : "null"; }
        template <class T>
        static std::string text(T* out)
        {
            return out ? "out" : "null";
        }
        static std::string text(float value);
        template <class T, class = std::enable_if_t<std::is_integral_v<T>>>
        static std::string text(T value)
        {
            return std::to_string(value);
        }

        std::vector<std::string>* calls_;
        std::string line_;
    };
    Recorder record(const char* name) { return Recorder(&calls, name); }

    // The hooks of the real plug-in's bookkeeping, by area.
    void keep_sounds();
    void keep_channels();
    void keep_spectra();

    int add_sound(std::unique_ptr<Sound> sound);
    Sound* find(int sound) const;
    Channel* channel_of(int sound, size_t channel) const;

    std::vector<std::unique_ptr<Sound>> sounds_;
    int next_id_ = 1;
};

}  // namespace vyk
