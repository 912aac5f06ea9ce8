#include "core/base/unread_file_log.h"

#include "core/base/log_mgr.h"

namespace vyk {

namespace utils {

void log_unread_file(const char* what, const char* path, const char* refusal)
{
    LogMgr::get()->tracef_error("%s %s could not be read: %s.", what ? what : "File",
                                path ? path : "(no name)", refusal ? refusal : "unknown reason");
}

}  // namespace utils

}  // namespace vyk
