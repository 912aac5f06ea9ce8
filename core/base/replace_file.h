// Every file the program writes whole (settings, screenshots, saved textures, exported scenes,
// converted files, the GUI's settings) is written through these, so that its name never shows
// it half written: the new file is made beside the old one and renamed over it. A program
// killed while writing, or another tool reading at that moment, finds the old file or the new
// one, never a part of it.
//
// Only a regular file is replaced, as only a regular file is read (open_regular_file in
// core/base/regular_file.h): a name held by a folder, a named pipe, a socket or a device is refused,
// so that a screenshot asked for as "/dev/zero" never puts a picture in the device's place. A
// link to a regular file is written through: the file it leads to is replaced and the link
// stays, so that the name reads back what was written, as a reader of the same name follows the
// link. A link that leads nowhere, or to anything but a regular file, is refused: writing
// through it would make a file at a place the name does not show.
//
// The new file is made under a name no file had, with O_EXCL: a link or a pipe put in its place
// beforehand is neither written through nor waited on, and a temporary file left by a killed run
// blocks nothing. A failed write leaves the old file as it was and removes the new one.
//
// `what` names the file in the one error line a failed write logs, "<what> <path> could not be
// written: <reason>." ("Screenshot", "Settings file"); a write that succeeds logs nothing.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

namespace vyk {

namespace utils {

// `write` fills the new file by its name, for a library that opens a file itself (an image
// encoder); true once it wrote it. It writes into the file made here: one put in its place
// (removed and made again, or a link) is refused, since only that file is known to be the
// writer's own. The file is then flushed to the disk and renamed over `path`.
bool replace_file(const char* what, const char* path,
                  const std::function<bool(const char* temporary)>& write);

// The same for a writer that writes into an open file; its stream is closed here.
bool replace_file_stream(const char* what, const char* path,
                         const std::function<bool(std::FILE* file)>& write);

// The same with `size` bytes as the whole new content.
bool replace_file_content(const char* what, const char* path, const void* data, size_t size);

}  // namespace utils

}  // namespace vyk
