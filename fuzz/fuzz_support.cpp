// Shared set-up of the harnesses.
#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/base/log.h"
#include "core/base/log_mgr.h"

namespace fuzz {

namespace {

// Each file stays open for the length of the run: opening it by name for every input, and
// stdio's buffer, cost more than writing a small input (system calls are slow on the virtual
// machines the fuzzers run on).
struct InputFile {
    std::string path;
    int descriptor;
};

std::vector<InputFile>& input_files()
{
    static std::vector<InputFile> files;
    return files;
}

void remove_input_files()
{
    for (const InputFile& file : input_files())
        remove(file.path.c_str());
}

int descriptor_of(const std::string& path)
{
    for (const InputFile& file : input_files())
        if (file.path == path)
            return file.descriptor;
    return -1;
}

bool write_whole(int descriptor, const uint8_t* data, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t written = pwrite(descriptor, data + done, size - done, off_t(done));
        if (written <= 0)
            return false;
        done += size_t(written);
    }
    return ftruncate(descriptor, off_t(size)) == 0;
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
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0)
        abort();
    input_files().push_back({path, descriptor});
    return path;
}

void write_input_file(const std::string& path, const uint8_t* data, size_t size)
{
    const int descriptor = descriptor_of(path);
    if (descriptor < 0 || !write_whole(descriptor, data, size))
        abort();
}

}  // namespace fuzz
