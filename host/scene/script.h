// One script of a scene: its identity (name, window, file), its source text, when it runs and
// in which language, what its script host made of it, and its live-coding settings.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "host/base/watched_file.h"
#include "host/plugin_api/hosted_script.h"
#include "host/plugin_api/script_language.h"
#include "host/scene/script_run_mode.h"

namespace qoz {

class Script final : public HostedScript {
public:
    // A Lua ZOMBIE script without name, file or source.
    Script();
    virtual ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    virtual bool init();
    // Frees the name, file, source and error message.
    virtual bool cleanup();

    // ---- Texts: a null or empty text is ignored, so a text once set is replaced, never
    // cleared; the getters answer null until set ----
    void set_name(const char* text);
    const char* get_name() const override { return name; }
    void set_filename(const char* text);
    const char* get_filename() const override { return filename; }
    void set_error_msg(const char* text) override;
    const char* get_error_msg() const { return error_msg; }
    void set_source_code(const char* text);
    const char* get_source_code() const override { return source_code; }
    size_t get_source_code_len() const override { return source_code_len; }
    // The source whole, for threads other than the one that runs the script: the text may be
    // replaced meanwhile (a live edit, a reload from its file). False without a source.
    bool copy_source_code(std::string* out) const override;
    // Null is ignored; at most 255 characters are kept.
    void set_window3d_name(const char* text);
    const char* get_window3d_name() const { return window3d_name; }

    // ---- Plain settings ----
    void set_run_mode(SCRIPT_RUN_MODE mode) { run_mode = mode; }
    SCRIPT_RUN_MODE get_run_mode() const { return run_mode; }
    void set_language(SCRIPT_LANGUAGE value) { language = value; }
    SCRIPT_LANGUAGE get_language() const { return language; }
    void set_absolute_path(bool state) { absolute_path = state; }
    bool get_absolute_path() const { return absolute_path; }
    void set_lua_create_new_state(bool state) { lua_create_new_state = state; }
    bool get_lua_create_new_state() const override { return lua_create_new_state; }

    // ---- What the script hosts keep (theirs to create and free) ----
    void set_script_state(void* state) override
    {
        script_state.store(state, std::memory_order_release);
    }
    void* get_script_state() const override { return script_state.load(std::memory_order_acquire); }
    void set_bytecode(void* code) override { bytecode = code; }
    void* get_bytecode() const override { return bytecode; }
    void set_compiled(bool state) override { compiled = state; }
    bool is_compiled() const override { return compiled; }
    void set_error_count(uint32_t count) override { error_count = count; }
    uint32_t get_error_count() const override { return error_count; }
    void set_errors_state(bool state) override { errors_state = state; }
    bool get_errors_state() const { return errors_state; }
    void set_error_line(int32_t line) override { error_line = line; }
    int32_t get_error_line() const { return error_line; }

    // ---- Live coding ----
    void set_update_from_file_every_frame(bool state) { update_from_file_every_frame = state; }
    bool get_update_from_file_every_frame() const override
    {
        return update_from_file_every_frame;
    }
    void set_frame_update_delay(float seconds) { frame_update_delay = seconds; }
    float get_frame_update_delay() const { return frame_update_delay; }
    // After t: reload when more than the delay has passed since the last reload decision.
    void update_time(float t);
    float get_current_time() const { return current_time; }
    float get_last_update_time() const { return last_update_time; }
    bool get_frame_update_state() const override { return frame_update_state; }

    // ---- Where the source comes from ----
    // The file that holds the source and the line of that file on which the source's text
    // begins (after the opening line break the host puts before a text it reads), so that a
    // script host can name that place in its errors. A new source clears it, unless it comes
    // from the record's file or from another record, whose place it takes.
    void set_source_place(const char* file, int first_line);
    // False, with nothing written, when the source has no known place.
    bool get_source_place(std::string* file, int* first_line) const override;

    // ---- Replacing the source ----
    // Takes over the other record's source, so that the host compiles it before the next run:
    // clears the compiled flag and the error state, and notes a live edit from outside. False,
    // with nothing changed, when the other record has no source.
    bool update(const Script* other);
    // Reloads the source from `path`, or from the record's file when null, once the file's
    // bytes differ from those the source was last taken from (noted by note_file_bytes or the
    // last reload); the new text is a live edit from the file. The file is looked at as a
    // WatchedFile: one unchanged since the last reload is not read again. Bytes unchanged
    // leave the source as it is, which may be an edit from outside since, and answer true.
    // False, with the old source kept, when there is no file name, the file cannot be read or
    // is empty, reads shorter than its size (it is being rewritten) or is larger than one live
    // edit. Compiled flag and error state stay. A refusal is logged once, until the file is
    // read again: a watched script is reloaded at every interval.
    bool update_from_file(const char* path) override;
    // The bytes of the script's file that its source was taken from, as the scene loaded it.
    void note_file_bytes(const std::string& bytes);

    // ---- Live edits ----
    // Where the source last came from while the scene runs, noted until the core takes it
    // after a run: the core reports how the edit's first run went.
    enum LiveEdit { LIVE_EDIT_NONE, LIVE_EDIT_FROM_FILE, LIVE_EDIT_FROM_OUTSIDE };
    // The live edit not yet taken, which is then cleared; LIVE_EDIT_NONE when there is none.
    LiveEdit take_live_edit() { return static_cast<LiveEdit>(live_edit.exchange(LIVE_EDIT_NONE)); }
    // ---- Runs under way ----
    // Marks a run of the script for as long as it lives: the script's node is not killed
    // while a run reads it (a script that kills its own node by id).
    class Running {
    public:
        explicit Running(Script* script) : script_(script) { script_->runs.fetch_add(1); }
        ~Running() { script_->runs.fetch_sub(1); }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        Script* script_;
    };
    bool is_running() const { return runs.load() > 0; }

    // Carriage returns become spaces, except that a backslash right before one moves onto it:
    // CR LF ends a line with LF, and a line ending "\" CR LF still ends with "\" LF.
    void cleanup_crlf(char* text);

private:
    std::atomic<int> runs{0};
    SCRIPT_RUN_MODE run_mode = SCRIPT_RUN_MODE_ZOMBIE;
    SCRIPT_LANGUAGE language = SCRIPT_LANGUAGE_LUA;
    char* name = nullptr;
    char* filename = nullptr;
    bool absolute_path = false;
    char window3d_name[256] = {};
    // Terminated; may hold zero bytes before source_code_len when read from a file.
    char* source_code = nullptr;
    size_t source_code_len = 0;
    // Empty while the source has no known place; changes with the source, under its lock.
    std::string source_file;
    int source_first_line = 0;
    // Held while the source is replaced or freed here, and while another thread copies it.
    mutable std::mutex source_lock;
    // Render threads sharing one script read it before taking their turn on the state it names.
    std::atomic<void*> script_state{nullptr};
    bool lua_create_new_state = false;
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
    // The bytes of the file the source was last taken from, under the source's lock.
    std::string file_bytes;
    // A LiveEdit; render threads sharing the script reload and run it in turns.
    std::atomic<int> live_edit{LIVE_EDIT_NONE};
    // The file as the last reload looked at it, under its own lock: the reload reads the file
    // outside the source's lock, which another thread may want for a copy meanwhile.
    WatchedFile watch;
    std::mutex watch_lock;

    // `length` bytes into a new buffer of length + 2 zero bytes, in place of the old source,
    // whose place it clears.
    void replace_source(const char* text, size_t length);
};

}  // namespace qoz
