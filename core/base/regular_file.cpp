// The engine's reader of files by name: what a name is, looked at before it is opened and
// once more through the opened descriptor, and whole reads that go to the file's end.
#include "core/base/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>


namespace vyk {

namespace utils {

namespace {

void file_set_refusal(const char** refusal, const char* why)
{
    if (refusal)
        *refusal = why;
}

// Null for a regular file, else what the name is instead.
const char* file_kind_refusal(mode_t mode)
{
    if (S_ISREG(mode))
        return nullptr;
    if (S_ISDIR(mode))
        return "a folder, not a file";
    if (S_ISFIFO(mode))
        return "a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device, not a file";
    if (S_ISSOCK(mode))
        return "a socket, not a file";
    return "not a regular file";
}

// The system's own words, which the log lines of files that cannot be opened always used.
const char* file_errno_refusal(int error)
{
    const char* words = strerrordesc_np(error);
    return words ? words : "it cannot be opened";
}

// What stat() says about the name: null for a regular file, whose stat is then in `info`.
const char* file_name_refusal(const char* path, struct stat* info)
{
    if (!path)
        return "no name given";
    if (stat(path, info) != 0)
        return file_errno_refusal(errno);
    return file_kind_refusal(info->st_mode);
}

const char* file_name_refusal(const char* path)
{
    struct stat info;
    return file_name_refusal(path, &info);
}

// What the opened descriptor is: null for a regular file, which is then set to read as usual
// (the flag that kept the open from waiting means nothing to a regular file, but nothing
// should read it as a pipe's).
const char* file_descriptor_refusal(int descriptor)
{
    struct stat info;
    if (fstat(descriptor, &info) != 0)
        return "it cannot be opened";
    if (const char* why = file_kind_refusal(info.st_mode))
        return why;
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return "it cannot be opened";
    return nullptr;
}

// Reads to the end rather than stopping at the size taken on opening: /proc and /sys files
// report none, or a page whatever they hold. Where `size_required`, a file that ends before
// that size is being written: what it holds is not yet its content. Past `byte_limit` bytes
// the read stops and fails.
bool file_read_to_end(FILE* file, std::vector<unsigned char>* bytes, const char** refusal,
                      bool size_required, size_t byte_limit)
{
    struct stat info;
    const size_t expected =
        fstat(fileno(file), &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size)
                                                             : 0;
    try {
        bytes->clear();
        if (size_required && expected <= byte_limit)
            bytes->reserve(expected);
        unsigned char chunk[64 * 1024];
        size_t got;
        while ((got = fread(chunk, 1, sizeof chunk, file)) > 0) {
            bytes->insert(bytes->end(), chunk, chunk + got);
            if (bytes->size() > byte_limit) {
                bytes->clear();
                file_set_refusal(refusal, "larger than its reader takes");
                return false;
            }
        }
    } catch (const std::exception&) {
        bytes->clear();
        file_set_refusal(refusal, "too large to hold in memory");
        return false;
    }
    if (ferror(file) != 0) {
        file_set_refusal(refusal, "a read failed");
        return false;
    }
    if (size_required && bytes->size() < expected) {
        file_set_refusal(refusal, "it ends before its size: it is being written");
        return false;
    }
    return true;
}

// The whole file in a new[] array of Byte with a zero after its bytes.
template <typename Byte>
Byte* read_terminated(const char* path, size_t* length, const char** refusal, bool size_required)
{
    std::vector<unsigned char> bytes;
    if (!read_regular_file(path, &bytes, refusal, size_required))
        return nullptr;
    Byte* content = new (std::nothrow) Byte[bytes.size() + 1];
    if (content == nullptr) {
        file_set_refusal(refusal, "too large to hold in memory");
        return nullptr;
    }
    if (!bytes.empty())
        memcpy(content, bytes.data(), bytes.size());
    content[bytes.size()] = 0;
    if (length)
        *length = bytes.size();
    return content;
}

}  // namespace

FILE* open_regular_file(const char* path, const char** refusal)
{
    const char* why = file_name_refusal(path);
    int descriptor = -1;
    if (!why) {
        // The name may have become a pipe since it was looked at: this open never waits on one.
        descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        why = descriptor < 0 ? file_errno_refusal(errno) : file_descriptor_refusal(descriptor);
    }
    FILE* file = why ? nullptr : fdopen(descriptor, "rb");
    if (!file && descriptor >= 0) {
        ::close(descriptor);
        if (!why)
            why = "it cannot be opened";
    }
    file_set_refusal(refusal, why);
    return file;
}

bool read_regular_file(const char* path, std::vector<unsigned char>* bytes, const char** refusal,
                       bool size_required, size_t byte_limit)
{
    FILE* file = open_regular_file(path, refusal);
    if (!file)
        return false;
    const bool read = file_read_to_end(file, bytes, refusal, size_required, byte_limit);
    fclose(file);
    return read;
}

bool FileStamp::same_file_state(const FileStamp& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified_ns == other.modified_ns && changed_ns == other.changed_ns;
}

bool stamp_regular_file(const char* path, FileStamp* stamp, const char** refusal)
{
    struct stat info;
    const char* why = file_name_refusal(path, &info);
    file_set_refusal(refusal, why);
    if (why)
        return false;
    // The system stamps files from its real-time clock.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec& at) {
        return static_cast<int64_t>(at.tv_sec) * 1000000000 + at.tv_nsec;
    };
    stamp->device = static_cast<uint64_t>(info.st_dev);
    stamp->inode = static_cast<uint64_t>(info.st_ino);
    stamp->size = static_cast<uint64_t>(info.st_size);
    stamp->modified_ns = nanoseconds(info.st_mtim);
    stamp->changed_ns = nanoseconds(info.st_ctim);
    stamp->looked_at_ns = nanoseconds(now);
    return true;
}

bool is_regular_file(const char* path, const char** refusal)
{
    const char* why = file_name_refusal(path);
    file_set_refusal(refusal, why);
    return why == nullptr;
}

bool is_missing_file(const char* path)
{
    struct stat info;
    return path && stat(path, &info) != 0 && errno == ENOENT;
}

bool read_regular_file(const char* path, std::string* text, const char** refusal,
                       bool size_required, size_t byte_limit)
{
    std::vector<unsigned char> bytes;
    if (!read_regular_file(path, &bytes, refusal, size_required, byte_limit))
        return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

char* read_file_content(const char* path, const char** refusal)
{
    return read_terminated<char>(path, nullptr, refusal, false);
}

unsigned char* read_file_content_bytes(const char* path, size_t* length, const char** refusal,
                                       bool size_required)
{
    return read_terminated<unsigned char>(path, length, refusal, size_required);
}

}  // namespace utils

}  // namespace vyk
