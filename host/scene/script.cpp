#include "host/scene/script.h"

#include <cstdio>
#include <cstring>

#include "core/base/utils.h"
#include "host/base/utils.h"

namespace qoz {

namespace {

// A copy of a non-empty text in place of the old one; null and empty texts change nothing.
void replace_text(char*& field, const char* text)
{
    if (!text || !*text)
        return;
    size_t length = strlen(text);
    char* copy = new char[length + 1];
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

Script::Script() = default;

Script::~Script() { cleanup(); }

bool Script::init() { return true; }

bool Script::cleanup()
{
    {
        std::lock_guard<std::mutex> guard(source_lock);
        free_text(source_code);
        source_code_len = 0;
    }
    free_text(filename);
    free_text(name);
    free_text(error_msg);
    return true;
}

// ---- Texts ----

void Script::set_name(const char* text) { replace_text(name, text); }

void Script::set_filename(const char* text) { replace_text(filename, text); }

void Script::set_error_msg(const char* text) { replace_text(error_msg, text); }

void Script::set_source_code(const char* text)
{
    if (text && *text)
        replace_source(text, strlen(text));
}

void Script::set_window3d_name(const char* text)
{
    if (text)
        snprintf(window3d_name, sizeof window3d_name, "%s", text);
}

void Script::replace_source(const char* text, size_t length)
{
    char* buffer = new char[length + 2]();
    memcpy(buffer, text, length);
    std::lock_guard<std::mutex> guard(source_lock);
    delete[] source_code;
    source_code = buffer;
    source_code_len = length;
    source_file.clear();
    source_first_line = 0;
}

bool Script::copy_source_code(std::string* out) const
{
    std::lock_guard<std::mutex> guard(source_lock);
    if (!source_code)
        return false;
    if (out)
        out->assign(source_code, source_code_len);
    return true;
}

// ---- Where the source comes from ----

void Script::set_source_place(const char* file, int first_line)
{
    std::lock_guard<std::mutex> guard(source_lock);
    source_file = file && first_line > 0 ? file : "";
    source_first_line = source_file.empty() ? 0 : first_line;
}

bool Script::get_source_place(std::string* file, int* first_line) const
{
    std::lock_guard<std::mutex> guard(source_lock);
    if (source_file.empty())
        return false;
    if (file)
        *file = source_file;
    if (first_line)
        *first_line = source_first_line;
    return true;
}

// ---- Live coding ----

void Script::update_time(float t)
{
    current_time = t;
    frame_update_state = false;
    if (t - last_update_time > frame_update_delay) {
        last_update_time = t;
        frame_update_state = true;
    }
}

// ---- Replacing the source ----

bool Script::update(const Script* other)
{
    if (!other || !other->source_code || other->source_code_len == 0)
        return false;
    replace_source(other->source_code, other->source_code_len);
    std::string file;
    int first_line = 0;
    if (other->get_source_place(&file, &first_line))
        set_source_place(file.c_str(), first_line);
    compiled = false;
    errors_state = false;
    return true;
}

bool Script::update_from_file(const char* path)
{
    const char* file = path ? path : filename;
    if (!file)
        return false;
    size_t length = 0;
    const char* refusal = nullptr;
    unsigned char* content = Utils::read_file_content(file, &length, &refusal);
    if (!content) {
        // A file that is not there or not whole is one an editor is about to write again.
        if (!vyk::utils::is_regular_file(file) && !vyk::utils::is_missing_file(file) &&
            !unread_logged.exchange(true))
            vyk::utils::log_unread_file("Script file", file, refusal);
        return false;
    }
    unread_logged = false;
    // An empty file keeps the old source: it may be one an editor is about to rewrite.
    if (length == 0) {
        delete[] content;
        return false;
    }
    cleanup_crlf(reinterpret_cast<char*>(content));
    std::lock_guard<std::mutex> guard(source_lock);
    delete[] source_code;
    source_code = reinterpret_cast<char*>(content);
    source_code_len = length;
    // The file's text as it is, from its first line.
    source_file = file;
    source_first_line = 1;
    return true;
}

void Script::cleanup_crlf(char* text) { vyk::utils::cleanup_crlf(text); }

}  // namespace qoz
