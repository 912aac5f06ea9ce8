// The facade through which the main program drives the host library. Every operation reads
// only process-wide state, so any number of instances behave as one.
#pragma once

#include <cstddef>

namespace qoz {

class AppEngine {
public:
    AppEngine() {}
    ~AppEngine() {}

    // ---- Compile messages and the log-messages file ----
    // Each answers false (or 0, or null) while the host kernel has no core.
    // Creates the log of the file once; a second call changes nothing.
    bool log_messages_init(const char* filename, bool enabled);
    bool log_messages_free();
    void log_messages_clear_all();
    // The file is emptied at each open; the host writes it in one go: close, open, write.
    bool log_messages_open_file();
    bool log_messages_close_file();
    bool log_messages_write_to_file();
    size_t log_messages_gpu_program_get_num();
    size_t log_messages_script_lua_get_num();
    size_t log_messages_script_python_get_num();
    // Texts owned by the core, valid until the messages are cleared; null past the count.
    const char* log_messages_gpu_program_get(size_t index);
    const char* log_messages_script_lua_get(size_t index);
    const char* log_messages_script_python_get(size_t index);
};

}  // namespace qoz
