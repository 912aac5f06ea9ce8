#include "host/base/watched_file.h"

#include "core/base/regular_file.h"
#include "core/base/unread_file_log.h"
#include "host/base/live_edit_report.h"

namespace qoz {

WatchedFile::Look WatchedFile::look(const std::string& path, const std::string& owner,
                                    std::vector<unsigned char>* bytes)
{
    vyk::utils::FileStamp stamp;
    const char* refusal = nullptr;
    if (!vyk::utils::stamp_regular_file(path.c_str(), &stamp, &refusal)) {
        stamp_settled_ = false;
        if (!vyk::utils::is_missing_file(path.c_str()))
            refuse(owner, path, refusal, false);
        return NOT_READ;
    }
    if (stamp_settled_ && path == path_ && stamp.same_file_state(stamp_))
        return UNCHANGED;
    stamp_settled_ = false;
    if (stamp.size > LiveEditReport::BYTES_LIMIT) {
        const std::string too_large = std::to_string(stamp.size) + " bytes, more than the " +
                                      std::to_string(LiveEditReport::BYTES_LIMIT) +
                                      " that one live edit carries";
        refuse(owner, path, too_large.c_str(), true);
        return NOT_READ;
    }
    // A file that ends before its size, or grows past the limit while it is read, is being
    // written: the next look reads it again.
    if (!vyk::utils::read_regular_file(path.c_str(), bytes, &refusal, true,
                                       LiveEditReport::BYTES_LIMIT)) {
        if (!vyk::utils::is_regular_file(path.c_str()) &&
            !vyk::utils::is_missing_file(path.c_str()))
            refuse(owner, path, refusal, false);
        return NOT_READ;
    }
    refusal_logged_ = false;
    if (bytes->empty())
        return NOT_READ;
    // Taken before the read: a change while it was read shows at the next look.
    path_ = path;
    stamp_ = stamp;
    stamp_settled_ = stamp.looked_at_ns - stamp.modified_ns > SETTLE_NS;
    return READ;
}

void WatchedFile::refuse(const std::string& owner, const std::string& path, const char* refusal,
                         bool to_live_coder)
{
    if (refusal_logged_)
        return;
    refusal_logged_ = true;
    vyk::utils::log_unread_file(owner.c_str(), path.c_str(), refusal);
    if (to_live_coder)
        LiveEditReport::failed(path, refusal);
}

}  // namespace qoz
