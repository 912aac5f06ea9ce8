// What every harness shares: the default log keeps formatting each message, so that a message
// built from the input is still checked, but writes nothing to a file or the terminal, where
// millions of runs would bury the fuzzer's own report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Once per process, before the first input.
void quiet_logs();

// The input as a NUL-terminated text: the readers take C strings, so the text ends at the
// first zero byte of the input as it would in a file read whole.
std::string as_text(const uint8_t* data, size_t size);

// For the readers that take a file name: a file of this process that each input is written
// to, in memory-backed /dev/shm when there is one, named "zorvane_fuzz_<name>_<pid><extension>"
// and removed at exit. Made once, before the first input, and kept open for the writes.
std::string input_file(const char* name, const char* extension);

// Writes the input whole over a file that input_file() made. A harness that cannot write it stops (abort): every
// later run would read a stale file and test nothing new.
void write_input_file(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzz
