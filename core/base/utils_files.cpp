// Text and paths of vyk::utils: line-break clean-up, the path split and the file dialogs,
// which this platform does not offer.
#include <cstddef>
#include <cstring>

#include "core/base/utils.h"

namespace vyk {

namespace utils {

namespace {

void cleanup_break(char* text, char brk)
{
    if (text == nullptr || text[0] == '\0')
        return;
    if (text[0] == brk)
        text[0] = ' ';
    // A backslash just before the break is a line continuation: it moves onto the break.
    for (size_t i = 1; text[i] != '\0'; ++i) {
        if (text[i] != brk)
            continue;
        if (text[i - 1] == '\\') {
            text[i - 1] = ' ';
            text[i] = '\\';
        } else {
            text[i] = ' ';
        }
    }
}

}  // namespace

void cleanup_crlf(char* text) { cleanup_break(text, '\r'); }

void cleanup_lf(char* text) { cleanup_break(text, '\n'); }

// No native file dialogs on this platform: each answers "nothing chosen".
bool nfd_open_dialog(const char*, const char*, char*) { return false; }

bool nfd_save_dialog(const char*, const char*, char*) { return false; }

bool nfd_pick_folder(const char*, char*) { return false; }

}  // namespace utils

bool ExtractFilenameFromPath(const char* path, char* directory, unsigned long directory_size,
                             char* filename, unsigned long filename_size)
{
    if (path == nullptr)
        return true;
    const char* separator = nullptr;
    for (const char* c = path; *c != '\0'; ++c) {
        if (*c == '/' || *c == '\\')
            separator = c;
    }
    if (separator == nullptr)
        return false;
    // A name longer than its buffer is cut, and always terminated.
    if (filename != nullptr && filename_size > 0) {
        strncpy(filename, separator + 1, filename_size - 1);
        filename[filename_size - 1] = '\0';
    }
    size_t directory_length = static_cast<size_t>(separator - path) + 1;
    if (directory != nullptr && directory_length < directory_size) {
        memcpy(directory, path, directory_length);
        directory[directory_length] = '\0';
    }
    return true;
}

}  // namespace vyk
