// Files, text and paths of vyk::utils: whole-file reading, line-break clean-up, the path
// split and the file dialogs, which this platform does not offer.
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "core/base/utils.h"

namespace vyk {

namespace utils {

namespace {

// Read to the end rather than trusting the reported size: files that grow, shrink or
// report no size (pipes, /proc) still come back whole.
bool read_all(FILE* file, std::vector<char>& content)
{
    char chunk[64 * 1024];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), file)) > 0)
        content.insert(content.end(), chunk, chunk + got);
    return ferror(file) == 0;
}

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

char* read_file_content(const char* path)
{
    if (path == nullptr)
        return nullptr;
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    std::vector<char> content;
    bool complete;
    try {
        complete = read_all(file, content);
    } catch (const std::bad_alloc&) {
        complete = false;
    }
    fclose(file);
    if (!complete)
        return nullptr;
    char* text = new (std::nothrow) char[content.size() + 1];
    if (text == nullptr)
        return nullptr;
    if (!content.empty())
        memcpy(text, content.data(), content.size());
    text[content.size()] = '\0';
    return text;
}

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
