#include "host/scene/script.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace qoz {

namespace {

// Replaces an owned text with a copy of a non-empty one; null and empty texts change nothing.
void replace_text(char*& field, const char* text)
{
    if (!text || !*text)
        return;
    size_t length = strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (!copy)
        return;
    memcpy(copy, text, length + 1);
    delete[] field;
    field = copy;
}

void free_text(char*& field)
{
    delete[] field;
    field = nullptr;
}

}  // namespace

Script::Script() { init(); }

Script::~Script() { cleanup(); }

bool Script::init() { return true; }

bool Script::cleanup()
{
    free_text(source_code);
    source_code_len = 0;
    free_text(filename);
    free_text(name);
    free_text(error_msg);
    return true;
}

void Script::set_name(const char* text) { replace_text(name, text); }
void Script::set_filename(const char* text) { replace_text(filename, text); }
void Script::set_error_msg(const char* text) { replace_text(error_msg, text); }

void Script::set_window3d_name(const char* text)
{
    if (!text)
        return;
    memset(window3d_name, 0, sizeof window3d_name);
    strncpy(window3d_name, text, sizeof window3d_name - 1);
}

// Two terminating zero bytes: the hosts hand the text to compilers that may read one past it.
void Script::replace_source(const char* text, size_t length)
{
    char* copy = new (std::nothrow) char[length + 2]();
    if (!copy)
        return;
    memcpy(copy, text, length);
    delete[] source_code;
    source_code = copy;
    source_code_len = length;
}

void Script::set_source_code(const char* text)
{
    if (text && *text)
        replace_source(text, strlen(text));
}

bool Script::update(const Script* other)
{
    if (!other || !other->source_code || other->source_code_len == 0)
        return false;
    replace_source(other->source_code, other->source_code_len);
    compiled = false;
    errors_state = false;
    return true;
}

bool Script::update_from_file(const char* path)
{
    if (!path)
        path = filename;
    if (!path)
        return false;
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    bool loaded = false;
    if (size > 0 && fseek(file, 0, SEEK_SET) == 0) {
        char* buffer = new (std::nothrow) char[static_cast<size_t>(size) + 1];
        if (buffer) {
            // A file that shrank meanwhile gives fewer bytes: the length follows what was read.
            size_t read = fread(buffer, 1, static_cast<size_t>(size), file);
            buffer[read] = 0;
            loaded = read > 0;
            if (loaded) {
                cleanup_crlf(buffer);
                delete[] source_code;
                source_code = buffer;
                source_code_len = read;
            } else {
                delete[] buffer;
            }
        }
    }
    fclose(file);
    return loaded;
}

void Script::cleanup_crlf(char* text)
{
    if (!text || !*text)
        return;
    if (text[0] == '\r')
        text[0] = ' ';
    for (size_t i = 1; text[i]; ++i) {
        if (text[i] != '\r')
            continue;
        if (text[i - 1] == '\\') {
            text[i - 1] = ' ';
            text[i] = '\\';
        } else {
            text[i] = ' ';
        }
    }
}

}  // namespace qoz
