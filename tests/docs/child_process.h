// A program run to its end by the documentation tests: its arguments, exactly the environment
// given, a working folder, and its standard output and error together in one file.
#pragma once

#include <string>
#include <vector>

namespace docs_test {

// The program's exit status once it has ended; -1 when it could not start or a signal ended
// it. Waits as long as the program runs: the runs given here end by themselves, each with a
// backstop of its own.
int run_child(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
              const std::string& working_folder, const std::string& output_file);

// The file's whole text; empty when it cannot be read.
std::string read_text(const std::string& path);

// The lines of a program's log that report an error: "error" as a word (so "runtime error:",
// "ERROR."), "FAILED"; "dlerror" and "opengl_error_code" are words of their own.
std::string error_lines(const std::string& log);

// The last `count` lines of the text.
std::string last_lines(const std::string& text, int count);

}  // namespace docs_test
