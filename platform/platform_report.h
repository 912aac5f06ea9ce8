// Where the platform's errors and information lines go. The layer keeps no log of its own: whoever sits above it
// installs a reporter (the engine hands them to its log) and until then they are dropped.
#pragma once

namespace platform {

// Gets each error as finished text, on the thread that met it.
typedef void (*ErrorReporter)(const char* text);

// Any thread may install or replace the reporter; null drops the errors again.
void set_error_reporter(ErrorReporter reporter);

// Formats the error and hands it to the reporter; nothing is formatted without one.
void report_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Information lines (a fallback the layer took, say) go to a reporter of their own, installed
// and dropped in the same way.
void set_info_reporter(ErrorReporter reporter);
void report_info(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
