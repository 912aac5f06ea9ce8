// One script of a scene: its identity, its source, when and in which language it runs, what its
// script host made of it and its live-coding settings. The script hosts read and write the
// plain fields directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/scene/script_language.h"
#include "host/scene/script_run_mode.h"

namespace qoz {

class Script {
public:
    static constexpr size_t WINDOW3D_NAME_SIZE = 256;

    Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    virtual bool init();
    // Frees the name, file name, source and error message; each may be set again afterwards.
    virtual bool cleanup();
    virtual ~Script();

    // A null or empty text leaves the field as it was: once set, these are replaced, never
    // cleared, by their setters.
    void set_name(const char* name);
    const char* get_name() const { return name; }
    void set_filename(const char* filename);
    const char* get_filename() const { return filename; }
    void set_error_msg(const char* message);
    const char* get_error_msg() const { return error_msg; }
    // Keeps at most 255 characters; null is ignored.
    void set_window3d_name(const char* name);
    const char* get_window3d_name() const { return window3d_name; }
    void set_source_code(const char* text);
    const char* get_source_code() const { return source_code; }
    size_t get_source_code_len() const { return source_code_len; }

    void set_run_mode(SCRIPT_RUN_MODE mode) { run_mode = mode; }
    SCRIPT_RUN_MODE get_run_mode() const { return run_mode; }
    void set_language(SCRIPT_LANGUAGE value) { language = value; }
    SCRIPT_LANGUAGE get_language() const { return language; }
    void set_errors_state(bool state) { errors_state = state; }
    bool get_errors_state() const { return errors_state; }

    // Takes a copy of the other record's source and clears `compiled` and `errors_state`, so
    // the host compiles the new text before the next run. False, changing nothing, when the
    // other record is null or has no source.
    bool update(const Script* other);
    // Reloads the source from `path`, or from `filename` when `path` is null, and turns its
    // carriage returns into blanks. False when the file cannot be opened or is empty: the old
    // source stays.
    bool update_from_file(const char* path);
    // A CR LF line end becomes blank LF; a backslash right before the CR stays right before
    // the LF, so a continued line still ends with it.
    static void cleanup_crlf(char* text);

    SCRIPT_RUN_MODE run_mode = SCRIPT_RUN_MODE_ZOMBIE;
    SCRIPT_LANGUAGE language = SCRIPT_LANGUAGE_LUA;
    char* name = nullptr;
    char* filename = nullptr;
    bool absolute_path = false;
    char window3d_name[WINDOW3D_NAME_SIZE] = {};
    char* source_code = nullptr;
    size_t source_code_len = 0;
    // Owned by the script host that compiled the script.
    void* script_state = nullptr;
    bool lua_create_new_state = false;
    // Owned by the Python host.
    void* bytecode = nullptr;
    bool compiled = false;
    uint32_t error_count = 0;
    bool errors_state = false;
    int32_t error_line = -1;
    char* error_msg = nullptr;
    bool update_from_file_every_frame = false;
    float frame_update_delay = 0.2f;
    float current_time = 0.0f;
    float last_update_time = 0.0f;
    bool frame_update_state = false;

private:
    void replace_source(const char* text, size_t length);
};

}  // namespace qoz
