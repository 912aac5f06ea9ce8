// Whole files written beside their final name and renamed over it; see replace_file.h.
#include "core/base/replace_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/log_mgr.h"
#include "core/base/regular_file.h"

namespace vyk {

namespace utils {

namespace {

// The system's own words, as the readers give them.
const char* replace_errno_words(int error)
{
    const char* words = error != 0 ? strerrordesc_np(error) : nullptr;
    return words ? words : "writing it failed";
}

// ---- The name ----

// The regular file a link leads to, links after links; null, with `target` set, when there is
// one.
const char* replace_link_target(const char* path, std::string* target)
{
    char* resolved = realpath(path, nullptr);
    if (!resolved)
        return errno == ENOENT ? "a link to nothing" : replace_errno_words(errno);
    *target = resolved;
    std::free(resolved);
    const char* why = nullptr;
    is_regular_file(target->c_str(), &why);
    return why;
}

// Where the new file goes: the name itself when nothing or a regular file is there, the regular
// file when the name is a link to one. Null, with `target` set, when the name may be written;
// else why not.
const char* replace_target(const char* path, std::string* target)
{
    if (!path || !*path)
        return "no name given";
    struct stat info;
    if (lstat(path, &info) != 0) {
        if (errno != ENOENT)
            return replace_errno_words(errno);
        *target = path;
        return nullptr;
    }
    if (S_ISLNK(info.st_mode))
        return replace_link_target(path, target);
    *target = path;
    const char* why = nullptr;
    is_regular_file(path, &why);
    return why;
}

// ---- The new file ----

struct Temporary {
    std::string name;
    int fd = -1;
    ~Temporary()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Six letters or digits no one can guess, so that names placed in advance cannot take every
// name the writer will try.
std::string replace_random_word()
{
    uint64_t value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof value))
        value = static_cast<uint64_t>(
                    std::chrono::steady_clock::now().time_since_epoch().count()) ^
                (static_cast<uint64_t>(getpid()) << 40);
    static const char LETTERS[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    for (int i = 0; i < 6; ++i, value /= 36)
        word += LETTERS[value % 36];
    return word;
}

// Beside the target, so that the rename stays within one file system. O_EXCL fails on anything
// already at the name, a link included, so nothing but a file made here is ever written.
const char* replace_make_temporary(const std::string& target, Temporary* temporary)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary->name = target + "." + replace_random_word() + ".tmp";
        temporary->fd = ::open(temporary->name.c_str(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                               0666);
        if (temporary->fd >= 0)
            return nullptr;
        if (errno != EEXIST)
            return replace_errno_words(errno);
    }
    return "no free name for its new file beside it";
}

// Whether the temporary name still leads to the file made: a writer that takes a name opens it
// again, and only the file made here may be renamed over the target or removed.
bool replace_still_ours(const Temporary& temporary)
{
    struct stat made;
    struct stat named;
    return temporary.fd >= 0 && fstat(temporary.fd, &made) == 0 &&
           lstat(temporary.name.c_str(), &named) == 0 && S_ISREG(named.st_mode) &&
           made.st_dev == named.st_dev && made.st_ino == named.st_ino;
}

const char* replace_publish(const Temporary& temporary, const std::string& target)
{
    if (!replace_still_ours(temporary))
        return "its new file was taken away while it was written";
    // The rename must not publish a name whose bytes are not on the disk yet: after a crash of
    // the system the name would hold an empty or partial file.
    if (fsync(temporary.fd) != 0)
        return replace_errno_words(errno);
    // Looked at again, the moment before: a name that became a pipe or a device meanwhile keeps
    // it.
    struct stat info;
    if (lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return "it is no longer a regular file";
    if (std::rename(temporary.name.c_str(), target.c_str()) != 0)
        return replace_errno_words(errno);
    return nullptr;
}

bool replace_write_all(int fd, const char* data, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
    }
    return true;
}

// `fill` writes the new file and answers null, or why it could not.
template <class Fill>
bool replace_with(const char* what, const char* path, Fill fill)
{
    std::string target;
    Temporary temporary;
    const char* why = replace_target(path, &target);
    if (!why)
        why = replace_make_temporary(target, &temporary);
    if (!why)
        why = fill(temporary);
    if (!why)
        why = replace_publish(temporary, target);
    if (!why)
        return true;
    if (replace_still_ours(temporary))
        ::unlink(temporary.name.c_str());
    LogMgr::get()->tracef_error("%s %s could not be written: %s.", what ? what : "File",
                                path && *path ? path : "(no name)", why);
    return false;
}

}  // namespace

bool replace_file(const char* what, const char* path,
                  const std::function<bool(const char* temporary)>& write)
{
    return replace_with(what, path, [&write](const Temporary& temporary) -> const char* {
        return write && write(temporary.name.c_str()) ? nullptr : "writing it failed";
    });
}

bool replace_file_stream(const char* what, const char* path,
                         const std::function<bool(std::FILE* file)>& write)
{
    return replace_with(what, path, [&write](const Temporary& temporary) -> const char* {
        // A descriptor of its own: closing the stream leaves the one the publishing checks.
        const int fd = fcntl(temporary.fd, F_DUPFD_CLOEXEC, 0);
        std::FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (!file) {
            const char* why = replace_errno_words(errno);
            if (fd >= 0)
                ::close(fd);
            return why;
        }
        const bool written = write && write(file);
        const bool stream_failed = std::ferror(file) != 0;
        const char* why = stream_failed ? replace_errno_words(errno) : nullptr;
        // Buffered bytes meet a full disk only here.
        if (std::fclose(file) != 0 && !why)
            why = replace_errno_words(errno);
        return why ? why : written ? nullptr : "writing it failed";
    });
}

bool replace_file_content(const char* what, const char* path, const void* data, size_t size)
{
    return replace_with(what, path, [data, size](const Temporary& temporary) -> const char* {
        if (!data && size > 0)
            return "no content given";
        if (!replace_write_all(temporary.fd, static_cast<const char*>(data), size))
            return replace_errno_words(errno);
        return nullptr;
    });
}

}  // namespace utils

}  // namespace vyk
