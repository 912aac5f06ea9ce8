// The frame pipeline of the 3D core on a window with the recording renderer: the order of its
// steps, the run rule of each script run mode, INIT's single run, drops taken by one window,
// the context handshake and the TERMINATE run of a window's clean-up. Scripts run in a
// recording script host; the frame's markers and the hosts' runs share one log.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/foundation/render_window.h"
#include "core/foundation/renderer.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/script.h"
#include "host/scene/window_3d.h"
#include "tests/host/core/recording_window.h"
#include "tests/host/core/script_run_recorder.h"

namespace core_3d_frame_test {

namespace {

using hosttest::MarkerLog;
using hosttest::ScriptRunRecorder;
using qoz::Core3D;
using qoz::SceneNodeScript;
using qoz::Window3D;
using Markers = std::vector<std::string>;

// A quarter is exact in binary, so sums over a few frames carry no rounding: three frames make
// exactly 0.75.
const float DT = 0.25f;

// Each test starts with one scene and one window whose Lua and Python scripts run in recorders. A
// test files script nodes, triggers what it needs, renders a frame and compares the markers left
// in the log, so the order of the entries is the order of the steps.
class FrameTest : public ::testing::Test {
protected:
    // A fatal assertion here makes gtest skip the test body, so the tests use the window without
    // checking it for null. TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(core.create_scene3d());
        window = make_window(lua, python);
        ASSERT_NE(window, nullptr);
    }

    // The windows go while the recorders still exist, because killing a window runs its TERMINATE
    // scripts and their clean-up in them.
    void TearDown() override { core.kill_all_window3d(); }

    // A window whose scripts run in the two recorders and whose frame begin, frame end and
    // swap are written to the log.
    Window3D* make_window(ScriptRunRecorder& lua_host, ScriptRunRecorder& python_host)
    {
        // On failure this returns null before the recorders or hooks are touched; callers assert
        // on the result.
        Window3D* made = hosttest::create_recording_window(core);
        if (!made)
            return nullptr;
        made->set_lua_module(&lua_host);
        made->set_python_module(&python_host);
        // The hooks write to the shared log whichever window they belong to. Only the script runs
        // of a second window land in other_log, through the hosts passed in, so the two must not
        // be mixed up when counting.
        vyk::RecordingRendererBase* renderer = hosttest::recording_of(made);
        renderer->set_hook("render_frame_begin",
                           [this](vyk::RendererGpu*, vyk::RenderWindow*) { log.add("begin"); });
        renderer->set_hook("render_frame_end",
                           [this](vyk::RendererGpu*, vyk::RenderWindow*) { log.add("end"); });
        renderer->set_hook("render_window_display_framebuffer",
                           [this](vyk::RendererGpu*, vyk::RenderWindow*) { log.add("swap"); });
        // In a frame this marker belongs to the INIT step: it appears in the first frame, also
        // when the scene has no INIT script, and is gone once INIT has been spent.
        renderer->set_hook("reset_render_states", [this]() { log.add("reset"); });
        return made;
    }

    // A script node of the core scene, which the windows list at their next frame.
    SceneNodeScript* add_script(const std::string& name, qoz::SCRIPT_RUN_MODE mode,
                                qoz::SCRIPT_LANGUAGE language = qoz::SCRIPT_LANGUAGE_LUA,
                                int layer = 0)
    {
        // The node is set up completely before it enters the scene. The returned pointer stays in
        // use after the frames: a window that deactivates a script does so on this same node,
        // which is how tests read the outcome.
        auto* node = new SceneNodeScript;
        node->get_script()->set_name(name.c_str());
        node->set_run_mode(mode);
        node->set_language(language);
        node->set_layer_id(layer);
        core.get_scene3d()->get_scene_data()->add_node(node);
        return node;
    }

    // What one frame ran, and the frame's answer.
    Markers frame(bool* answer = nullptr, Window3D* which = nullptr)
    {
        // Clearing first makes the returned list cover this frame alone. For a window with other
        // hosts, its script runs are in other_log, which is neither cleared nor returned here.
        log.clear();
        const bool result = core.render_frame(which ? which : window, DT);
        if (answer)
            *answer = result;
        return log.markers();
    }

    // The window's copy of the scene, as a frame would bring it up to date.
    void sync(Window3D* which = nullptr) { core.update_window3d_scene_data(which ? which : window); }

    // Members are destroyed last to first: the core's shutdown still runs scripts in the
    // recorders.
    MarkerLog log;
    ScriptRunRecorder lua{qoz::SCRIPT_LANGUAGE_LUA, &log};
    ScriptRunRecorder python{qoz::SCRIPT_LANGUAGE_PYTHON, &log};
    // The hosts of a second window.
    MarkerLog other_log;
    ScriptRunRecorder other_lua{qoz::SCRIPT_LANGUAGE_LUA, &other_log};
    ScriptRunRecorder other_python{qoz::SCRIPT_LANGUAGE_PYTHON, &other_log};
    Core3D core;
    Window3D* window = nullptr;
};

// ---- The frame ----

TEST_F(FrameTest, StepsRunInPipelineOrderAndOnlyTheWindowsLayer)
{
    // Filed out of order: each step picks its own mode.
    add_script("frame2", qoz::SCRIPT_RUN_MODE_FRAME2);
    add_script("frame", qoz::SCRIPT_RUN_MODE_FRAME);
    add_script("timer", qoz::SCRIPT_RUN_MODE_TIMER);
    add_script("drop", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    add_script("size", qoz::SCRIPT_RUN_MODE_SIZE);
    add_script("init", qoz::SCRIPT_RUN_MODE_INIT);
    add_script("zombie", qoz::SCRIPT_RUN_MODE_ZOMBIE);
    add_script("terminate", qoz::SCRIPT_RUN_MODE_TERMINATE);
    // The other scripts keep the default layer 0, which the window draws; this one must be missing
    // from every list below.
    add_script("frame of layer 2", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_LUA, 2);
    add_script("python frame", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_PYTHON);
    // The resize is what makes the SIZE step run at the next frame; without it the step passes its
    // scripts by.
    ASSERT_TRUE(core.update_window3d_size(window->getid(), 80, 60));
    // A drop takes two calls: one stores the path, the other announces it. The DRAG_N_DROP step
    // spends the announcement.
    ASSERT_TRUE(core.drop_files_add("/tmp/dropped.png"));
    core.notify_drop_files();

    bool answer = false;
    // Filing order shows only within a step, where the Lua FRAME script comes before the Python
    // one. ZOMBIE and TERMINATE scripts have no step in a frame, and TIMER is due in the first
    // frame without being asked for.
    EXPECT_EQ(frame(&answer), Markers({"begin", "reset", "init", "size", "drop", "timer", "frame",
                                       "python frame", "frame2", "end", "swap"}));
    EXPECT_TRUE(answer);
    // Later frames: FRAME and FRAME2 only; TIMER needs a new go-ahead.
    EXPECT_EQ(frame(&answer), Markers({"begin", "frame", "python frame", "frame2", "end", "swap"}));
    // The go-ahead holds for a single run, so the next frame lists "timer" once, ahead of the
    // FRAME scripts.
    EXPECT_TRUE(core.render_frame_can_run_scripts_timer(window));
    EXPECT_EQ(frame(), Markers({"begin", "timer", "frame", "python frame", "frame2", "end", "swap"}));
    EXPECT_FALSE(lua.saw_locked_run());
    // Three frames were rendered, so both clocks stand at 0.75; the timer go-ahead in between adds
    // nothing.
    EXPECT_FLOAT_EQ(window->get_elapsed_time(), 3 * DT);
    EXPECT_FLOAT_EQ(core.get_uptime(), 3 * DT);
}

TEST_F(FrameTest, WithoutDisplayTheFrameEndsWithoutASwap)
{
    // The log is cleared by hand because the frame() helper goes through render_frame, which
    // swaps. With the last argument false only the swap is left out; the frame end is still
    // recorded.
    add_script("frame", qoz::SCRIPT_RUN_MODE_FRAME);
    log.clear();
    EXPECT_TRUE(core.render_frame_v2(window, DT, false));
    EXPECT_EQ(log.markers(), Markers({"begin", "reset", "frame", "end"}));
}

TEST_F(FrameTest, AFrameOfASceneWithoutScriptsRunsThroughToTheSwap)
{
    // INIT pending, a resize, TIMER due and a drop: every step that runs scripts is reached.
    ASSERT_TRUE(core.get_state_quit_demo_at_first_error());
    // With the stop flag on by default, as just asserted, any step that answered false for an
    // empty scene would end the frame before "end" and "swap".
    ASSERT_TRUE(core.update_window3d_size(window->getid(), 80, 60));
    ASSERT_TRUE(core.drop_files_add("/tmp/dropped.png"));
    core.notify_drop_files();
    bool answer = false;
    EXPECT_EQ(frame(&answer), Markers({"begin", "reset", "end", "swap"}));
    EXPECT_TRUE(answer);

    // The frame above has given the window its copy of the scene, so the rules find an empty scene
    // and answer true. A null window is an error and answers false.
    for (auto rule : {&Core3D::run_scripts_init, &Core3D::run_scripts_frame,
                      &Core3D::run_scripts_frame2, &Core3D::run_scripts_size,
                      &Core3D::run_scripts_timer, &Core3D::run_scripts_drag_n_drop,
                      &Core3D::run_scripts_terminate}) {
        // The parentheses around core.*rule are needed, as a call binds tighter than the member
        // pointer operator.
        EXPECT_TRUE((core.*rule)(window));
        EXPECT_FALSE((core.*rule)(nullptr));
    }
    // Kept: nothing read the paths, so they wait for a scene that has a DRAG_N_DROP script.
    EXPECT_EQ(core.drop_files_get_num_files(), 1u);
    // The announcement is spent even though the path stays, so a later scene needs a new
    // notify_drop_files before its script runs.
    EXPECT_FALSE(core.drop_files_is_notified());
}

TEST_F(FrameTest, AWindowWithoutSceneDataRunsNoScripts)
{
    add_script("frame", qoz::SCRIPT_RUN_MODE_FRAME);
    // The clean-up takes the scene data away but leaves the window itself, which TearDown kills.
    // Missing scene data answers false, unlike a scene that merely has no scripts, which answers
    // true.
    ASSERT_TRUE(core.cleanup_window3d(window));
    log.clear();
    EXPECT_FALSE(core.run_scripts_frame(window));
    EXPECT_FALSE(core.run_scripts_init(window));
    EXPECT_EQ(log.markers(), Markers());
}

TEST_F(FrameTest, UptimeSumsTheFramesOfEveryThread)
{
    std::vector<std::thread> threads;
    // Four threads add 0.5 two thousand times each, 4000 in total. Every partial sum is exact in a
    // float, so the comparison can be strict and a single lost update would leave the result at
    // least 0.5 short.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 2000; ++i)
                core.update_uptime(0.5f);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(core.get_uptime(), 4000.0f);
}

TEST_F(FrameTest, TheReducedFrameRunsItsStepsWhateverTheyAnswer)
{
    add_script("init", qoz::SCRIPT_RUN_MODE_INIT);
    add_script("size", qoz::SCRIPT_RUN_MODE_SIZE);
    add_script("drop", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    add_script("timer", qoz::SCRIPT_RUN_MODE_TIMER);
    add_script("frame", qoz::SCRIPT_RUN_MODE_FRAME);
    add_script("frame2", qoz::SCRIPT_RUN_MODE_FRAME2);
    // The failure comes with the stop flag on, which would end a normal frame at this script. Here
    // "frame2" and "swap" must still follow.
    lua.fail("frame");
    ASSERT_TRUE(core.get_state_quit_demo_at_first_error());
    ASSERT_TRUE(core.update_window3d_size(window->getid(), 80, 60));
    ASSERT_TRUE(core.drop_files_add("/tmp/dropped.png"));
    core.notify_drop_files();
    // The window's copy is brought up to date by hand, so that the nodes just filed are in it
    // before the reduced frame runs.
    sync();
    log.clear();
    // No window frame begin or end, no TIMER, no DRAG_N_DROP; the failing FRAME script does
    // not end it.
    EXPECT_TRUE(core.render_frame_test(window, DT));
    EXPECT_EQ(log.markers(), Markers({"reset", "init", "size", "frame", "frame2", "swap"}));
    // The reduced frame advances the scene's clock by 0.25 and leaves the window's clock at zero,
    // the reverse of relying on the window clock as full frames do.
    EXPECT_FLOAT_EQ(core.get_scene3d()->get_elapsed_time(), DT);
    EXPECT_FLOAT_EQ(window->get_elapsed_time(), 0.0f);
    // The reduced frame has no drop step, so the announcement is still there for the next full
    // frame.
    EXPECT_TRUE(core.drop_files_is_notified());

    // The reduced frame honours the context handshake too: it acknowledges the request, draws
    // nothing, not even the swap, and still answers true.
    window->drop_ctx_request = true;
    log.clear();
    EXPECT_TRUE(core.render_frame_test(window, DT));
    EXPECT_EQ(log.markers(), Markers());
    EXPECT_TRUE(window->drop_ctx_ack);
}

// ---- Run rules ----

// One failing script of a run mode, with the stop flag set or clear.
struct RunRuleCase {
    // The mode of the one script filed, which also decides what arm() has to trigger.
    qoz::SCRIPT_RUN_MODE mode;
    bool stop_flag;
    // The answer expected from render_frame: false when the failure ends the frame.
    bool frame_answer;
    // Whether the first frame got as far as the swap, read from its last marker.
    bool swapped;
    // Whether the node is still active after the failure. This alone does not say if it runs
    // again: a failed INIT with the stop flag stays active but is spent.
    bool active_after;
    // Whether it runs again when its trigger comes again.
    bool runs_again;
};

std::string run_rule_case_name(const ::testing::TestParamInfo<RunRuleCase>& info)
{
    // Indexed by the numeric value of the mode, so the order must follow the enum. Empty entries
    // fill values the table does not use. Names must be unique within the suite, hence the flag in
    // the suffix: entry 9 gives "TimerWithStopFlag" or "TimerWithoutStopFlag".
    const char* const modes[] = {"", "Zombie", "Init", "Frame", "Frame2", "Size",
                                 "", "Terminate", "DragNDrop", "Timer"};
    return std::string(modes[info.param.mode]) +
           (info.param.stop_flag ? "WithStopFlag" : "WithoutStopFlag");
}

// FrameTest has no parameter of its own, so the parameter interface is mixed in here and the plain
// tests can keep using the same fixture.
class RunRuleTest : public FrameTest, public ::testing::WithParamInterface<RunRuleCase> {
protected:
    // What starts a run of the mode at the next frame.
    void arm(qoz::SCRIPT_RUN_MODE mode)
    {
        // INIT, FRAME and FRAME2 need no trigger and fall through all three checks: INIT is
        // pending in a new window and the other two are due every frame.
        if (mode == qoz::SCRIPT_RUN_MODE_SIZE)
            core.update_window3d_size(window->getid(), 80, 60);
        if (mode == qoz::SCRIPT_RUN_MODE_DRAG_N_DROP) {
            core.drop_files_add("/tmp/dropped.png");
            core.notify_drop_files();
        }
        if (mode == qoz::SCRIPT_RUN_MODE_TIMER)
            core.render_frame_can_run_scripts_timer(window);
    }
};

TEST_P(RunRuleTest, AFailedRunEndsTheFrameOnlyWithTheStopFlag)
{
    const RunRuleCase c = GetParam();
    // The flag is set in both cases, so the test does not lean on its default.
    core.set_state_quit_demo_at_first_error(c.stop_flag);
    SceneNodeScript* failing = add_script("failing", c.mode);
    lua.fail("failing");
    arm(c.mode);

    // Starts as the opposite of what is expected, so an answer that was not written would fail the
    // check.
    bool answer = !c.frame_answer;
    const Markers first = frame(&answer);
    EXPECT_EQ(answer, c.frame_answer);
    // When the frame ends early its last marker is the failing script itself, as in "begin",
    // "reset", "failing". The list has at least "begin", so back() is valid.
    EXPECT_EQ(first.back() == "swap", c.swapped);
    EXPECT_EQ(failing->get_active_state(), c.active_after);

    // The trigger is given again, so a script missing from the second frame is missing because of
    // its state and not for want of a trigger.
    arm(c.mode);
    const Markers second = frame(&answer);
    EXPECT_EQ(std::count(second.begin(), second.end(), "failing"), c.runs_again ? 1 : 0);
}

// Six modes, each with the flag set and clear. In every row the frame answers true and swaps
// exactly when the flag is clear; what differs between modes is the state of the script
// afterwards.
INSTANTIATE_TEST_SUITE_P(
    ModesAndStopFlag, RunRuleTest,
    ::testing::Values(
        // INIT runs once: with the flag the frame ends and nothing is deactivated; without,
        // the script's language is switched off.
        RunRuleCase{qoz::SCRIPT_RUN_MODE_INIT, true, false, false, true, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_INIT, false, true, true, false, false},
        // FRAME scripts are never deactivated: they fail again every frame.
        RunRuleCase{qoz::SCRIPT_RUN_MODE_FRAME, true, false, false, true, true},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_FRAME, false, true, true, true, true},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_FRAME2, true, false, false, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_FRAME2, false, true, true, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_SIZE, true, false, false, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_SIZE, false, true, true, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_TIMER, true, false, false, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_TIMER, false, true, true, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_DRAG_N_DROP, true, false, false, false, false},
        RunRuleCase{qoz::SCRIPT_RUN_MODE_DRAG_N_DROP, false, true, true, false, false}),
    run_rule_case_name);

TEST_F(FrameTest, AFailedRunStopsTheWalkOnlyWithTheStopFlag)
{
    // Scripts of one mode run in the order they were filed, so "second" can only be missing
    // because the walk stopped at "first".
    add_script("first", qoz::SCRIPT_RUN_MODE_FRAME2);
    add_script("second", qoz::SCRIPT_RUN_MODE_FRAME2);
    lua.fail("first");
    sync();
    log.clear();
    EXPECT_FALSE(core.run_scripts_frame2(window));
    EXPECT_EQ(log.markers(), Markers({"first"}));

    // The first walk deactivated "first", so the next one begins at "second". That one fails as
    // well, and reaching "third" shows that the walk goes on.
    core.set_state_quit_demo_at_first_error(false);
    add_script("third", qoz::SCRIPT_RUN_MODE_FRAME2);
    lua.fail("second");
    // A second sync is needed because "third" was filed after the window's copy was last brought
    // up to date.
    sync();
    log.clear();
    EXPECT_TRUE(core.run_scripts_frame2(window));
    EXPECT_EQ(log.markers(), Markers({"second", "third"}));
}

TEST_F(FrameTest, AScriptWithoutItsHostFailsFrameScriptsButIsPassedOverByInit)
{
    core.set_state_quit_demo_at_first_error(false);
    // Without a Python host nothing can record the Python scripts, so the node states below tell
    // what became of them.
    window->set_python_module(nullptr);
    SceneNodeScript* python_init = add_script("python init", qoz::SCRIPT_RUN_MODE_INIT,
                                              qoz::SCRIPT_LANGUAGE_PYTHON);
    SceneNodeScript* lua_frame = add_script("lua frame", qoz::SCRIPT_RUN_MODE_FRAME);
    SceneNodeScript* python_frame2 = add_script("python frame2", qoz::SCRIPT_RUN_MODE_FRAME2,
                                                qoz::SCRIPT_LANGUAGE_PYTHON);
    EXPECT_EQ(frame(), Markers({"begin", "reset", "lua frame", "end", "swap"}));
    // Had INIT counted the missing host as a failure, it would have switched off every Python
    // script, this one included. FRAME2 does count it, and deactivates its script.
    EXPECT_TRUE(python_init->get_active_state());
    EXPECT_TRUE(lua_frame->get_active_state());
    EXPECT_FALSE(python_frame2->get_active_state());
}

TEST_F(FrameTest, FrameScriptsFollowTheWindowClockAndSkipScriptsThatFailedToCompile)
{
    SceneNodeScript* running = add_script("running", qoz::SCRIPT_RUN_MODE_FRAME);
    SceneNodeScript* broken = add_script("broken", qoz::SCRIPT_RUN_MODE_FRAME);
    // The error state is what marks a script as failed to compile. FRAME leaves such a script out,
    // while FRAME2 does not look at the state.
    broken->get_script()->set_errors_state(true);
    SceneNodeScript* broken2 = add_script("broken2", qoz::SCRIPT_RUN_MODE_FRAME2);
    broken2->get_script()->set_errors_state(true);
    // FRAME2 hands a script in error state to its host again, which decides.
    EXPECT_EQ(frame(), Markers({"begin", "reset", "running", "broken2", "end", "swap"}));
    frame();
    // After two frames the script's time is 0.5, the elapsed time of the window.
    EXPECT_FLOAT_EQ(running->get_script()->get_current_time(), 2 * DT);
}

TEST_F(FrameTest, AFailedInitSwitchesOffEveryScriptOfItsLanguage)
{
    core.set_state_quit_demo_at_first_error(false);
    SceneNodeScript* first = add_script("init 1", qoz::SCRIPT_RUN_MODE_INIT);
    SceneNodeScript* second = add_script("init 2", qoz::SCRIPT_RUN_MODE_INIT);
    SceneNodeScript* lua_frame = add_script("lua frame", qoz::SCRIPT_RUN_MODE_FRAME);
    SceneNodeScript* lua_frame2 = add_script("lua frame2", qoz::SCRIPT_RUN_MODE_FRAME2);
    // This window does not draw layer 2, yet the script must be switched off too: the failure acts
    // on the language across all layers.
    SceneNodeScript* other_layer =
        add_script("lua of layer 2", qoz::SCRIPT_RUN_MODE_FRAME, qoz::SCRIPT_LANGUAGE_LUA, 2);
    SceneNodeScript* python_frame = add_script("python frame", qoz::SCRIPT_RUN_MODE_FRAME,
                                               qoz::SCRIPT_LANGUAGE_PYTHON);
    lua.fail("init 1");

    bool answer = false;
    // "init 2" is missing because the failure of "init 1" switched it off before its turn. The
    // Python script is untouched, and without the stop flag the frame runs to the swap.
    EXPECT_EQ(frame(&answer), Markers({"begin", "reset", "init 1", "python frame", "end", "swap"}));
    EXPECT_TRUE(answer);
    for (SceneNodeScript* node : {first, second, lua_frame, lua_frame2, other_layer})
        EXPECT_FALSE(node->get_active_state()) << node->get_script()->get_name();
    EXPECT_TRUE(python_frame->get_active_state());
}

TEST_F(FrameTest, AFailedInitWithTheStopFlagEndsTheFrameAndSwitchesNothingOff)
{
    SceneNodeScript* first = add_script("init 1", qoz::SCRIPT_RUN_MODE_INIT);
    add_script("init 2", qoz::SCRIPT_RUN_MODE_INIT);
    SceneNodeScript* lua_frame = add_script("lua frame", qoz::SCRIPT_RUN_MODE_FRAME);
    lua.fail("init 1");

    bool answer = true;
    // The frame stops inside the INIT step, so neither "init 2" nor the frame end is recorded.
    EXPECT_EQ(frame(&answer), Markers({"begin", "reset", "init 1"}));
    EXPECT_FALSE(answer);
    EXPECT_TRUE(first->get_active_state());
    EXPECT_TRUE(lua_frame->get_active_state());
    // The pending mark is cleared although INIT failed. The next frame therefore skips the step,
    // without "reset", and "init 2" is not made up for.
    EXPECT_FALSE(window->scripts_init_pending);
    EXPECT_EQ(frame(&answer), Markers({"begin", "lua frame", "end", "swap"}));
    EXPECT_TRUE(answer);
}

// ---- INIT once ----

TEST_F(FrameTest, InitRunsOnceWhicheverPathRunsIt)
{
    add_script("init", qoz::SCRIPT_RUN_MODE_INIT);
    // The start-up run is called outside a frame here, so the window's copy of the scene is
    // prepared first.
    sync();
    // The host's start-up run first: it answers false once INIT has run.
    log.clear();
    EXPECT_TRUE(core.render_loading_data_run_scripts_init(window));
    EXPECT_EQ(log.markers(), Markers({"reset", "init"}));
    EXPECT_FALSE(core.render_loading_data_run_scripts_init(window));
    // The frame's INIT step has nothing left to run and answers true.
    EXPECT_TRUE(core.render_frame_run_scripts_init(window, DT));
    // Neither "reset" nor "init" appears: both paths share the window's pending mark, and the
    // start-up run has spent it.
    EXPECT_EQ(frame(), Markers({"begin", "end", "swap"}));
}

TEST_F(FrameTest, AFailedInitIsNotRunAgain)
{
    core.set_state_quit_demo_at_first_error(false);
    add_script("init", qoz::SCRIPT_RUN_MODE_INIT);
    lua.fail("init");
    sync();
    // With the stop flag off, the failed run still answers true. The log is not cleared between
    // the calls, so the final count of one covers all three.
    EXPECT_TRUE(core.render_frame_run_scripts_init(window, DT));
    EXPECT_EQ(log.count("init"), 1u);
    EXPECT_FALSE(core.render_loading_data_run_scripts_init(window));
    EXPECT_TRUE(core.render_frame_run_scripts_init(window, DT));
    EXPECT_EQ(log.count("init"), 1u);
}

// ---- Dropped files ----

TEST_F(FrameTest, ADropIsTakenByOneWindowOnly)
{
    // The second window gets its own hosts and so its own log, which shows which window ran the
    // script.
    Window3D* other = make_window(other_lua, other_python);
    ASSERT_NE(other, nullptr);
    add_script("drop", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    ASSERT_TRUE(core.drop_files_add("/tmp/a.png"));
    ASSERT_TRUE(core.drop_files_add("/tmp/b.png"));
    core.notify_drop_files();

    // The first window's script holds its run open until the other window has rendered a
    // frame meanwhile.
    std::mutex mutex;
    std::condition_variable changed;
    // Both flags are read and written under the mutex; they make the two threads meet inside the
    // script's run.
    bool running = false, other_done = false;
    size_t files_seen = 0;
    lua.set_action("drop", [&] {
        std::unique_lock<std::mutex> lock(mutex);
        files_seen = core.drop_files_get_num_files();
        running = true;
        changed.notify_all();
        // Waiting releases the mutex, so the test thread can see "running" and later set
        // "other_done". The time limit keeps a failing test from hanging.
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return other_done; });
    });
    std::atomic<bool> first_answer{false};
    std::thread first([&] { first_answer = core.render_frame(window, DT); });
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return running; }));
    }
    // The first window is inside its drop script at this point, with both paths still in the list.
    // The other window must not start a second run on them.
    EXPECT_TRUE(core.render_frame(other, DT));
    {
        std::lock_guard<std::mutex> lock(mutex);
        other_done = true;
    }
    changed.notify_all();
    first.join();

    EXPECT_TRUE(first_answer);
    // The script saw both paths while it ran; they leave the list only afterwards.
    EXPECT_EQ(files_seen, 2u);
    EXPECT_EQ(log.count("drop"), 1u);
    EXPECT_EQ(other_log.count("drop"), 0u);
    EXPECT_EQ(core.drop_files_get_num_files(), 0u);
    EXPECT_FALSE(core.drop_files_is_notified());
    // Taken: the next frames of either window find no drop.
    EXPECT_TRUE(core.render_frame(other, DT));
    EXPECT_TRUE(core.render_frame(window, DT));
    EXPECT_EQ(log.count("drop") + other_log.count("drop"), 1u);
    EXPECT_TRUE(core.kill_window3d(other));
}

TEST_F(FrameTest, AFileDroppedWhileTheDropScriptsRunWaitsForTheNextRun)
{
    add_script("drop", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    ASSERT_TRUE(core.drop_files_add("/tmp/first.png"));
    core.notify_drop_files();
    std::vector<size_t> files_seen;
    lua.set_action("drop", [&] {
        files_seen.push_back(core.drop_files_get_num_files());
        // Only the first run drops another file. Without this condition each run would announce a
        // new drop and the list would not come to an end.
        if (files_seen.size() == 1) {
            core.drop_files_add("/tmp/second.png");
            core.notify_drop_files();
        }
    });

    EXPECT_TRUE(core.render_frame(window, DT));
    // Clearing after the run removes just the paths the run began with, so the late file moves up
    // to index 0 and its announcement stands.
    ASSERT_EQ(core.drop_files_get_num_files(), 1u);
    char path[Core3D::DROP_FILE_PATH_SIZE];
    ASSERT_TRUE(core.drop_files_get_file_by_index(0, path));
    EXPECT_STREQ(path, "/tmp/second.png");
    EXPECT_TRUE(core.drop_files_is_notified());

    EXPECT_TRUE(core.render_frame(window, DT));
    // The count is taken before the second file is added, so each run sees one file.
    EXPECT_EQ(files_seen, (std::vector<size_t>{1, 1}));
    EXPECT_EQ(core.drop_files_get_num_files(), 0u);
    EXPECT_FALSE(core.drop_files_is_notified());
}

TEST_F(FrameTest, ADropRunEmptiesTheListAlsoWhenItStopsEarly)
{
    add_script("drop 1", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    add_script("drop 2", qoz::SCRIPT_RUN_MODE_DRAG_N_DROP);
    lua.fail("drop 1");
    ASSERT_TRUE(core.drop_files_add("/tmp/a.png"));
    core.notify_drop_files();
    sync();
    log.clear();
    // With the stop flag on by default the walk ends at "drop 1". "drop 2" gets no later chance at
    // these paths, since the list is emptied whatever the answer.
    EXPECT_FALSE(core.run_scripts_drag_n_drop(window));
    EXPECT_EQ(log.markers(), Markers({"drop 1"}));
    EXPECT_EQ(core.drop_files_get_num_files(), 0u);
    EXPECT_FALSE(core.drop_files_is_notified());
}

// ---- The context handshake ----

TEST_F(FrameTest, WhileAnotherThreadHoldsTheContextFramesDrawNothingAndAnswerTrue)
{
    add_script("init", qoz::SCRIPT_RUN_MODE_INIT);
    add_script("frame", qoz::SCRIPT_RUN_MODE_FRAME);
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(window);
    // The request is set directly to play the part of the other thread, as this thread also has to
    // render the frames that answer it.
    window->drop_ctx_request = true;
    for (int i = 0; i < 2; ++i) {
        renderer->clear_calls();
        bool answer = false;
        EXPECT_EQ(frame(&answer), Markers());
        EXPECT_TRUE(answer);
        EXPECT_TRUE(window->drop_ctx_ack);
        // The recording window has no render window to release: nothing reaches the renderer.
        EXPECT_EQ(renderer->call_texts(), std::vector<std::string>());
    }
    // Skipped frames cost nothing: INIT stays due and the window's clock stands still, which is
    // why "reset" and "init" appear once the context is given back.
    EXPECT_TRUE(window->scripts_init_pending);
    EXPECT_FLOAT_EQ(window->get_elapsed_time(), 0.0f);

    // Given back: the next frame takes the context and runs normally.
    ASSERT_TRUE(core.drop_win3d_ctx(window, false));
    EXPECT_EQ(frame(), Markers({"begin", "reset", "init", "frame", "end", "swap"}));
}

// ---- Wait screen ----

TEST_F(FrameTest, TheWaitScreenClearsBlackDrawsTheBarAndSwaps)
{
    vyk::RecordingRendererBase* renderer = hosttest::recording_of(window);
    // Calls made while the window was created are dropped, so the list holds those of the wait
    // screen alone.
    renderer->clear_calls();
    EXPECT_TRUE(core.render_loading_data_draw_scene(window));
    std::vector<std::string> names;
    // Only names are compared, in order. The first clear covers the whole window. A clear is
    // bounded by the scissor and not by the viewport, so the bar needs the scissor switched on,
    // and it is switched off again before the swap so later clears are not cut to the bar.
    for (const vyk::RendererCall& call : renderer->calls())
        names.push_back(call.name);
    // The recording window has no render window to bind; the bar's size is read back on GL.
    EXPECT_EQ(names, std::vector<std::string>({"osx_update_context_cocoa",
                                               "set_viewport", "clear_color_buffer",
                                               "set_viewport", "set_scissor", "set_scissor_state",
                                               "clear_color_buffer", "set_scissor_state",
                                               "render_window_display_framebuffer"}));

    // While another thread holds the context nothing is drawn.
    window->drop_ctx_request = true;
    renderer->clear_calls();
    EXPECT_TRUE(core.render_loading_data_draw_scene(window));
    EXPECT_EQ(renderer->count("clear_color_buffer"), 0u);
    EXPECT_EQ(renderer->count("render_window_display_framebuffer"), 0u);
    EXPECT_TRUE(window->drop_ctx_ack);
    // A null window counts as nothing to draw and answers true, unlike the run_scripts methods,
    // which answer false for null.
    EXPECT_TRUE(core.render_loading_data_draw_scene(nullptr));
}

// ---- TERMINATE ----

TEST_F(FrameTest, KillingAWindowRunsItsTerminateScriptsBeforeTheirCleanUp)
{
    core.set_state_quit_demo_at_first_error(true);
    add_script("terminate 1", qoz::SCRIPT_RUN_MODE_TERMINATE);
    add_script("terminate 2", qoz::SCRIPT_RUN_MODE_TERMINATE);
    // Neither the script in error state nor the inactive one may run, but both still get their
    // clean-up.
    SceneNodeScript* broken = add_script("broken", qoz::SCRIPT_RUN_MODE_TERMINATE);
    broken->get_script()->set_errors_state(true);
    SceneNodeScript* off = add_script("off", qoz::SCRIPT_RUN_MODE_TERMINATE);
    off->set_active_state(false);
    lua.fail("terminate 1");
    sync();
    log.clear();
    // Failures are ignored, also with the stop flag.
    EXPECT_TRUE(core.kill_window3d(window));
    // The window is gone, and the fixture's helpers use this pointer by default, so it must not be
    // left pointing at it.
    window = nullptr;
    // Every TERMINATE run comes before the first clean-up: two scripts run, though the first
    // fails, and then all four are cleaned up in filing order.
    EXPECT_EQ(log.markers(), Markers({"terminate 1", "terminate 2", "cleanup terminate 1",
                                      "cleanup terminate 2", "cleanup broken", "cleanup off"}));
}

}  // namespace

}  // namespace core_3d_frame_test
