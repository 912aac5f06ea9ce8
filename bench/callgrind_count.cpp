/*
 * Launches a program under callgrind and turns the profiles it leaves into a list of instruction
 * counts. The constructor clears the profiles of that path and starts the process; wait() sees it
 * to its end, then finds the files by probing the disk and reads a figure from each. Clearing has
 * to come first because the probing cannot tell an old part from a new one.
 */
#include "bench/callgrind_count.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <utility>

namespace bench {

namespace {

// The `summary:` line of a profile: the part's instructions; false when there is no such file.
bool read_part(const std::string& path, double* instructions)
{
    std::ifstream in(path);
    std::string line;
    // Looks at the first word of each line, so "summary: 1200" yields 1200. A summary line without
    // a number is passed over and the search goes on.
    while (in && std::getline(in, line)) {
        std::istringstream words(line);
        std::string head;
        if (words >> head && head == "summary:" && words >> *instructions)
            return true;
    }
    return false;
}

// With more than one part, callgrind names the parts path.1, path.2, ... in their order and
// the last one, written as the program ends, path.
std::vector<std::string> part_paths(const std::string& profile, int numbered)
{
    std::vector<std::string> paths;
    for (int part = 1; part <= numbered; ++part)
        paths.push_back(profile + "." + std::to_string(part));
    paths.push_back(profile);
    return paths;
}

int numbered_parts(const std::string& profile)
{
    int count = 0;
    // Stops at the first gap: with .1, .2 and .4 on disk the count is 2.
    while (std::ifstream(profile + "." + std::to_string(count + 1)))
        ++count;
    return count;
}

void remove_parts(const std::string& profile)
{
    // The plain path is in the list even with no numbered part; removing a file that does not
    // exist merely fails, and the result is ignored.
    for (const std::string& path : part_paths(profile, numbered_parts(profile)))
        std::remove(path.c_str());
}

}  // namespace

double CallgrindCount::Counts::total() const
{
    double sum = 0.0;
    for (double part : parts)
        sum += part;
    return sum;
}

CallgrindCount::CallgrindCount(const std::string& valgrind, const BenchProcess::Launch& launch,
                               const std::vector<std::string>& options, std::string profile)
    : profile_(std::move(profile))
{
    remove_parts(profile_);
    BenchProcess::Launch counted = launch;
    counted.program = valgrind;
    // Valgrind takes options up to the first word that is not one, the program; what follows
    // belongs to the program. Hence this order.
    counted.arguments = {"--tool=callgrind", "--callgrind-out-file=" + profile_};
    counted.arguments.insert(counted.arguments.end(), options.begin(), options.end());
    counted.arguments.push_back(launch.program);
    counted.arguments.insert(counted.arguments.end(), launch.arguments.begin(),
                             launch.arguments.end());
    counted.stderr_path = profile_ + ".stderr";
    counted.time_limit_seconds = TIME_LIMIT_SECONDS;
    process_.reset(new BenchProcess(counted));
}

CallgrindCount::Counts CallgrindCount::wait()
{
    Counts counts;
    if (process_->wait().exit_code != 0)
        return counts;
    for (const std::string& path : part_paths(profile_, numbered_parts(profile_))) {
        double instructions = 0.0;
        // An early return keeps the parts read so far with ok still false, so ok has to be checked
        // before total() is used.
        if (!read_part(path, &instructions))
            return counts;
        counts.parts.push_back(instructions);
    }
    counts.ok = true;
    return counts;
}

std::string CallgrindCount::find_valgrind() { return BenchProcess::find_in_path("valgrind"); }

}  // namespace bench
