/*
 * Keeps a script's texts and decides when its source is due for a reload. The source, its length
 * and its place in a file change together under source_lock; the name, file name and error message
 * are swapped without a lock. New source comes in through set_source_code() or update(), which
 * both use replace_source(), or through update_from_file(), which holds watch_lock for the whole
 * reload and takes source_lock inside it for the swap.
 */
#include "host/scene/script.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/base/utils.h"

namespace qoz {

namespace {

// A copy of a non-empty text in place of the old one; null and empty texts change nothing.
void replace_text(char*& field, const char* text)
{
    if (!text || !*text)
        return;
    size_t length = strlen(text);
    // The copy is finished before the old text is freed, so `text` may point into the field it
    // replaces.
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
    // The zeroed extra bytes terminate the text. The buffer is filled before the lock is taken, so
    // a thread copying the source waits only for the swap, and `text` may be the old source
    // itself.
    char* buffer = new char[length + 2]();
    memcpy(buffer, text, length);
    std::lock_guard<std::mutex> guard(source_lock);
    delete[] source_code;
    source_code = buffer;
    source_code_len = length;
    // The old place would name wrong lines for the new text, so a caller that knows the new place
    // sets it after this.
    source_file.clear();
    source_first_line = 0;
}

bool Script::copy_source_code(std::string* out) const
{
    std::lock_guard<std::mutex> guard(source_lock);
    if (!source_code)
        return false;
    // A null `out` only asks whether there is a source. Assigning by length keeps zero bytes
    // inside the text.
    if (out)
        out->assign(source_code, source_code_len);
    return true;
}

// ---- Where the source comes from ----

void Script::set_source_place(const char* file, int first_line)
{
    std::lock_guard<std::mutex> guard(source_lock);
    // File and line are valid only as a pair: a null file or a line below 1 leaves no place at
    // all.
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
    // With a delay of 0.2 and a last decision at 1.0, t = 1.1 gives false; t = 1.25 gives true and
    // the next interval counts from 1.25.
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
    // The place travels through locals, so the locks of the two records are not held at the same
    // time here.
    std::string file;
    int first_line = 0;
    if (other->get_source_place(&file, &first_line))
        set_source_place(file.c_str(), first_line);
    compiled = false;
    errors_state = false;
    live_edit = LIVE_EDIT_FROM_OUTSIDE;
    return true;
}

bool Script::update_from_file(const char* path)
{
    const char* file = path ? path : filename;
    if (!file)
        return false;
    std::vector<unsigned char> bytes;
    // Render threads that run the script read its file in turns.
    std::lock_guard<std::mutex> watching(watch_lock);
    switch (watch.look(file, "Script file", &bytes)) {
    case WatchedFile::UNCHANGED:
        return true;
    case WatchedFile::NOT_READ:
        return false;
    case WatchedFile::READ:
        break;
    }
    const size_t length = bytes.size();
    std::lock_guard<std::mutex> guard(source_lock);
    // The file as it was taken last: the source stays, so that an edit sent from outside since
    // is not undone by a file nobody changed.
    if (file_bytes.size() == length && memcmp(file_bytes.data(), bytes.data(), length) == 0)
        return true;
    // These are the raw bytes, kept before cleanup_crlf() changes the text. Comparing the file
    // with source_code instead would make a file with CR LF line ends look changed each time it is
    // read.
    file_bytes.assign(reinterpret_cast<const char*>(bytes.data()), length);
    char* text = new char[length + 1];
    memcpy(text, bytes.data(), length);
    text[length] = '\0';
    cleanup_crlf(text);
    delete[] source_code;
    source_code = text;
    source_code_len = length;
    // The file's text as it is, from its first line.
    source_file = file;
    source_first_line = 1;
    live_edit = LIVE_EDIT_FROM_FILE;
    return true;
}

void Script::note_file_bytes(const std::string& bytes)
{
    std::lock_guard<std::mutex> guard(source_lock);
    file_bytes = bytes;
}

void Script::cleanup_crlf(char* text) { vyk::utils::cleanup_crlf(text); }

}  // namespace qoz
