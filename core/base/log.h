// One log: a file, the terminal echo and an owner's callback, at four levels.
#pragma once

namespace vyk {

// Ranks severity by number, 1 being the most serious, and declares the log object whose trace
// calls take such a level with their text. Switches, file name and callback are set through
// separate calls, and the state sits behind one private pointer, so its layout can change without
// touching code that includes this header.
enum LOG_LEVEL : int {
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_INFORMATION = 3,
    LOG_LEVEL_DEBUG = 4,
};

typedef void (*LogCallback)(const char* text, void* user_data);

class Log {
public:
    Log();
    ~Log();
    // A copy would share the raw Data pointer with its source, so copying is ruled out.
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void enable();
    void disable();
    void send_to_terminal(bool on);
    void write_to_file(bool on);
    void set_append_mode(bool on);
    void use_thread_lock(bool on);
    void set_trace_level_threshold(LOG_LEVEL level);
    void set_trace_header_mode(int mode);
    void set_trace_callback(LogCallback callback, void* user_data);
    void set_filename(const char* filename);
    const char* get_filename() const;

    bool open(const char* filename, bool append);
    bool _open();
    bool close();

    void trace(LOG_LEVEL level, const char* text);
    // The hidden this counts as argument 1, so the format string is argument 3.
    void tracef(LOG_LEVEL level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void simple_trace(LOG_LEVEL level, const char* text);
    void simple_tracef(LOG_LEVEL level, const char* format, ...) __attribute__((format(printf, 3, 4)));

private:
    struct Data;
    Data* d;

    bool accepts(LOG_LEVEL level, const char* text);
    void lock();
    void unlock();
    void emit(const char* file_line, const char* callback_text, const char* echo_text);
    void emit_simple(const char* text);
};

}  // namespace vyk
