// A scene node that owns one script record; it binds no engine object.
#pragma once

#include <atomic>
#include <string>

#include "host/plugin_api/script_language.h"
#include "host/scene/scene_node.h"
#include "host/scene/script_run_mode.h"

namespace qoz {

class Script;

class SceneNodeScript : public SceneNode {
public:
    static constexpr SCENE_NODE_TYPE TYPE = SCENE_NODE_TYPE_SCRIPT;

    SceneNodeScript();
    // Deletes the record.
    ~SceneNodeScript() override;

    Script* get_script() const { return script; }

    void set_filename(const char* text);
    void set_source_code(const char* text);
    void set_run_mode(SCRIPT_RUN_MODE mode);
    SCRIPT_RUN_MODE get_run_mode() const;
    void set_language(SCRIPT_LANGUAGE language);
    SCRIPT_LANGUAGE get_language() const;
    void set_update_from_file_every_frame(bool state);
    void set_frame_update_delay(float seconds);
    bool get_errors_state() const;

    // The live-coding clock, advanced with the window's elapsed time before each run of a
    // FRAME script: the state says whether to reload the file before this run.
    void update_time(float t);
    bool get_frame_update_state() const;

    // The record takes over the other node's source; false for null.
    bool update(SceneNodeScript* other);

    // Why the script's file could not be read, as logged when it first failed; empty while no
    // read failed and once one succeeds. The file is read again at each compilation: the error
    // is logged once, not at each try.
    void set_file_error(const std::string& reason) { file_error = reason; }
    const std::string& get_file_error() const { return file_error; }

    // True the first time only: the script's file, found empty, is read again at each
    // compilation, possibly by several windows' threads at once, and said once.
    bool first_empty_file_report() { return !empty_file_reported.exchange(true); }

private:
    Script* script;
    std::string file_error;
    std::atomic<bool> empty_file_reported{false};
};

}  // namespace qoz
