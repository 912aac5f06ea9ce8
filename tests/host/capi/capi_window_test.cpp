// The script API's windows and input: which window a call reaches, the signal queue across
// threads, the stopwatch, key states and the mouse state the host's events leave.
#include "host/capi/capi_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "core/base/key_code.h"
#include "core/base/vec4.h"
#include "host/scene/window_3d.h"
#include "tests/host/capi/capi_fixture.h"

namespace {

using capitest::on_other_thread;
using qoz::Window3D;

using CapiWindow = capitest::StartedCore;

// ---- Which window a call reaches ----

TEST_F(CapiWindow, WithoutTheWindowEveryWindowFunctionAnswersZeroAndWritesNothing)
{
    Window3D* only = window();
    ASSERT_NE(only, nullptr);
    // The id lies 1000 above that of the one window this test makes, so a lookup by it has to
    // fail.
    const int missing = only->getid() + 1000;
    // Both values are sentinels that the lambdas below capture by reference. They are not set
    // again between cases, so a call that writes despite its failed lookup shows up as a changed
    // 77 or 7.5.
    int value = 77;
    float real = 7.5f;
    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"SetBgColor", [&] { return QOZ_C_Window_SetBgColor(missing, 1, 0, 0, 1); }},
        {"GetSize", [&] { return QOZ_C_Window_GetSize(missing, &value, &value); }},
        {"update_size", [&] { return qoz_window_update_size(missing, 8, 8); }},
        {"post_signal", [&] { return qoz_window3d_post_signal(missing, 3); }},
        {"peek_signal", [&] { return qoz_window3d_peek_signal(missing, &value); }},
        {"get_signal", [&] { return qoz_window3d_get_signal(missing, &value); }},
        {"timer_reset", [&] { return qoz_window3d_timer_reset(missing); }},
        {"timer_get_milliseconds",
         [&] { return qoz_window3d_timer_get_milliseconds(missing, &real); }},
        {"timer_get_seconds", [&] { return qoz_window3d_timer_get_seconds(missing, &real); }},
        {"clear_buffer", [&] { return qoz_window3d_keyboard_clear_buffer(missing); }},
        {"is_key_down",
         [&] { return qoz_window3d_keyboard_is_key_down(missing, vyk::KEY_A, &value); }},
        {"is_key_down_raw", [&] { return qoz_window3d_keyboard_is_key_down_raw(missing, 0, &value); }},
        {"set_key_state",
         [&] { return qoz_window3d_keyboard_set_key_state(missing, vyk::KEY_A, 1); }},
        {"set_virtual_key_state",
         [&] { return qoz_window3d_keyboard_set_virtual_key_state(missing, 0, 1); }},
        {"convert_vk_to_kc", [&] { return qoz_window3d_keyboard_convert_vk_to_kc(missing, 53); }},
        {"convert_kc_to_vk",
         [&] { return qoz_window3d_keyboard_convert_kc_to_vk(missing, vyk::KEY_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), 0);
        EXPECT_EQ(value, 77);
        EXPECT_EQ(real, 7.5f);
    }
    // The post_signal case sent signal 3. Had the lookup fallen back to the existing window, the
    // peek would find 3 here instead of the 0 of an empty queue.
    EXPECT_EQ(only->peek_signal(), 0) << "nothing reached the window that exists";
}

TEST_F(CapiWindow, WithoutAnyWindowTheCurrentWindowsInputAnswersZero)
{
    // This test makes no call to window(), so there is no current window to find. One variable
    // serves every reading call, and the single check for 77 after them covers all their outputs.
    int value = 77;
    EXPECT_EQ(QOZ_C_Input_GetMousePos(&value, &value), 0);
    EXPECT_EQ(QOZ_C_Input_GetMouseWheelDelta(&value), 0);
    EXPECT_EQ(QOZ_C_Input_ResetMouseWheelDelta(), 0);
    EXPECT_EQ(QOZ_C_Input_GetMouseButtonState(1, &value), 0);
    EXPECT_EQ(qoz_input_keyboard_is_key_down(vyk::KEY_A, &value), 0);
    EXPECT_EQ(qoz_input_keyboard_clear_key_buffer(), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(QOZ_C_Input_MouseShowCursor(1), 1) << "the cursor needs no window";
}

TEST_F(CapiWindow, WindowZeroIsTheOnlyWindowFromAnyThread)
{
    // The window is made with the record of another thread's renderer, so the test's own thread is
    // not its render thread. Window 0 still reaches it, because with a single window the calling
    // thread does not matter.
    capitest::IdleThread renderer;
    Window3D* only = window(renderer.record());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(qoz_window3d_post_signal(0, 4), 1);
    EXPECT_EQ(on_other_thread<int>([] { return qoz_window3d_post_signal(0, 6); }), 1);
    // The second post has answered before this line runs, so the order is fixed: 4 from the test's
    // thread, then 6 from the other one.
    EXPECT_EQ(only->get_signal(), 4);
    EXPECT_EQ(only->get_signal(), 6);
}

TEST_F(CapiWindow, WithTwoWindowsWindowZeroIsTheCallersRenderThreadsAndAForeignThreadFindsNone)
{
    // This window belongs to the test's thread and the next one to the idle renderer's. With two
    // of them, 0 no longer means the sole window and is settled by the thread that calls.
    Window3D* mine = window();
    capitest::IdleThread renderer;
    Window3D* other = window(renderer.record());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(other, nullptr);

    EXPECT_EQ(qoz_window3d_post_signal(0, 4), 1);
    EXPECT_EQ(QOZ_C_Window_SetBgColor(0, 0.25f, 0.5f, 0.75f, 1.0f), 1);
    EXPECT_EQ(mine->get_signal(), 4);
    EXPECT_EQ(other->peek_signal(), 0);
    // The four components differ, so a swapped pair would show, and each is a sum of powers of two
    // that a float holds exactly, which makes the comparison by equality valid.
    const vyk::vec4 colour = mine->get_bgcolor();
    EXPECT_EQ(std::vector<float>({colour.x, colour.y, colour.z, colour.w}),
              std::vector<float>({0.25f, 0.5f, 0.75f, 1.0f}));

    // The helper thread renders neither window, so 0 names none for it and the call answers 0. The
    // two peeks further down confirm that signal 6 was not put in either queue.
    EXPECT_EQ(on_other_thread<int>([] { return qoz_window3d_post_signal(0, 6); }), 0);
    EXPECT_EQ(on_other_thread<int>([] {
                  int delta = 0;
                  return QOZ_C_Input_GetMouseWheelDelta(&delta);
              }),
              0);
    EXPECT_EQ(mine->peek_signal(), 0);
    EXPECT_EQ(other->peek_signal(), 0);
    // By its id a foreign thread reaches either window.
    const int other_id = other->getid();
    EXPECT_EQ(on_other_thread<int>([other_id] { return qoz_window3d_post_signal(other_id, 6); }),
              1);
    EXPECT_EQ(other->get_signal(), 6);
}

// ---- Signals ----

TEST_F(CapiWindow, SignalsComeOutInOrderAndZeroIsAnsweredButNeverQueued)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int id = win->getid();
    // Both rounds use the same window and queue, so the second one starts properly because the
    // first takes out everything it posted.
    for (bool from_other_thread : {false, true}) {
        SCOPED_TRACE(from_other_thread ? "posted from another thread" : "posted here");
        auto post = [id](int signal) { return qoz_window3d_post_signal(id, signal); };
        // Posting 0 answers 1 but adds nothing, since 0 is what a read gives for an empty queue.
        // After 3, 0, 5 the queue holds 3, 5.
        for (int signal : {3, 0, 5}) {
            const int answer =
                from_other_thread ? on_other_thread<int>([&] { return post(signal); }) : post(signal);
            EXPECT_EQ(answer, 1) << "signal " << signal;
        }
        int got = -1;
        EXPECT_EQ(qoz_window3d_peek_signal(0, &got), 1);
        EXPECT_EQ(got, 3);
        EXPECT_EQ(qoz_window3d_peek_signal(0, &got), 1);
        EXPECT_EQ(got, 3) << "peeking keeps the signal";
        std::vector<int> taken;
        // Three reads for two queued signals: they give 3, 5 and then 0. The last read still
        // answers 1, so a caller recognises an empty queue by the value and not by the answer.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(qoz_window3d_get_signal(0, &got), 1);
            taken.push_back(got);
        }
        EXPECT_EQ(taken, std::vector<int>({3, 5, 0}));
        EXPECT_EQ(qoz_window3d_peek_signal(0, &got), 1);
        EXPECT_EQ(got, 0);
    }
}

TEST_F(CapiWindow, WithoutAPlaceToWriteItASignalStaysQueued)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(qoz_window3d_post_signal(0, 9), 1);
    // A null output makes both calls answer 0. The get must refuse before it removes anything: if
    // it took the signal first, 9 would be lost and the last read would give 0.
    EXPECT_EQ(qoz_window3d_peek_signal(0, nullptr), 0);
    EXPECT_EQ(qoz_window3d_get_signal(0, nullptr), 0);
    int got = 0;
    EXPECT_EQ(qoz_window3d_get_signal(0, &got), 1);
    EXPECT_EQ(got, 9);
}

TEST_F(CapiWindow, SignalsPostedByTwoThreadsWhileTakenArriveOnceEachInTheirPostersOrder)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int id = win->getid();
    // The count must stay below 100000, or a sequence number would run into the poster's part of
    // the value. Signal 201500 splits into poster 2 and number 1500.
    constexpr int PER_THREAD = 2000;
    // Thread t posts t * 100000 + 1, + 2, ...: the value tells poster and order.
    auto poster = [id](int thread_index) {
        for (int i = 1; i <= PER_THREAD; ++i)
            qoz_window3d_post_signal(id, thread_index * 100000 + i);
    };
    std::vector<int> taken;
    // Stopping at 0 means the queue is empty at this moment, not that the posters have finished,
    // so the caller has to repeat it.
    auto take_available = [&] {
        int signal = 0;
        while (qoz_window3d_get_signal(id, &signal) == 1 && signal != 0)
            taken.push_back(signal);
    };
    // Each thread raises the counter after its last post, so once it reads 2 every signal has been
    // posted.
    std::atomic<int> posters_done{0};
    auto post_then_finish = [&](int thread_index) {
        poster(thread_index);
        ++posters_done;
    };
    std::thread first(post_then_finish, 1);
    std::thread second(post_then_finish, 2);
    // Draining while the posters run is what makes takes and posts overlap. Signals can still
    // arrive between the last drain and the check of the counter, so one more drain follows the
    // joins.
    while (posters_done < 2)
        take_available();
    first.join();
    second.join();
    take_available();

    ASSERT_EQ(taken.size(), static_cast<size_t>(2 * PER_THREAD));
    // Holds the number expected next from each poster; index 0 is a filler, as posters count from
    // 1. Signal 100001 matches next[1] = 1 and raises it to 2, so a repeated, skipped or reordered
    // signal fails at once.
    int next[3] = {0, 1, 1};
    for (int signal : taken) {
        const int thread_index = signal / 100000;
        ASSERT_TRUE(thread_index == 1 || thread_index == 2) << signal;
        ASSERT_EQ(signal % 100000, next[thread_index]) << "poster " << thread_index;
        ++next[thread_index];
    }
}

TEST_F(CapiWindow, AnotherThreadSetsTheColourAndResetsTheStopwatchWhileTheWindowReadsThem)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int id = win->getid();
    // Gives the colour four equal components before the other thread starts, so that the first
    // read in the loop already meets the condition it checks.
    ASSERT_EQ(QOZ_C_Window_SetBgColor(id, 1, 1, 1, 1), 1);
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int i = 0; i < 500; ++i) {
            // Alternates between all zeros and all ones, so a read that mixes two writes has
            // unequal components, such as 1, 1, 0, 0.
            const float v = static_cast<float>(i % 2);
            QOZ_C_Window_SetBgColor(id, v, v, v, v);
            qoz_window3d_timer_reset(id);
        }
        done = true;
    });
    // The loop notes a failure in a flag instead of using an ASSERT, which would return from the
    // test with the thread still joinable, and destroying such a std::thread ends the program.
    bool whole = true;
    while (!done && whole) {
        const vyk::vec4 colour = win->get_bgcolor();
        // Starting at -1 means that a call which answers 1 without writing the time also fails the
        // check.
        float ms = -1;
        whole = colour.x == colour.y && colour.y == colour.z && colour.z == colour.w &&
                qoz_window3d_timer_get_milliseconds(id, &ms) == 1 && ms >= 0.0f;
    }
    other.join();
    EXPECT_TRUE(whole) << "a colour half written or a stopwatch read failed";
}

// ---- Size, stopwatch and what this platform does not have ----

TEST_F(CapiWindow, WithoutARenderWindowTheSizeIsZeroAndCannotChange)
{
    // The recording renderer makes no render window.
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->get_render_window(), nullptr);
    int width = -1, height = -1;
    // The answer 1 says that the window was found, and the zeros replace the -1 sentinels, so a
    // missing render window counts as a size of zero and not as a failure. The resize below does
    // fail.
    EXPECT_EQ(QOZ_C_Window_GetSize(0, &width, &height), 1);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(QOZ_C_Window_GetSize(0, nullptr, nullptr), 1);
    EXPECT_EQ(qoz_window_update_size(0, 48, 40), 0);
}

TEST_F(CapiWindow, PositionScreenSizeAndTransparencyAreRefusedWithOutputsUntouched)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    // The window exists, so the zeros come from the operations themselves and not from a failed
    // lookup.
    int x = 11, y = 12;
    EXPECT_EQ(qoz_window_get_position(0, &x, &y), 0);
    EXPECT_EQ(qoz_window_get_screen_size(0, &x, &y), 0);
    EXPECT_EQ(qoz_window_set_position(0, 5, 6), 0);
    EXPECT_EQ(qoz_window_set_alpha(0, 0.5f), 0);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 12);
}

TEST_F(CapiWindow, TheStopwatchCountsFromItsResetInMillisecondsAndSeconds)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(qoz_window3d_timer_reset(0), 1);
    // sleep_for blocks for at least the time given, so 30 ms is a firm lower bound. There is no
    // upper one, because a busy machine may sleep longer.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    float ms = 0, s = 0;
    ASSERT_EQ(qoz_window3d_timer_get_milliseconds(0, &ms), 1);
    ASSERT_EQ(qoz_window3d_timer_get_seconds(0, &s), 1);
    EXPECT_GE(ms, 30.0f);
    EXPECT_GE(s, 0.030f);
    // The factor leaves room for float rounding: a first reading of 30 ms requires at least 29.97
    // ms from the later one.
    EXPECT_GE(s * 1000.0f, ms * 0.999f) << "seconds are read after milliseconds";

    // Taken before the reset, while the end is taken after the reading, so this span encloses what
    // the stopwatch measured. The reading may exceed it by 1 ms at most.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(qoz_window3d_timer_reset(0), 1);
    ASSERT_EQ(qoz_window3d_timer_get_milliseconds(0, &ms), 1);
    const std::chrono::duration<float, std::milli> since =
        std::chrono::steady_clock::now() - before;
    EXPECT_LE(ms, since.count() + 1.0f);
    EXPECT_EQ(qoz_window3d_timer_get_milliseconds(0, nullptr), 0);
    EXPECT_EQ(qoz_window3d_timer_get_seconds(0, nullptr), 0);
}

// ---- Keyboard ----

TEST_F(CapiWindow, KeyStatesAreReadByKeyCodeOrVirtualKeyAndOnlyAOneIsDown)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    // Up arrow is virtual key 126, A is 0, Escape 53.
    ASSERT_EQ(qoz_window3d_keyboard_set_key_state(0, vyk::KEY_UP, 1), 1);
    // Setting wraps the virtual key at 256, so 300 lands on 300 - 256 = 44, which the table below
    // reads back as down.
    ASSERT_EQ(qoz_window3d_keyboard_set_virtual_key_state(0, 300, 1), 1);
    // The state 2 is accepted with an answer of 1, yet both ways of reading report the key as up,
    // because they count just a state of 1 as down.
    ASSERT_EQ(qoz_window3d_keyboard_set_virtual_key_state(0, 53, 2), 1);

    struct Case {
        const char* what;
        bool raw;
        int key;
        int down;
    };
    const Case cases[] = {
        {"up arrow by key code", false, vyk::KEY_UP, 1},
        {"up arrow by virtual key", true, 126, 1},
        {"virtual key 300 wraps to 44", true, 44, 1},
        {"a state of 2 is not down", true, 53, 0},
        {"a state of 2 is not down by key code", false, vyk::KEY_ESCAPE, 0},
        {"virtual key 256 is beyond the states", true, 256, 0},
        {"a negative virtual key is beyond the states", true, -1, 0},
        {"a key never pressed", false, vyk::KEY_A, 0},
        {"a key code without a virtual key does not read key A", false, 5000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With -1 as the start value, an expected 0 must have been written by the call, also for
        // keys beyond the states.
        int down = -1;
        const int answer = c.raw ? qoz_window3d_keyboard_is_key_down_raw(0, c.key, &down)
                                 : qoz_window3d_keyboard_is_key_down(0, c.key, &down);
        EXPECT_EQ(answer, 1);
        EXPECT_EQ(down, c.down);
    }
    EXPECT_EQ(qoz_window3d_keyboard_is_key_down(0, vyk::KEY_UP, nullptr), 1);
    EXPECT_EQ(qoz_window3d_keyboard_is_key_down_raw(0, 126, nullptr), 1);
    int down = -1;
    EXPECT_EQ(qoz_input_keyboard_is_key_down(vyk::KEY_UP, &down), 1);
    EXPECT_EQ(down, 1) << "the current window's keyboard";

    EXPECT_EQ(qoz_input_keyboard_clear_key_buffer(), 1);
    EXPECT_FALSE(win->keyboard_is_key_down_raw(126));
    EXPECT_FALSE(win->keyboard_is_key_down_raw(44));
    // The first clearing released key 44, so it is pressed again. Otherwise the second clearing
    // function would have nothing to clear and its check would prove nothing.
    ASSERT_EQ(qoz_window3d_keyboard_set_virtual_key_state(0, 44, 1), 1);
    EXPECT_EQ(qoz_window3d_keyboard_clear_buffer(0), 1);
    EXPECT_FALSE(win->keyboard_is_key_down_raw(44));
    EXPECT_EQ(qoz_window3d_keyboard_update_buffer(0), 0) << "there is nothing to update";
}

TEST_F(CapiWindow, AKeyCodeWithoutAVirtualKeyStoresNothing)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    // Converting key code 5000 gives 0, which is also the virtual key of A. The setter must
    // therefore refuse such a code rather than store under the converted value; the scan from 0 to
    // 255 would find A down.
    EXPECT_EQ(qoz_window3d_keyboard_set_key_state(0, 5000, 1), 0);
    EXPECT_EQ(qoz_window3d_keyboard_set_key_state(0, -1, 1), 0);
    for (unsigned int vk = 0; vk < 256; ++vk)
        ASSERT_FALSE(win->keyboard_is_key_down_raw(vk)) << "virtual key " << vk;
}

TEST_F(CapiWindow, KeyCodesAndVirtualKeysConvertBothWays)
{
    // The conversions take a window id and answer 0 when it finds no window, so one has to exist
    // although no key state is used.
    ASSERT_NE(window(), nullptr);
    struct Case {
        int key_code;
        int virtual_key;
    };
    const Case pairs[] = {{vyk::KEY_ESCAPE, 53}, {vyk::KEY_UP, 126}, {vyk::KEY_A, 0}};
    for (const Case& c : pairs) {
        EXPECT_EQ(qoz_window3d_keyboard_convert_kc_to_vk(0, c.key_code), c.virtual_key);
        EXPECT_EQ(qoz_window3d_keyboard_convert_vk_to_kc(0, c.virtual_key), c.key_code);
    }
    // 0 stands for no conversion here but is also the proper virtual key of A, so a caller cannot
    // tell the two apart by the answer.
    EXPECT_EQ(qoz_window3d_keyboard_convert_kc_to_vk(0, 5000), 0);
    EXPECT_EQ(qoz_window3d_keyboard_convert_vk_to_kc(0, 255), 0);
    EXPECT_EQ(qoz_window3d_keyboard_convert_vk_to_kc(0, -1), 0);
}

// ---- Mouse ----

TEST_F(CapiWindow, MouseStateIsWhatTheHostsLastEventsLeft)
{
    Window3D* win = window();
    ASSERT_NE(win, nullptr);
    const int id = win->getid();
    // The order matters: the press at 10, 20 is followed by a move to 30, 40, and the position
    // read is the move's. The wheel event after it changes the delta and leaves the position
    // alone.
    ASSERT_TRUE(core->event_mouse_down(id, qoz::INPUT_MOUSE_BUTTON_RIGHT, 10, 20, 0));
    ASSERT_TRUE(core->event_mouse_move(id, 30, 40, 0));
    ASSERT_TRUE(core->event_mouse_wheel(id, 0, 0, -3, 0));

    int x = -1, y = -1, delta = 0;
    EXPECT_EQ(QOZ_C_Input_GetMousePos(&x, &y), 1);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    // Reset so that the next call, which passes null for x, has to write y itself.
    y = -1;
    EXPECT_EQ(QOZ_C_Input_GetMousePos(nullptr, &y), 1);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(QOZ_C_Input_GetMouseWheelDelta(&delta), 1);
    EXPECT_EQ(delta, -3);
    EXPECT_EQ(QOZ_C_Input_ResetMouseWheelDelta(), 1);
    EXPECT_EQ(QOZ_C_Input_GetMouseWheelDelta(&delta), 1);
    EXPECT_EQ(delta, 0);
    EXPECT_EQ(QOZ_C_Input_GetMouseWheelDelta(nullptr), 1);

    struct Case {
        int button;
        int preset;
        int state;
    };
    // The preset 7 is neither state, which separates a written 0 from no write. Buttons 3 and 0
    // still answer 1, so a caller must initialise its variable, as the answer does not reveal an
    // unknown button.
    const Case cases[] = {
        {1, 7, 0},
        {2, 7, 1},
        {3, 7, 7},  // an unknown button writes nothing
        {0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button);
        int state = c.preset;
        EXPECT_EQ(QOZ_C_Input_GetMouseButtonState(c.button, &state), 1);
        EXPECT_EQ(state, c.state);
    }
    // Unlike the position and wheel calls, which answer 1 when an output is null, this one answers
    // 0.
    EXPECT_EQ(QOZ_C_Input_GetMouseButtonState(1, nullptr), 0);

    ASSERT_TRUE(core->event_mouse_up(id, qoz::INPUT_MOUSE_BUTTON_RIGHT, 10, 20, 0));
    ASSERT_TRUE(core->event_mouse_down(id, qoz::INPUT_MOUSE_BUTTON_LEFT, 10, 20, 0));
    // Each variable starts at the opposite of the expected state, so both calls must write: left
    // goes from 0 to 1 and right from 1 to 0.
    int left = 0, right = 1;
    EXPECT_EQ(QOZ_C_Input_GetMouseButtonState(1, &left), 1);
    EXPECT_EQ(QOZ_C_Input_GetMouseButtonState(2, &right), 1);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

}  // namespace
