#include "platform/platform_report.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

// Long enough for every message of the layer; a longer one is cut, never overrun.
constexpr size_t REPORT_BUFFER_SIZE = 1024;

// Constant-initialised, so a reporter installed while other libraries start up is kept.
std::atomic<ErrorReporter> g_reporter{nullptr};

}  // namespace

void set_error_reporter(ErrorReporter reporter) { g_reporter.store(reporter); }

void report_error(const char* format, ...)
{
    const ErrorReporter reporter = g_reporter.load();
    if (!reporter || !format)
        return;
    char text[REPORT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    reporter(text);
}

}  // namespace platform
