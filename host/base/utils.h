// The host library's traces into the engine's log manager, the capture of log messages into
// the host globals, and a few small utilities: whole files, checksums, ids, URLs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qoz {

typedef void (*TraceCallback)(const char* text, void* user_data);

// Appends each message of the default log to the captured traces while capture is on for
// the tracing thread; installed by trace_install_callback with no callback of its own.
void _traces_callback(const char* text, void* user_data);

class Utils {
public:
    Utils() {}
    ~Utils() {}

    // ---- Traces ----
    // Texts and formats may be null (nothing happens). A format of 64,000 characters or
    // more traces nothing; a formatted text is cut at 65,535 characters.
    static void trace(const char* text);
    static void trace_simple(const char* text);
    // As trace, but never captured into the globals' traces.
    static void trace_v2(const char* text);
    static void tracef(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_warning(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void trace_simplef(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_scripting(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void tracef_v2(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // A null callback empties the captured traces and installs the capture callback.
    static void trace_install_callback(TraceCallback callback, void* user_data);
    static void trace_uninstall_callback();
    static const char* get_traces();
    static void clear_traces();

    // ---- Ids and memory ----
    static int gen_id();

    template <typename T>
    static void safe_delete(T*& pointer)
    {
        delete pointer;
        pointer = nullptr;
    }

    template <typename T>
    static void safe_delete_array(T*& pointer)
    {
        delete[] pointer;
        pointer = nullptr;
    }

    // ---- Files and checksums ----
    // The file's bytes and a terminating zero byte in a new[] buffer (an empty file gives the
    // zero byte alone), or null when the name is no regular file (vyk::utils::open_regular_file:
    // a folder, a named pipe or a device is refused without waiting on it), cannot be opened
    // or gives fewer bytes than its length (it is being rewritten): callers then keep what
    // they had. The number of bytes goes to `length` when given: the file may hold zero bytes
    // of its own. Why a file was not read goes to `refusal` when given.
    static unsigned char* read_file_content(const char* path, size_t* length = nullptr,
                                            const char** refusal = nullptr);
    // The byte sum of the file; 0 when it cannot be read.
    static uint32_t get_file_checksum(const char* path);
    // The byte sum, wrapping at 32 bits.
    static uint32_t get_buffer_checksum(const unsigned char* buffer, uint32_t length);
    // Fletcher-16.
    static uint32_t get_buffer_checksum_v2(const unsigned char* buffer, uint32_t length);

    // ---- Small conversions and system calls ----
    // The value of one hexadecimal digit; other characters give their upper-case code
    // minus 55.
    static unsigned char to_hex(char c);
    static bool open_url(const char* url);
    // Runs nothing.
    static int sys_exec(const char* command, const char* text2, const char* text3);
};

}  // namespace qoz
