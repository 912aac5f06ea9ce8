// A benchmark's child process: the program started with its arguments in the parent's
// environment plus the given variables, standard output into a file, and the wall time from
// the start to the exit.
#pragma once

#include <string>
#include <vector>

namespace bench {

class BenchProcess {
public:
    struct Result {
        // -1 when the program could not start, was killed or did not end in time.
        int exit_code = -1;
        double seconds = 0.0;
    };

    // A run that passes the time limit is killed.
    static constexpr double TIME_LIMIT_SECONDS = 60.0;

    // `variables` are NAME=value entries that replace the parent's of the same name.
    static Result run(const std::string& program, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& variables, const std::string& stdout_path);

    // The folder of the running executable, where its neighbours are.
    static std::string executable_folder();
};

}  // namespace bench
