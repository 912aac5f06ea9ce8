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
std::atomic<ErrorReporter> g_info_reporter{nullptr};

void report_to(const std::atomic<ErrorReporter>& slot, const char* format, va_list args)
{
    const ErrorReporter reporter = slot.load();
    if (!reporter || !format)
        return;
    char text[REPORT_BUFFER_SIZE];
    vsnprintf(text, sizeof text, format, args);
    reporter(text);
}

}  // namespace

void set_error_reporter(ErrorReporter reporter) { g_reporter.store(reporter); }

void report_error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_to(g_reporter, format, args);
    va_end(args);
}

void set_info_reporter(ErrorReporter reporter) { g_info_reporter.store(reporter); }

void report_info(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    report_to(g_info_reporter, format, args);
    va_end(args);
}

}  // namespace platform
