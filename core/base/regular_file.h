// The engine's reader of files by name, for every file whose name comes from outside: it opens
// regular files alone, and reads a whole one into bytes, a text or a zero-terminated array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vyk {

namespace utils {

// Every file read by a name from outside (a scene, a script, a setting, a script call) is opened
// through these. Only a regular file is read, a link to one included. A folder, a named pipe, a
// socket or a device is refused and never waited on: opening a named pipe for reading waits for
// a writer, which on a render thread would stop the frames. The name is looked at before it is
// opened, so that nothing else is ever opened (opening a device may do more than reading would),
// and the descriptor once more after an open that cannot wait, so that a name swapped for a pipe
// in between is refused too.
// `refusal`, when not null, receives why a name was not read: a text that lives as long as the
// process, for the caller's log line ("a folder, not a file"), or null when it was read.

// The regular file open for reading, or null.
std::FILE* open_regular_file(const char* path, const char** refusal = nullptr);
// The whole regular file, read to its end whatever size it reports. False when refused, when
// it cannot be read to its end or is too large to hold, when it holds more than `byte_limit`
// bytes (no more than one byte past the limit is read), and where `size_required` when it
// ends before the size it had when opened: it is being written, and a watcher waits for it.
bool read_regular_file(const char* path, std::vector<unsigned char>* bytes,
                       const char** refusal = nullptr, bool size_required = false,
                       size_t byte_limit = SIZE_MAX);
// The same whole read as a text of the file's bytes, which is left as it was when the read
// fails.
bool read_regular_file(const char* path, std::string* text, const char** refusal = nullptr,
                       bool size_required = false, size_t byte_limit = SIZE_MAX);
// The same whole read in a new[] array with a terminating zero byte after the file's bytes, for
// readers that take a C text, or null; `length`, when not null, receives the number of bytes
// read, the zero left out.
char* read_file_content(const char* path, const char** refusal = nullptr);
unsigned char* read_file_content_bytes(const char* path, size_t* length,
                                       const char** refusal = nullptr,
                                       bool size_required = false);
// Whether the name is a regular file now, for a library that opens the name itself and takes
// no file or bytes of ours. The name is only looked at.
bool is_regular_file(const char* path, const char** refusal = nullptr);
// What the system notes of a regular file: which file it is, its size and when its content and
// its entry last changed, so that a watcher tells a changed file from an unchanged one without
// reading it; and when the name was looked at, on the clock the system stamps files with.
struct FileStamp {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modified_ns = 0;
    int64_t changed_ns = 0;
    int64_t looked_at_ns = 0;

    // The same file in the same state, whenever each was looked at.
    bool same_file_state(const FileStamp& other) const;
};
// The stamp of the regular file at the name, which is only looked at. False, with the reason
// as is_regular_file gives it, when the name is no regular file.
bool stamp_regular_file(const char* path, FileStamp* stamp, const char** refusal = nullptr);
// Whether nothing at all is at the name: the usual case of an optional or a watched file, which
// its reader may leave unsaid, where a name taken by anything else is an error.
bool is_missing_file(const char* path);

}  // namespace utils

}  // namespace vyk
