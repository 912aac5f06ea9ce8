// Writing a whole file so that its name never shows it half written: the new file is written
// beside the old one and renamed over it. Settings files and screenshots are written this way,
// since a program killed while writing (or another tool reading at that moment) must find the
// old file or the new one, never a part of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vyk {

namespace utils {

// The name the new file is written under: the final name with ".tmp" after it, in the same
// folder, so that the rename stays within one file system.
std::string replacement_filename(const char* path);

// `write` fills the file whose name it is given (replacement_filename(path)); once it answers
// true, the file is flushed to the disk and renamed over `path`. False, with `path` as it was
// and the temporary file removed, for a null or empty path, when `write` answers false, or when
// the file cannot be flushed or renamed. A kill in between leaves at most the temporary file.
bool replace_file(const char* path, const std::function<bool(const char* temporary)>& write);

// The same with `size` bytes as the whole new content.
bool replace_file_content(const char* path, const void* data, size_t size);

}  // namespace utils

}  // namespace vyk
