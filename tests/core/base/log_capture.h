// Collects what reaches the default log, at every level, for tests to read.
#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/log_mgr.h"

// Starts the log manager and points the default log's trace callback at this object, so each text
// handed to the callback becomes one entry in lines_. The callback and the readers take the same
// mutex, so a test may query while other threads log. Capture lasts as long as the object lives.
class LogCapture {
public:
    LogCapture()
    {
        vyk::LogMgr::get()->start(nullptr, true);
        vyk::Log* log = vyk::LogMgr::get()->get_default_log();
        log->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
        log->set_trace_callback(&LogCapture::collect, this);
    }
    // The callback holds a raw pointer to this object, so it is unset before the mutex and the
    // lines are destroyed.
    ~LogCapture() { vyk::LogMgr::get()->get_default_log()->set_trace_callback(nullptr, nullptr); }

    // Returns a copy, so the caller can walk it without the lock while new lines arrive.
    std::vector<std::string> lines()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return lines_;
    }

    size_t count(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<size_t>(std::count(lines_.begin(), lines_.end(), line));
    }

    // The lines that hold `part` anywhere.
    size_t count_containing(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto holds = [&part](const std::string& line) {
            return line.find(part) != std::string::npos;
        };
        return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), holds));
    }

    bool has_line_starting(const std::string& start)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&start](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        lines_.clear();
    }

private:
    // Static so that it fits a plain function pointer; the object comes back through user.
    static void collect(const char* text, void* user)
    {
        LogCapture* self = static_cast<LogCapture*>(user);
        std::lock_guard<std::mutex> guard(self->mutex_);
        self->lines_.push_back(text);
    }

    std::mutex mutex_;
    std::vector<std::string> lines_;
};
