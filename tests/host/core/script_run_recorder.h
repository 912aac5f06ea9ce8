// A script host for the frame pipeline's tests that runs no language: each run of a script
// is written, by the script's name, to a marker log that other test doubles write to as well,
// and answers what the test set for that name (true unless set), after the action the test
// gave that name. Clean-ups are logged as "cleanup <name>".
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "core/foundation/plugin_type.h"
#include "host/plugin_api/kmod_script.h"
#include "host/scene/script.h"
#include "tests/host/core/marker_log.h"

namespace hosttest {

class ScriptRunRecorder : public qoz::KmodScript {
public:
    ScriptRunRecorder(qoz::SCRIPT_LANGUAGE language, MarkerLog* log)
        : language_(language), log_(log)
    {
        set_type(vyk::PLUGIN_TYPE_SCRIPT_LANGUAGE);
        set_name("ScriptRunRecorder");
    }
    ~ScriptRunRecorder() override = default;

    // Runs of the script of that name answer false from now on.
    void fail(const std::string& name) { answers_[name] = false; }
    void set_action(const std::string& name, std::function<void()> action)
    {
        actions_[name] = std::move(action);
    }
    // Whether any run asked the host to take its own lock.
    bool saw_locked_run() const { return locked_run_; }

    bool initialize() override { return Plugin::initialize(); }
    bool terminate() override { return Plugin::terminate(); }
    bool start() override { return Plugin::start(); }
    bool stop() override { return Plugin::stop(); }
    bool init_libs() override { return true; }
    qoz::SCRIPT_LANGUAGE get_language() override { return language_; }
    bool set_lib_prefix(const char*) override { return true; }
    bool share_scripts_states(bool) override { return true; }
    bool execute_string(const char*, bool) override { return false; }
    bool execute_string_v2(void*, const char*, bool) override { return false; }
    bool execute_script(qoz::HostedScript* script, bool lock) override
    {
        locked_run_ = locked_run_ || lock;
        const std::string name = script->get_name() ? script->get_name() : "";
        log_->add(name);
        auto action = actions_.find(name);
        if (action != actions_.end())
            action->second();
        auto answer = answers_.find(name);
        return answer == answers_.end() || answer->second;
    }
    bool check_script_validity(const char*, bool) override { return true; }
    bool compile_script(qoz::HostedScript*, bool) override { return true; }
    bool cleanup_script(qoz::HostedScript* script) override
    {
        log_->add(std::string("cleanup ") + (script->get_name() ? script->get_name() : ""));
        return true;
    }
    const char* get_error_message() override { return nullptr; }
    void* create_new_script_state() override { return nullptr; }
    bool kill_script_state(void*) override { return false; }
    bool python_set_home_dir(const char*) override { return false; }
    void dump_all_funcs(int) override {}

private:
    qoz::SCRIPT_LANGUAGE language_;
    MarkerLog* log_;
    std::map<std::string, bool> answers_;
    std::map<std::string, std::function<void()>> actions_;
    bool locked_run_ = false;
};

}  // namespace hosttest
