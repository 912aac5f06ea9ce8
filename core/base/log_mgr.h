// The process-wide owner of the logs by name, with the default log behind its own traces.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/log.h"

namespace vyk {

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
    void tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_warning(const char* text);
    void tracef_warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_error(const char* text);
    void tracef_error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void trace_debug(const char* text);
    void tracef_debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void simple_trace(const char* text);
    void simple_tracef(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // ---- The run's last errors ----
    // The error lines (level 1) sent to the default log since it started, oldest first: the
    // last RECENT_ERRORS_KEPT of them, kept whether the log writes them or not, so that the
    // end of a failed run can show them where its user looks.
    static constexpr size_t RECENT_ERRORS_KEPT = 40;
    std::vector<std::string> recent_errors() const;
    // Every error line since the default log started, those no longer kept included.
    size_t error_count() const;

private:
    LogMgr();
    struct Data;
    Data* d;

    void trace_at(LOG_LEVEL level, const char* text);
    void keep_error(const char* text);
};

}  // namespace vyk
