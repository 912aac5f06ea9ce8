// Regular files opened to write at their end; see append_file.h.
#include "core/base/append_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/regular_file.h"

namespace vyk {

namespace utils {

namespace {

const char* append_errno_words(int error)
{
    const char* words = strerrordesc_np(error);
    return words ? words : "it cannot be opened";
}

// What the name is, looked at without following a last link: null when nothing is there (and
// `missing` is set) or a regular file, or a link to one; else why it is refused.
const char* append_name_refusal(const char* path, bool* missing)
{
    *missing = false;
    if (!path || !*path)
        return "no name given";
    struct stat info;
    if (lstat(path, &info) != 0) {
        *missing = errno == ENOENT;
        return *missing ? nullptr : append_errno_words(errno);
    }
    if (S_ISLNK(info.st_mode) && is_missing_file(path))
        return "a link to nothing";
    const char* why = nullptr;
    is_regular_file(path, &why);
    return why;
}

// The open never waits on a pipe, and makes a file only where nothing was: a link or a pipe put
// at a missing name meanwhile makes the open fail rather than be followed.
int append_open(const char* path, bool missing, const char** why)
{
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = missing ? ::open(path, flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666) : -1;
    if (fd < 0 && (!missing || errno == EEXIST))
        fd = ::open(path, flags);
    if (fd < 0) {
        *why = append_errno_words(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        *why = "it is no longer a regular file";
    const int status = fcntl(fd, F_GETFL);
    if (!*why && (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0))
        *why = append_errno_words(errno);
    if (*why) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::FILE* open_regular_file_to_append(const char* path, bool start_empty, const char** refusal)
{
    bool missing = false;
    const char* why = append_name_refusal(path, &missing);
    const int fd = why ? -1 : append_open(path, missing, &why);
    if (fd >= 0 && start_empty && ftruncate(fd, 0) != 0)
        why = append_errno_words(errno);
    std::FILE* file = fd >= 0 && !why ? fdopen(fd, "ab") : nullptr;
    if (!file && fd >= 0) {
        if (!why)
            why = append_errno_words(errno);
        ::close(fd);
    }
    if (refusal)
        *refusal = why;
    return file;
}

}  // namespace utils

}  // namespace vyk
