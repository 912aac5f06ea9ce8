/*
 * Puts the caller's words and two byte counts into one error line. The counts are cast because
 * %llu expects unsigned long long, which uint64_t need not be.
 */
#include "core/gpu/memory_refusal.h"

#include "core/base/log_mgr.h"

namespace vyk {

void log_memory_refusal(const char* subject, const char* kind, const char* planned,
                        uint64_t bytes, uint64_t limit, const char* holder)
{
    LogMgr::get()->tracef_error(
        "%s - %s memory allocation refused - %s take %llu bytes, more than the %llu bytes %s "
        "takes.",
        subject, kind, planned, static_cast<unsigned long long>(bytes),
        static_cast<unsigned long long>(limit), holder);
}

}  // namespace vyk
