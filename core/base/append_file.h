// Files written as things happen rather than whole: the logs, the score file, a mesh exported
// at the end of a file. They cannot be made beside their name and renamed over it, as whole
// files are (core/base/replace_file.h), but they hold the same rule: only a regular file is
// written. A name held by a folder, a named pipe, a socket or a device is refused, and never
// waited on: opening a named pipe to write waits for a reader, which on a render thread would
// stop the frames, and writing into a device may do anything. A link to a regular file is
// written through, as a reader of the same name follows it; a link that leads nowhere is
// refused, so that no file is made at a place the name does not show.
#pragma once

#include <cstdio>

namespace vyk {

namespace utils {

// The regular file at `path`, made when nothing is there, open to write at its end; emptied
// first where `start_empty`. Null when refused; `refusal`, when not null, then receives why, in
// the readers' words ("a named pipe, not a file"), a text that lives as long as the process.
std::FILE* open_regular_file_to_append(const char* path, bool start_empty = false,
                                       const char** refusal = nullptr);

}  // namespace utils

}  // namespace vyk
