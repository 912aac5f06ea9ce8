// Bytes from outside the program (what a network client sends) made fit for one log line.
#pragma once

#include <cstddef>
#include <string>

namespace vyk {

// How much of an outside text a log line shows unless told otherwise: enough to recognise a
// command or a source, short of one block filling the log.
constexpr size_t LOG_SAFE_TEXT_LIMIT = 4096;

// The bytes as text that stays on its line and cannot pass for the program's own: control
// characters (C0, DEL and the C1 range), backslashes and every byte that is not part of valid
// UTF-8 are written as escapes (\n, \r, \t, \\, \xHH), so a client can neither start a line
// that looks like the log's own nor send escape sequences to the terminal of whoever reads the
// log. At most `limit` bytes of the input are shown, never half a character; a text cut so ends
// with "... (<length> bytes)".
std::string log_safe_text(const char* bytes, size_t length, size_t limit = LOG_SAFE_TEXT_LIMIT);
std::string log_safe_text(const std::string& text, size_t limit = LOG_SAFE_TEXT_LIMIT);

}  // namespace vyk
