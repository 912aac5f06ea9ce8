// A scene's script as the script host that compiles and runs it sees it: its name and source,
// what the host keeps in it between runs (its state, compiled code and error record) and its
// live-coding settings. The core hands every script host its scripts through this face alone,
// so a host built as a plug-in depends on no layout of the host library's script record.
//
// Texts answered stay owned by the script; null until set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qoz {

class HostedScript {
public:
    // ---- Identity and source ----
    virtual const char* get_name() const = 0;
    virtual const char* get_filename() const = 0;
    // The text may be replaced by another thread meanwhile (a live edit, a reload): only the
    // thread that runs the script reads it in place; others copy it.
    virtual const char* get_source_code() const = 0;
    virtual size_t get_source_code_len() const = 0;
    // The source whole; false without one.
    virtual bool copy_source_code(std::string* out) const = 0;
    // The file that holds the source and that file's line on which the source begins, for
    // the places named in errors; false, with nothing written, when the source has none.
    virtual bool get_source_place(std::string* file, int* first_line) const = 0;
    // 2 when the text starts with the opening line break (CR LF) that the host puts before a
    // text it read from a file, else 0: that break is not a line of the file.
    static size_t opening_line_break(const char* text, size_t length)
    {
        return text && length >= 2 && text[0] == '\r' && text[1] == '\n' ? 2 : 0;
    }

    // ---- What the script host keeps (its own to create and free) ----
    virtual void set_script_state(void* state) = 0;
    virtual void* get_script_state() const = 0;
    // Whether the Lua host gives the script a state of its own.
    virtual bool get_lua_create_new_state() const = 0;
    virtual void set_bytecode(void* code) = 0;
    virtual void* get_bytecode() const = 0;
    virtual void set_compiled(bool state) = 0;
    virtual bool is_compiled() const = 0;
    virtual void set_error_count(uint32_t count) = 0;
    virtual uint32_t get_error_count() const = 0;
    virtual void set_errors_state(bool state) = 0;
    virtual void set_error_line(int32_t line) = 0;
    // A null or empty text is ignored.
    virtual void set_error_msg(const char* text) = 0;

    // ---- Live coding ----
    virtual bool get_update_from_file_every_frame() const = 0;
    // Whether the reload delay has passed at the last frame: the source is due to be read
    // again from its file.
    virtual bool get_frame_update_state() const = 0;
    // Reloads the source from `path`, or from the script's file when null, once the file's
    // bytes changed since the source was last taken from it; unchanged bytes keep the source,
    // which may be an edit sent from outside since, and answer true. False, with the old
    // source kept, when it cannot be read or is empty.
    virtual bool update_from_file(const char* path) = 0;

protected:
    // Scripts are the core's to destroy, never a script host's.
    ~HostedScript() = default;
};

}  // namespace qoz
