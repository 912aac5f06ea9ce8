// A program run under callgrind, for the instructions it executes: figures that stay the same
// from run to run on a machine shared with other work, where its times do not. The program
// runs as a BenchProcess (so that several counts run at once), its profiles in files that
// start with a given path; wait() reads the instruction count of each part callgrind wrote.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_process.h"

namespace bench {

class CallgrindCount {
public:
    struct Counts {
        bool ok = false;
        // Instructions of each part in order: with --dump-before=<function>, the part up to the
        // first call of the function, then up to the next and so on; the last part ends with
        // the program.
        std::vector<double> parts;

        double total() const;
    };

    // Under callgrind the program takes tens of times longer than alone.
    static constexpr double TIME_LIMIT_SECONDS = 600.0;

    // Starts `launch`'s program under `valgrind` with callgrind's `options`; its profiles are
    // `profile`, `profile`.1, ... (any left from before are removed first), and valgrind's
    // messages and the program's standard error go to `profile`.stderr.
    CallgrindCount(const std::string& valgrind, const BenchProcess::Launch& launch,
                   const std::vector<std::string>& options, std::string profile);

    Counts wait();

    // Valgrind's path, empty when it is not installed.
    static std::string find_valgrind();

private:
    std::string profile_;
    std::unique_ptr<BenchProcess> process_;
};

}  // namespace bench
