// Shared set-up of the harnesses.
#include "fuzz/fuzz_support.h"

#include "core/foundation/log.h"
#include "core/foundation/log_mgr.h"

namespace fuzz {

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

}  // namespace fuzz
