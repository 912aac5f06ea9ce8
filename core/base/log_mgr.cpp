/*
 * Owns the named logs of the process and sends the engine's own traces to one of them, the default
 * log. The first call to get builds the manager, whose constructor hooks the platform layer's
 * reporters, so platform lines take the same path. Formatted variants render into a per-thread
 * buffer and hand the text to their plain variant. Levelled traces then meet in trace_at, which
 * also remembers errors. Until start has made a default log, and again after stop, traces are
 * dropped.
 */
#include "core/base/log_mgr.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/platform_report.h"

namespace vyk {

namespace {

constexpr size_t THREAD_FORMAT_BUFFER_SIZE = 65536;

// Each calling thread formats into its own buffer, so concurrent callers never share one.
thread_local char t_format_buffer[THREAD_FORMAT_BUFFER_SIZE];

// The result is overwritten by the same thread's next formatted call. Text beyond 65535 bytes is
// cut, and the terminator is still written.
const char* format_message(const char* format, va_list args)
{
    vsnprintf(t_format_buffer, sizeof t_format_buffer, format, args);
    return t_format_buffer;
}

// The platform layer sits below the engine and keeps no log: its lines join the engine's own.
void log_platform_error(const char* text) { LogMgr::get()->trace_error(text); }
void log_platform_info(const char* text) { LogMgr::get()->trace(text); }

}  // namespace

struct LogMgr::Data {
    bool started = false;
    std::string default_filename;
    Log* default_log = nullptr;
    // Keyed by the name given to create_log. These are the owning pointers; default_log merely
    // points at one of them.
    std::map<std::string, Log*> logs;
    // Every thread that logs an error adds to these.
    mutable std::mutex errors_lock;
    std::deque<std::string> recent_errors;
    size_t error_count = 0;
};

LogMgr* LogMgr::get()
{
    // Never destroyed: plug-ins and threads may still log while the process ends.
    static LogMgr* instance = new LogMgr;
    return instance;
}

LogMgr* LogMgr::getptr() { return get(); }

LogMgr::LogMgr() : d(new Data)
{
    platform::set_error_reporter(&log_platform_error);
    platform::set_info_reporter(&log_platform_info);
}

LogMgr::~LogMgr()
{
    stop();
    delete d;
}

bool LogMgr::start(const char* filename, bool enabled)
{
    // A second start while running changes nothing, the file name included, and still reports
    // success.
    if (d->started)
        return true;
    {
        // Cleared here and not in stop, so the errors of a finished run can still be read.
        std::lock_guard<std::mutex> guard(d->errors_lock);
        d->recent_errors.clear();
        d->error_count = 0;
    }
    if (filename)
        d->default_filename = filename;
    if (!d->default_log) {
        d->default_log = create_log(d->default_filename.c_str(), enabled);
        if (!filename)
            d->default_log->write_to_file(false);
    }
    d->started = d->default_log != nullptr;
    return d->started;
}

bool LogMgr::stop()
{
    if (!d->started)
        return true;
    // Cleared first, so a trace made while the logs below are closing is dropped instead of
    // reaching a deleted log.
    d->default_log = nullptr;
    for (auto& entry : d->logs) {
        entry.second->close();
        delete entry.second;
    }
    d->logs.clear();
    d->default_filename.clear();
    d->started = false;
    return true;
}

Log* LogMgr::create_log(const char* name, bool enabled)
{
    // A null name asks for the default log, which is itself null before start.
    if (!name)
        return d->default_log;
    Log* log = new Log;
    if (enabled)
        log->enable();
    else
        log->disable();
    log->set_filename(name);
    log->set_append_mode(false);
    // A second log under the same name replaces the first, which would otherwise leak.
    auto existing = d->logs.find(name);
    if (existing != d->logs.end()) {
        Log* old = existing->second;
        // The default pointer must move before the old log is deleted, or later traces would use
        // freed memory. Pointers that callers hold to the old log become invalid.
        if (old == d->default_log)
            d->default_log = log;
        old->close();
        delete old;
        existing->second = log;
    } else {
        d->logs[name] = log;
    }
    return log;
}

bool LogMgr::kill_log(Log* log)
{
    if (!log)
        return false;
    // The default log stays: everything that logs through the manager writes to it.
    if (log == d->default_log)
        return false;
    // Finds the log only while its file name still equals its key. Comparing the pointer keeps
    // another log under the same name from being deleted.
    auto entry = d->logs.find(log->get_filename());
    if (entry == d->logs.end() || entry->second != log)
        return false;
    d->logs.erase(entry);
    log->close();
    delete log;
    return true;
}

Log* LogMgr::get_default_log() { return d->default_log; }

void LogMgr::trace_at(LOG_LEVEL level, const char* text)
{
    if (!text || !d->default_log)
        return;
    if (level == LOG_LEVEL_ERROR)
        keep_error(text);
    d->default_log->trace(level, text);
}

// ---- The run's last errors ----

void LogMgr::keep_error(const char* text)
{
    std::lock_guard<std::mutex> guard(d->errors_lock);
    // With a limit of 40, the 41st error pushes out the first, while the count goes on to 41.
    d->recent_errors.emplace_back(text);
    if (d->recent_errors.size() > RECENT_ERRORS_KEPT)
        d->recent_errors.pop_front();
    ++d->error_count;
}

std::vector<std::string> LogMgr::recent_errors() const
{
    std::lock_guard<std::mutex> guard(d->errors_lock);
    return std::vector<std::string>(d->recent_errors.begin(), d->recent_errors.end());
}

size_t LogMgr::error_count() const
{
    std::lock_guard<std::mutex> guard(d->errors_lock);
    return d->error_count;
}

void LogMgr::trace(const char* text) { trace_at(LOG_LEVEL_INFORMATION, text); }
void LogMgr::trace_warning(const char* text) { trace_at(LOG_LEVEL_WARNING, text); }
void LogMgr::trace_error(const char* text) { trace_at(LOG_LEVEL_ERROR, text); }
void LogMgr::trace_debug(const char* text) { trace_at(LOG_LEVEL_DEBUG, text); }

// Bypasses trace_at, so these lines never enter the list of recent errors.
void LogMgr::simple_trace(const char* text)
{
    if (text && d->default_log)
        d->default_log->simple_trace(LOG_LEVEL_INFORMATION, text);
}

#define VYK_LOGMGR_FORMATTED(name, plain)          \
    void LogMgr::name(const char* format, ...)     \
    {                                              \
        if (!format)                               \
            return;                                \
        va_list args;                              \
        va_start(args, format);                    \
        const char* text = format_message(format, args); \
        va_end(args);                              \
        plain(text);                               \
    }

VYK_LOGMGR_FORMATTED(tracef, trace)
VYK_LOGMGR_FORMATTED(tracef_warning, trace_warning)
VYK_LOGMGR_FORMATTED(tracef_error, trace_error)
VYK_LOGMGR_FORMATTED(tracef_debug, trace_debug)
VYK_LOGMGR_FORMATTED(simple_tracef, simple_trace)

#undef VYK_LOGMGR_FORMATTED

}  // namespace vyk
