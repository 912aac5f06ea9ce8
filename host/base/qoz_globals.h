// The host library's process-wide state: the application version, directory and platform
// texts, the captured trace text, the scripting-trace text and the three global arrays that
// the scripts of every window share. Its one instance is qoz::G.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vyk {
class Log;
class Plugin;
}  // namespace vyk

namespace qoz {

class QozGlobals {
public:
    // The trace and scripting-trace texts each keep their newest bytes up to this size.
    static constexpr size_t TRACES_CAPACITY = 1024 * 1024;

    QozGlobals();
    ~QozGlobals();
    QozGlobals(const QozGlobals&) = delete;
    QozGlobals& operator=(const QozGlobals&) = delete;

    // ---- Version and ids ----
    // Element 0 to 3 (major, minor, patch, build); -1 for any other index.
    int get_qoz_version(int index) const;
    void set_qoz_version(int major, int minor, int patch, int build);
    int gen_id();

    // ---- Settings texts ----
    // Written by the host thread at start-up, before any render thread reads them.
    const char* get_app_directory() const;
    void set_app_directory(const char* dir);
    const char* get_scripting_libs_directory() const;
    void set_scripting_libs_directory(const char* dir);
    const char* get_command_line() const;
    void set_command_line(const char* text);
    const char* get_hw_platform() const;
    void set_hw_platform(const char* text);

    // ---- Captured traces ----
    // Appends the text when there is one, then "\n" when asked, even without a text.
    bool add_trace(const char* text, bool new_line);
    // A copy owned by the calling thread, valid until that thread asks again: other threads
    // keep appending to the text itself.
    const char* get_traces();
    bool clear_traces();
    // Whether the capture callback records messages traced by the calling thread.
    bool get_capture_traces() const;
    void set_capture_traces(bool state);

    // ---- Scripting traces ----
    // One line stamped with the local time of day; false for a null text.
    bool add_scripting_trace(const char* text, bool new_line);
    // Same ownership as get_traces.
    const char* get_scripting_traces();
    bool clear_scripting_traces();

    // ---- Global script arrays ----
    // The most elements an int or a float array holds (64 MiB of them), and the most bytes of
    // a text array: far beyond what scripts share between windows, far below what would take
    // the machine's memory from the program.
    static constexpr size_t SCRIPT_ARRAY_MAX_ELEMENTS = size_t{1} << 24;
    static constexpr size_t SCRIPT_ARRAY_MAX_TEXT_BYTES = size_t{64} << 20;
    // A count of 0 keeps the array there is (true); otherwise the old array goes and count
    // zeroed elements (and one more, zero) take its place. A count past the limit, or memory
    // that cannot be had, is logged and answers false with the old array kept.
    bool alloc_script_array_int(size_t count);
    bool alloc_script_array_float(size_t count);
    // Either value 0 keeps the array there is (true); otherwise count zeroed texts of
    // characters + 1 bytes replace it, refused as above when they take more bytes than the
    // limit.
    bool alloc_script_array_char(size_t count, size_t characters);
    void kill_script_array_int();
    void kill_script_array_float();
    void kill_script_array_char();
    size_t script_array_int_size() const;
    size_t script_array_float_size() const;
    size_t script_array_char_size() const;
    size_t script_array_char_len() const;
    // False when the array is missing or the index is past its count. A getter writes
    // only through a non-null out-pointer.
    bool script_array_int_set(size_t index, int32_t value);
    bool script_array_int_get(size_t index, int32_t* out) const;
    bool script_array_float_set(size_t index, float value);
    bool script_array_float_get(size_t index, float* out) const;
    // Keeps at most characters - 1 of the text; a null text gives false.
    bool script_array_char_set(size_t index, const char* text);
    // Copies at most out_size - 1 characters into out and terminates them.
    bool script_array_char_get(size_t index, char* out, size_t out_size) const;
    // For callers that hold a buffer of the array's string size without telling it: under
    // one lock with the size it is measured by, at most string size - 1 characters, the rest
    // of those string size - 1 bytes zeros, nothing written past them (no terminator when the
    // text fills them). A null out still answers true for an element that exists.
    bool script_array_char_get_padded(size_t index, char* out) const;

    // ---- Logs and plug-ins shared with other parts of the library ----
    // The log for scripting traces; the facade opens and closes it.
    std::atomic<vyk::Log*> scripting_log{nullptr};
    // The plug-in loaded under the name "ImageMagick", which released textures are handed to.
    std::atomic<vyk::Plugin*> image_plugin{nullptr};

private:
    struct Data;
    Data* d;
};

extern QozGlobals G;

}  // namespace qoz
