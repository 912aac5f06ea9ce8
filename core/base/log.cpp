#include "core/base/log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/base/append_file.h"
#include "core/base/thread_lock.h"

namespace vyk {

namespace {

constexpr size_t FORMAT_BUFFER_SIZE = 65536;
constexpr size_t HEADER_BUFFER_SIZE = 128;

// Tags of levels 1 to 4: trace's form and tracef's form. Other levels have none.
const char* const LEVEL_TAGS[5][2] = {
    {"", ""}, {"[*]", " <*> "}, {"[!]", " <!> "}, {"[ ]", " < > "}, {"[d]", " <d> "},
};

const char* level_tag(LOG_LEVEL level, bool printf_form)
{
    if (level < LOG_LEVEL_ERROR || level > LOG_LEVEL_DEBUG)
        return "";
    return LEVEL_TAGS[level][printf_form ? 1 : 0];
}

struct tm local_time_now()
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return local;
}

// The header and tag in front of a message; tracef has its own brackets and tags.
std::string make_header(int header_mode, LOG_LEVEL level, int counter, bool printf_form)
{
    struct tm now = local_time_now();
    char header[HEADER_BUFFER_SIZE];
    if (header_mode == 0) {
        snprintf(header, sizeof header, "%02d:%02d:%02d@%02d:%02d:%02d(%010d)", now.tm_year + 1900,
                 now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec, counter);
        return std::string(header) + level_tag(level, printf_form);
    }
    snprintf(header, sizeof header, printf_form ? "[%02d:%02d:%02d] " : "(%02d:%02d:%02d) ",
             now.tm_hour, now.tm_min, now.tm_sec);
    return header;
}

}  // namespace

struct Log::Data {
    std::FILE* file = nullptr;
    std::string filename;
    bool opened = false;
    bool open_attempted = false;
    bool enabled = false;
    bool append_mode = false;
    bool send_to_terminal = false;
    bool write_to_file = true;
    int counter = 0;
    LOG_LEVEL threshold = LOG_LEVEL_INFORMATION;
    char format_buffer[FORMAT_BUFFER_SIZE] = {};
    ThreadLock lock;
    bool use_lock = true;
    LogCallback callback = nullptr;
    void* user_data = nullptr;
    int header_mode = 0;
};

Log::Log() : d(new Data) {}

Log::~Log()
{
    if (d->file)
        std::fclose(d->file);
    delete d;
}

void Log::enable() { d->enabled = true; }
void Log::disable() { d->enabled = false; }
void Log::send_to_terminal(bool on) { d->send_to_terminal = on; }
void Log::write_to_file(bool on) { d->write_to_file = on; }
void Log::set_append_mode(bool on) { d->append_mode = on; }
void Log::use_thread_lock(bool on) { d->use_lock = on; }
void Log::set_trace_level_threshold(LOG_LEVEL level) { d->threshold = level; }
void Log::set_trace_header_mode(int mode) { d->header_mode = mode; }

void Log::set_trace_callback(LogCallback callback, void* user_data)
{
    d->callback = callback;
    d->user_data = user_data;
}

void Log::set_filename(const char* filename)
{
    if (filename)
        d->filename = filename;
}

const char* Log::get_filename() const { return d->filename.c_str(); }

bool Log::open(const char* filename, bool append)
{
    set_filename(filename);
    set_append_mode(append);
    return _open();
}

bool Log::_open()
{
    if (d->open_attempted)
        return true;
    if (!d->filename.empty()) {
        // A log's name held by a pipe or a device is refused like any file's: an open that
        // waited on a pipe would hold every thread that logs.
        const char* refusal = nullptr;
        d->file = utils::open_regular_file_to_append(d->filename.c_str(), !d->append_mode,
                                                     &refusal);
        // The log cannot tell of itself: the terminal does, once.
        if (!d->file)
            std::fprintf(stderr, "Log file %s could not be written: %s.\n", d->filename.c_str(),
                         refusal);
        // Set even when the file could not be made: its lines are then lost, nothing else.
        d->opened = true;
    }
    d->open_attempted = true;
    return true;
}

bool Log::close()
{
    if (d->file)
        std::fclose(d->file);
    d->file = nullptr;
    d->opened = false;
    d->open_attempted = false;
    return true;
}

bool Log::accepts(LOG_LEVEL level, const char* text)
{
    return level <= d->threshold && text && d->enabled && _open();
}

void Log::lock()
{
    if (d->use_lock)
        d->lock.acquire();
}

void Log::unlock()
{
    if (d->use_lock)
        d->lock.release();
}

// Sends one message to its three places; the caller holds the lock.
void Log::emit(const char* file_line, const char* callback_text, const char* echo_text)
{
    if (d->callback)
        d->callback(callback_text, d->user_data);
    if (d->opened && d->write_to_file && d->file) {
        std::fputs(file_line, d->file);
        std::fputc('\n', d->file);
        std::fflush(d->file);
    }
    if (d->send_to_terminal) {
        struct tm now = local_time_now();
        printf("\n[%02d:%02d:%02d] %s", now.tm_hour, now.tm_min, now.tm_sec, echo_text);
        fflush(stdout);
    }
}

void Log::trace(LOG_LEVEL level, const char* text)
{
    if (!accepts(level, text))
        return;
    lock();
    std::string line = make_header(d->header_mode, level, ++d->counter, false) + text;
    emit(line.c_str(), text, text);
    unlock();
}

void Log::tracef(LOG_LEVEL level, const char* format, ...)
{
    if (!format || !accepts(level, format))
        return;
    lock();
    std::string line = make_header(d->header_mode, level, ++d->counter, true);
    memset(d->format_buffer, 0, sizeof d->format_buffer);
    va_list args;
    va_start(args, format);
    // Longer messages are cut at the buffer's end; the line is still written.
    vsnprintf(d->format_buffer, sizeof d->format_buffer, format, args);
    va_end(args);
    line += d->format_buffer;
    emit(line.c_str(), line.c_str(), d->format_buffer);
    unlock();
}

// A bare line: no header, no tag, no count; the caller holds the lock.
void Log::emit_simple(const char* text)
{
    std::string line = std::string(text) + '\n';
    if (d->callback)
        d->callback(line.c_str(), d->user_data);
    if (d->opened && d->write_to_file && d->file) {
        std::fputs(line.c_str(), d->file);
        std::fflush(d->file);
    }
    if (d->send_to_terminal) {
        printf("\n%s", text);
        fflush(stdout);
    }
}

void Log::simple_trace(LOG_LEVEL level, const char* text)
{
    if (!accepts(level, text))
        return;
    lock();
    emit_simple(text);
    unlock();
}

void Log::simple_tracef(LOG_LEVEL level, const char* format, ...)
{
    if (!accepts(level, format))
        return;
    lock();
    memset(d->format_buffer, 0, sizeof d->format_buffer);
    va_list args;
    va_start(args, format);
    vsnprintf(d->format_buffer, sizeof d->format_buffer, format, args);
    va_end(args);
    emit_simple(d->format_buffer);
    unlock();
}

}  // namespace vyk
