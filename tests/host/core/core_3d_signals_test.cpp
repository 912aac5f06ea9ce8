// The 3D core's signal queue and message list, its application name, the host's input events
// for a window and the count of active scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"
#include "host/scene/scene_data.h"
#include "host/scene/scene_node_script.h"
#include "host/scene/window_3d.h"

namespace {

using qoz::Core3D;
using qoz::Window3D;

// ---- Signals ----

TEST(Core3DSignals, SignalsComeBackInPostingOrderThenZero)
{
    Core3D core;
    for (int signal : {7, 8, 9})
        EXPECT_TRUE(core.post_signal(signal));

    std::vector<int> taken;
    // Four takes for three signals: the last one finds the queue empty and gets 0.
    for (int i = 0; i < 4; ++i)
        taken.push_back(core.get_signal());

    EXPECT_EQ(taken, (std::vector<int>{7, 8, 9, 0}));
}

TEST(Core3DSignals, ZeroIsRefusedSoThatTakingZeroMeansAnEmptyQueue)
{
    Core3D core;
    EXPECT_FALSE(core.post_signal(0));
    EXPECT_EQ(core.get_signal(), 0);

    // Negative signals are valid; only 0 is reserved. The refused 0 must leave nothing behind the
    // -3, so the second take reports an empty queue.
    EXPECT_TRUE(core.post_signal(-3));
    EXPECT_FALSE(core.post_signal(0));
    EXPECT_EQ(core.get_signal(), -3);
    EXPECT_EQ(core.get_signal(), 0);
}

// Render threads post and take while the host does the same: every signal comes out once.
TEST(Core3DSignals, ConcurrentPostsAndTakesLoseAndDuplicateNothing)
{
    Core3D core;
    constexpr int POSTERS = 4;
    constexpr int PER_POSTER = 2000;
    std::vector<std::thread> threads;
    for (int p = 0; p < POSTERS; ++p)
        threads.emplace_back([&core, p] {
            // Poster p sends p * 2000 + 1 to p * 2000 + 2000, so the four together send each
            // number from 1 to 8000 once. Starting at 1 keeps the refused 0 out.
            for (int i = 1; i <= PER_POSTER; ++i)
                core.post_signal(p * PER_POSTER + i);
        });
    // Each taker has its own vector, so no lock is needed here. Both exist before the threads
    // start, because the threads keep references to them.
    std::vector<std::vector<int>> taken(2);
    for (auto& mine : taken)
        threads.emplace_back([&core, &mine] {
            // A taker makes 2000 attempts, and one that meets an empty queue yields 0 and is
            // simply lost. The two can therefore take at most 4000 of the 8000 signals, and the
            // rest is left for the drain below.
            for (int i = 0; i < PER_POSTER; ++i)
                if (int signal = core.get_signal())
                    mine.push_back(signal);
        });
    for (std::thread& thread : threads)
        thread.join();

    std::vector<int> all;
    for (const auto& mine : taken)
        all.insert(all.end(), mine.begin(), mine.end());
    // Runs after the joins, so a 0 now really means that nothing is left.
    while (int signal = core.get_signal())
        all.push_back(signal);
    // The order across threads is not fixed, so the signals are sorted and compared with 1 to
    // 8000. A lost signal leaves a gap, and a duplicated one makes the list too long or shifts it.
    std::sort(all.begin(), all.end());
    std::vector<int> expected(POSTERS * PER_POSTER);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<int>(i) + 1;
    EXPECT_EQ(all, expected);
}

// ---- Named messages ----

TEST(Core3DMessages, MessagesComeBackWholeInPostingOrder)
{
    Core3D core;
    EXPECT_TRUE(core.post_message("speed", 1.5f));
    EXPECT_TRUE(core.post_message("fade", -2.0f));

    // get_message is not told the buffer's size, so a caller has to provide all 128 bytes: 127
    // characters and the terminator.
    char name[128] = {};
    float value = 0.0f;
    ASSERT_TRUE(core.get_message(name, &value));
    EXPECT_STREQ(name, "speed");
    EXPECT_FLOAT_EQ(value, 1.5f);
    ASSERT_TRUE(core.get_message(name, &value));
    EXPECT_STREQ(name, "fade");
    EXPECT_FLOAT_EQ(value, -2.0f);
}

TEST(Core3DMessages, ALongNameKeeps127CharactersAndTheBufferIsPaddedAndTerminated)
{
    Core3D core;
    const std::string long_name(200, 'n');
    ASSERT_TRUE(core.post_message(long_name.c_str(), 4.0f));
    ASSERT_TRUE(core.post_message("ab", 5.0f));

    char name[128];
    // Filled with a visible letter so that a missing terminator or missing padding cannot pass
    // unnoticed. The 200-character name has to come back as 127 characters, ended by a zero in the
    // last byte.
    memset(name, 'x', sizeof name);
    ASSERT_TRUE(core.get_message(name, nullptr));
    EXPECT_EQ(std::string(name), std::string(127, 'n'));

    // A short name after a long one: nothing of the long one is left behind.
    memset(name, 'x', sizeof name);
    ASSERT_TRUE(core.get_message(name, nullptr));
    EXPECT_STREQ(name, "ab");
    // Covers the remaining 126 bytes, from the terminator of "ab" to the end, since comparing the
    // string would stop at the first zero.
    EXPECT_TRUE(std::all_of(name + 2, name + sizeof name, [](char c) { return c == 0; }));
}

// The second call tells whether the first really removed the message: it must answer false and
// leave both the name buffer and the value as they were.
TEST(Core3DMessages, ANullNameBufferTakesTheMessageAndGivesOnlyItsValue)
{
    Core3D core;
    ASSERT_TRUE(core.post_message("only", 9.25f));

    float value = 0.0f;
    ASSERT_TRUE(core.get_message(nullptr, &value));
    EXPECT_FLOAT_EQ(value, 9.25f);

    char name[128] = "untouched";
    value = -1.0f;
    EXPECT_FALSE(core.get_message(name, &value));
    EXPECT_STREQ(name, "untouched");
    EXPECT_FLOAT_EQ(value, -1.0f);
}

// The two nulls differ. A null message is refused and the list stays empty, as the take right
// after it shows; a null name is accepted, and its message returns an empty string that replaces
// "old".
TEST(Core3DMessages, ANullMessageIsRefusedAndANullNameIsStoredEmpty)
{
    Core3D core;
    EXPECT_FALSE(core._post_message(nullptr));
    EXPECT_FALSE(core.get_message(nullptr, nullptr));

    EXPECT_TRUE(core.post_message(nullptr, 3.0f));
    char name[128] = "old";
    float value = 0.0f;
    ASSERT_TRUE(core.get_message(name, &value));
    EXPECT_STREQ(name, "");
    EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST(Core3DMessages, AMessagePostedByPointerBelongsToTheList)
{
    Core3D core;
    // Once posted, the message must not be deleted or posted again here, because the list owns it.
    auto* message = new qoz::Core3D_Message;
    message->set_name("owned");
    message->set_value_f(2.0f);
    ASSERT_TRUE(core._post_message(message));
    // Left queued on purpose: the core frees it (the leak checker would tell otherwise).
}

TEST(Core3DMessages, ConcurrentPostsAndTakesKeepNameAndValueTogether)
{
    Core3D core;
    constexpr int PER_THREAD = 1000;
    std::vector<std::thread> posters;
    for (int p = 0; p < 3; ++p)
        posters.emplace_back([&core, p] {
            for (int i = 0; i < PER_THREAD; ++i) {
                // The numbers run from 0 to 2999 without repeats and go into both the name and the
                // value, for example "m1234" with 1234.0. A name paired with another message's
                // value is then detected by comparing the two.
                const int n = p * PER_THREAD + i;
                core.post_message(("m" + std::to_string(n)).c_str(), static_cast<float>(n));
            }
        });
    int taken = 0;
    bool mismatched = false;
    // Takes until the list is empty at that moment, which does not mean the posters are finished.
    // Only the test's own thread runs it, so the counter and the flag need no protection.
    auto take_all = [&] {
        char name[128] = {};
        float value = 0.0f;
        while (core.get_message(name, &value)) {
            ++taken;
            if (name != "m" + std::to_string(static_cast<int>(value)))
                mismatched = true;
        }
    };
    // Goes on until at least 1500 of the 3000 messages are taken, so that taking can overlap with
    // posting. The loop is sure to end if none is lost, since the posters send twice that number.
    while (taken < 3 * PER_THREAD / 2)
        take_all();
    for (std::thread& poster : posters)
        poster.join();
    // Collects what was posted after the loop stopped; only after the join can the total be
    // compared with 3000.
    take_all();

    EXPECT_EQ(taken, 3 * PER_THREAD);
    EXPECT_FALSE(mismatched);
}

// ---- Application name ----

TEST(Core3DAppName, TheLowerCaseCopyFollowsTheNameAndKeeps127Characters)
{
    Core3D core;
    // A new core already has a name, in both forms, before anyone sets one.
    EXPECT_STREQ(core.get_app_name(false), "Zorvane");
    EXPECT_STREQ(core.get_app_name(true), "zorvane");

    core.set_app_name("QuillScope Demo");
    EXPECT_STREQ(core.get_app_name(false), "QuillScope Demo");
    EXPECT_STREQ(core.get_app_name(true), "quillscope demo");

    core.set_app_name(nullptr);
    EXPECT_STREQ(core.get_app_name(false), "QuillScope Demo");

    // The name has 200 characters. The plain form keeps all of them, while the lower-case form
    // stops at 127: "abc" and 124 times x.
    const std::string long_name = "ABC" + std::string(197, 'X');
    core.set_app_name(long_name.c_str());
    EXPECT_EQ(core.get_app_name(false), long_name);
    EXPECT_EQ(core.get_app_name(true), "abc" + std::string(124, 'x'));
}

// ---- Window size and mouse ----

// The input members of a window, read once.
struct Input {
    bool left;
    bool right;
    int x;
    int y;
    int wheel;
    unsigned int flags;
    bool operator==(const Input& o) const
    {
        return left == o.left && right == o.right && x == o.x && y == o.y && wheel == o.wheel &&
               flags == o.flags;
    }
};

// GoogleTest finds this function through the namespace of Input, so the two must stay together.
// Without it a failed comparison would show the struct as raw bytes.
void PrintTo(const Input& in, std::ostream* os)
{
    *os << "{left " << in.left << ", right " << in.right << ", at " << in.x << "," << in.y
        << ", wheel " << in.wheel << ", flags " << in.flags << "}";
}

// Gives each test a new core with one registered window. The core is told the window's address, so
// the window has to stay registered only as long as the fixture lives.
class Core3DInput : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against an
    // unregistered window.
    void SetUp() override { ASSERT_TRUE(core.add_win3d(&window)); }
    // The window is the test's: it leaves the registry before either is destroyed.
    void TearDown() override { core.remove_win3d(&window); }

    // The six members are read one after another, so the result is one consistent state only while
    // no other thread sends events. The threaded test therefore calls it after the join.
    Input input() const
    {
        return {window.mouse_left_button, window.mouse_right_button, window.mouse_x,
                window.mouse_y,          window.mouse_wheel_delta,  window.mouse_flags};
    }

    Core3D core;
    Window3D window;
};

enum class Kind { DOWN, UP, MOVE, WHEEL };

// The fields a kind does not use are ignored by send: button counts for DOWN and UP, delta for
// WHEEL alone.
struct Event {
    Kind kind;
    int button;
    int x;
    int y;
    int delta;
    unsigned int flags;
};

bool send(Core3D& core, int window_id, const Event& e)
{
    // The button is kept as a plain number in the table so that a row can also send 3, which
    // changes neither of the two button states.
    const auto button = static_cast<qoz::INPUT_MOUSE_BUTTON>(e.button);
    switch (e.kind) {
    case Kind::DOWN:
        return core.event_mouse_down(window_id, button, e.x, e.y, e.flags);
    case Kind::UP:
        return core.event_mouse_up(window_id, button, e.x, e.y, e.flags);
    case Kind::MOVE:
        return core.event_mouse_move(window_id, e.x, e.y, e.flags);
    case Kind::WHEEL:
        return core.event_mouse_wheel(window_id, e.x, e.y, e.delta, e.flags);
    }
    return false;
}

// The rows run in order on one window, and each expected state builds on the one before. Right
// down, for instance, expects the left button still pressed from the first row, so rows cannot be
// moved or removed alone.
TEST_F(Core3DInput, MouseEventsChangeOnlyWhatTheyCarry)
{
    const struct {
        const char* what;
        Event event;
        Input expected;
    } cases[] = {
        {"left down", {Kind::DOWN, 1, 10, 20, 0, 1}, {true, false, 10, 20, 0, 1}},
        {"right down", {Kind::DOWN, 2, 11, 21, 0, 2}, {true, true, 11, 21, 0, 2}},
        {"button 3 down moves the pointer only", {Kind::DOWN, 3, 12, 22, 0, 3},
         {true, true, 12, 22, 0, 3}},
        {"left up", {Kind::UP, 1, 13, 23, 0, 4}, {false, true, 13, 23, 0, 4}},
        {"button 3 up moves the pointer only", {Kind::UP, 3, 14, 24, 0, 5},
         {false, true, 14, 24, 0, 5}},
        {"move", {Kind::MOVE, 0, -5, 300, 0, 6}, {false, true, -5, 300, 0, 6}},
        {"wheel ignores its position", {Kind::WHEEL, 0, 99, 99, -120, 7},
         {false, true, -5, 300, -120, 7}},
        {"right up", {Kind::UP, 2, 1, 2, 0, 0}, {false, false, 1, 2, -120, 0}},
    };
    // The wheel row sends 99, 99 but must keep the -5, 300 of the move. The last row still expects
    // -120, because later mouse events do not reset the wheel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(send(core, window.getid(), c.event));
        EXPECT_EQ(input(), c.expected);
    }
}

TEST_F(Core3DInput, EventsForAnUnknownWindowAnswerFalseAndChangeNothing)
{
    // Only one window is registered with this core, so any other id is unknown to it.
    const int unknown = window.getid() + 1000;
    // The events carry values other than 0, so any that reached the window by mistake would show
    // against its initial state.
    EXPECT_FALSE(core.event_mouse_down(unknown, qoz::INPUT_MOUSE_BUTTON_LEFT, 1, 2, 3));
    EXPECT_FALSE(core.event_mouse_up(unknown, qoz::INPUT_MOUSE_BUTTON_RIGHT, 1, 2, 3));
    EXPECT_FALSE(core.event_mouse_move(unknown, 1, 2, 3));
    EXPECT_FALSE(core.event_mouse_wheel(unknown, 1, 2, 3, 4));
    EXPECT_FALSE(core.update_window3d_size(unknown, 640, 480));

    EXPECT_EQ(input(), (Input{false, false, 0, 0, 0, 0}));
    EXPECT_FALSE(window.scripts_size_pending);
}

// A window whose render window refuses the size still runs its SIZE scripts.
TEST_F(Core3DInput, ASizeChangeMarksTheSizeScriptsDue)
{
    EXPECT_TRUE(core.update_window3d_size(window.getid(), 640, 480));
    EXPECT_TRUE(window.scripts_size_pending);
}

// The host thread writes while the render thread reads: the reader sees only written values.
TEST_F(Core3DInput, TheRenderThreadSeesTheHostsEventsWithoutALock)
{
    constexpr int EVENTS = 5000;
    std::thread host([this] {
        for (int i = 1; i <= EVENTS; ++i)
            core.event_mouse_move(window.getid(), i, -i, static_cast<unsigned int>(i));
    });
    bool out_of_range = false;
    // The last event sets x to 5000, which ends this loop; until then the host raises x from 1
    // upwards.
    while (window.mouse_x != EVENTS) {
        // Read once into a local, so both comparisons judge the same value even while the host
        // goes on writing. 0 is allowed because the first event may not have arrived.
        const int x = window.mouse_x;
        if (x < 0 || x > EVENTS)
            out_of_range = true;
    }
    host.join();
    EXPECT_FALSE(out_of_range);
    // After the join all members must come from the last event: x is 5000, y is -5000 and the
    // flags are 5000, with buttons and wheel untouched.
    const Input last{false, false, EVENTS, -EVENTS, 0, static_cast<unsigned int>(EVENTS)};
    EXPECT_EQ(input(), last);
}

// ---- Active scripts ----

qoz::SceneNodeScript* add_script(qoz::SceneData* data, qoz::SCRIPT_RUN_MODE mode, bool active)
{
    // The script is handed to the scene data and not deleted here. The returned pointer lets a
    // test adjust it afterwards, as the layer change below does.
    auto* script = new qoz::SceneNodeScript;
    script->set_run_mode(mode);
    script->set_active_state(active);
    data->add_node(script);
    return script;
}

TEST(Core3DScripts, OnlyActiveScriptsOfTheRunModeAreCounted)
{
    Core3D core;
    // Counting must work without a scene and again with an empty one, giving 0 both times.
    EXPECT_EQ(core.get_num_active_scripts(qoz::SCRIPT_RUN_MODE_FRAME), 0);

    ASSERT_TRUE(core.create_scene3d());
    qoz::SceneData* data = core.get_scene3d()->get_scene_data();
    EXPECT_EQ(core.get_num_active_scripts(qoz::SCRIPT_RUN_MODE_FRAME), 0);
    for (int i = 0; i < 3; ++i)
        add_script(data, qoz::SCRIPT_RUN_MODE_FRAME, true);
    add_script(data, qoz::SCRIPT_RUN_MODE_FRAME, false);
    // Scripts of another window's layer count too.
    add_script(data, qoz::SCRIPT_RUN_MODE_INIT, true)->set_layer_id(2);

    // Of the four FRAME scripts one is inactive, which leaves 3. The INIT script counts although
    // its layer was changed, and no script has the TERMINATE mode.
    EXPECT_EQ(core.get_num_active_scripts(qoz::SCRIPT_RUN_MODE_FRAME), 3);
    EXPECT_EQ(core.get_num_active_scripts(qoz::SCRIPT_RUN_MODE_INIT), 1);
    EXPECT_EQ(core.get_num_active_scripts(qoz::SCRIPT_RUN_MODE_TERMINATE), 0);
}

}  // namespace
