/*
 * Forwards a script node's settings and live-coding state to the one Script record it creates and
 * owns, so the node holds no second copy of them.
 */
#include "host/scene/scene_node_script.h"

#include "host/scene/script.h"

namespace qoz {

// The record is made in the initialiser list, so it already exists when init runs, and it lives
// until the destructor has finished cleanup.
SceneNodeScript::SceneNodeScript() : script(new Script)
{
    set_type(TYPE);
    init();
}

SceneNodeScript::~SceneNodeScript()
{
    cleanup();
    delete script;
}

void SceneNodeScript::set_filename(const char* text) { script->set_filename(text); }

void SceneNodeScript::set_source_code(const char* text) { script->set_source_code(text); }

void SceneNodeScript::set_run_mode(SCRIPT_RUN_MODE mode) { script->set_run_mode(mode); }

SCRIPT_RUN_MODE SceneNodeScript::get_run_mode() const { return script->get_run_mode(); }

void SceneNodeScript::set_language(SCRIPT_LANGUAGE language) { script->set_language(language); }

SCRIPT_LANGUAGE SceneNodeScript::get_language() const { return script->get_language(); }

void SceneNodeScript::set_update_from_file_every_frame(bool state)
{
    script->set_update_from_file_every_frame(state);
}

void SceneNodeScript::set_frame_update_delay(float seconds)
{
    script->set_frame_update_delay(seconds);
}

bool SceneNodeScript::get_errors_state() const { return script->get_errors_state(); }

void SceneNodeScript::update_time(float t) { script->update_time(t); }

bool SceneNodeScript::get_frame_update_state() const { return script->get_frame_update_state(); }

bool SceneNodeScript::update(SceneNodeScript* other)
{
    if (!other)
        return false;
    // Only the record is handed over: this node's own file error and empty-file flag stay as they
    // were.
    return script->update(other->get_script());
}

}  // namespace qoz
