// The log line of a file the regular-file reader (regular_file.h) did not read. Apart from the
// reader, which the log's own file opens through and so cannot log itself.
#pragma once

namespace vyk {

namespace utils {

// The error line of a file that was not read: "<what> <path> could not be read: <refusal>."
void log_unread_file(const char* what, const char* path, const char* refusal);

}  // namespace utils

}  // namespace vyk
