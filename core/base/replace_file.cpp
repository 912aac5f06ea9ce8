// Whole files written beside their final name and renamed over it; see replace_file.h.
#include "core/base/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vyk {

namespace utils {

namespace {

bool write_all(int fd, const char* data, size_t length)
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

// The rename must not publish a name whose bytes are not on the disk yet: after a crash of the
// system the name would hold an empty or partial file.
bool flush_to_disk(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    return ::close(fd) == 0 && flushed;
}

}  // namespace

std::string replacement_filename(const char* path)
{
    return std::string(path ? path : "") + ".tmp";
}

bool replace_file(const char* path, const std::function<bool(const char* temporary)>& write)
{
    if (!path || !*path || !write)
        return false;
    const std::string temporary = replacement_filename(path);
    if (write(temporary.c_str()) && flush_to_disk(temporary) &&
        std::rename(temporary.c_str(), path) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}

bool replace_file_content(const char* path, const void* data, size_t size)
{
    if (!data && size > 0)
        return false;
    return replace_file(path, [data, size](const char* temporary) {
        const int fd = ::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0)
            return false;
        const bool written = write_all(fd, static_cast<const char*>(data), size);
        return ::close(fd) == 0 && written;
    });
}

}  // namespace utils

}  // namespace vyk
