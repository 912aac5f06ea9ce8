// Shared set-up of the harnesses.
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"

namespace fuzz {

namespace {

std::vector<std::string>& input_files()
{
    static std::vector<std::string> files;
    return files;
}

void remove_input_files()
{
    for (const std::string& path : input_files())
        remove(path.c_str());
}

}  // namespace

void quiet_logs()
{
    vyk::LogMgr* logs = vyk::LogMgr::get();
    logs->start(nullptr, true);
    vyk::Log* log = logs->get_default_log();
    log->send_to_terminal(false);
    log->write_to_file(false);
    log->set_trace_level_threshold(vyk::LOG_LEVEL_DEBUG);
}

std::string as_text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::string input_file(const char* name, const char* extension)
{
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string path = std::string(folder) + "/zorvane_fuzz_" + name + "_" +
                       std::to_string(getpid()) + extension;
    // The list exists before the handler is registered, so it outlives the handler's run.
    if (input_files().empty())
        atexit(remove_input_files);
    input_files().push_back(path);
    return path;
}

void write_input_file(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        abort();
    const bool written = fwrite(data, 1, size, file) == size;
    if (fclose(file) != 0 || !written)
        abort();
}

}  // namespace fuzz
