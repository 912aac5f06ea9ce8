// The process-wide owner of the logs by name, with the default log behind its own traces.
#pragma once

#include "core/foundation/log.h"

namespace vyk {

// Creates and kills logs, and offers trace calls per level, each taking finished text or a printf
// format. The constructor is private and copying is deleted, so only the class's own code can make
// an instance; callers come in through the static get and getptr.
class LogMgr {
public:
    static LogMgr* get();
    static LogMgr* getptr();
    ~LogMgr();
    LogMgr(const LogMgr&) = delete;
    LogMgr& operator=(const LogMgr&) = delete;

    bool start(const char* filename, bool enabled);
    bool stop();
    Log* create_log(const char* name, bool enabled);
    bool kill_log(Log* log);
    Log* get_default_log();

    void trace(const char* text);
    // The attribute counts the hidden this as argument 1, so the format is 2.
    void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_warning(const char* text);
    void tracef_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_error(const char* text);
    void tracef_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_debug(const char* text);
    void tracef_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void simple_trace(const char* text);
    void simple_tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    LogMgr();
    struct Data;
    Data* d;

    void trace_at(LOG_LEVEL level, const char* text);
};

}  // namespace vyk
