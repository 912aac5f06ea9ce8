// User libraries through the script API on a window of the recording renderer: what loading
// logs, the arguments and answers each entry point gets and gives, ids after unloading, and a
// library unloaded while other threads still run in it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/capi/capi_utils_dylib.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gpu/temp_folder.h"
#include "tests/host/capi/capi_fixture.h"
#include "tests/host/capi/dylib/user_library_gate.h"
#include "tests/support/names_not_files.h"

namespace capi_utils_dylib_test {

namespace {

const int NO_ID = -7;
const int NO_RESULT = -9;
const int NO_WINDOW = 999;

const std::string FULL_LIBRARY = std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_full_x64.so";
const std::string FRAME_ONLY_LIBRARY =
    std::string(ZORVANE_TEST_DYLIB_DIR) + "dylib_test_frame_only_x64.so";

std::string formatted(const char* format, const void* pointer)
{
    char text[128];
    std::snprintf(text, sizeof(text), format, pointer);
    return text;
}

class CapiUserLibrary : public capitest::StartedCore {
protected:
    void SetUp() override
    {
        StartedCore::SetUp();
        ASSERT_NE(window(), nullptr);
    }

    // The library's id; the test fails at once when it does not load.
    int load(const std::string& path)
    {
        int id = NO_ID;
        EXPECT_EQ(qoz_utils_dylib_load(0, path.c_str(), &id), 1) << path;
        EXPECT_NE(id, NO_ID);
        return id;
    }

    // The load lines and the entry-point lines, in the order logged.
    static std::vector<std::string> load_lines(LogCapture& log)
    {
        std::vector<std::string> found;
        for (const std::string& line : log.lines())
            if (line.find("Loading ") == 0 || line.find("function pointer") != std::string::npos ||
                line.find("Unable to load ") == 0)
                found.push_back(line);
        return found;
    }
};

// One call of the script API on a library, answering 1 or 0 with the entry point's answer
// through `result`.
struct EntryCall {
    const char* what;
    std::function<int(int window_id, int id, int* result)> call;
};

const std::vector<EntryCall>& every_call_but_get_message()
{
    static const std::vector<EntryCall> calls = {
        {"start",
         [](int w, int id, int* r) { return qoz_utils_dylib_start(w, id, 3, 4, "go", r); }},
        {"stop", [](int w, int id, int* r) { return qoz_utils_dylib_stop(w, id, "bye", r); }},
        {"frame",
         [](int w, int id, int* r) { return qoz_utils_dylib_frame(w, id, 0.5f, "tick", r); }},
        {"resize",
         [](int w, int id, int* r) { return qoz_utils_dylib_resize(w, id, 640, 480, nullptr, r); }},
        {"set_message",
         [](int w, int id, int* r) { return qoz_utils_dylib_set_message(w, id, "hi", r); }},
    };
    return calls;
}

TEST_F(CapiUserLibrary, FrameOnlyLibraryLoadsWithFiveEntryPointsNotFoundAndAnswersZeroForThem)
{
    LogCapture log;
    const int id = load(FRAME_ONLY_LIBRARY);
    EXPECT_EQ(load_lines(log),
              (std::vector<std::string>{"Loading " + FRAME_ONLY_LIBRARY + "...",
                                        "qoz_dylib_start() function pointer NOT found",
                                        "qoz_dylib_stop() function pointer NOT found",
                                        "qoz_dylib_frame() function pointer found",
                                        "qoz_dylib_resize() function pointer NOT found",
                                        "qoz_dylib_set_message() function pointer NOT found",
                                        "qoz_dylib_get_message() function pointer NOT found"}));

    for (const EntryCall& c : every_call_but_get_message()) {
        int result = NO_RESULT;
        EXPECT_EQ(c.call(0, id, &result), 1) << c.what;
        EXPECT_EQ(result, std::string(c.what) == "frame" ? 5 : 0) << c.what;
        EXPECT_EQ(c.call(0, id, nullptr), 1) << c.what << " without a result pointer";
    }
    EXPECT_EQ(qoz_utils_dylib_get_message(0, id), nullptr);
    EXPECT_EQ(qoz_utils_dylib_unload(0, id), 1);
}

TEST_F(CapiUserLibrary, LibraryTheLoaderRefusesLogsItsErrorTextAndGivesNoId)
{
    const std::string missing = std::string(ZORVANE_TEST_DYLIB_DIR) + "no_such_library.so";
    LogCapture log;
    int id = NO_ID;
    EXPECT_EQ(qoz_utils_dylib_load(0, missing.c_str(), &id), 0);
    EXPECT_EQ(id, NO_ID);
    const std::vector<std::string> lines = load_lines(log);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Loading " + missing + "...");
    // The loader's own text: it names the file and why.
    const std::string failure = "Unable to load " + missing + " - Error: ";
    EXPECT_EQ(lines[1].rfind(failure, 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(missing, failure.size()), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find("No such file"), std::string::npos) << lines[1];
}

// A library's name taken by a folder, a named pipe or a device: no library, the loader's failure
// line naming the file, and no wait on the pipe, which the loader's own open would make.
TEST_F(CapiUserLibrary, ANameThatIsNoRegularFileIsRefusedBeforeTheLoaderOpensIt)
{
    TempFolder folder;
    const NamesNotFiles names(folder.path(""), "library.so");
    for (const NameInPlace& name : names.all()) {
        SCOPED_TRACE(name.kind);
        LogCapture log;
        int id = NO_ID;
        int answer = -1;
        EXPECT_TRUE(returns_without_waiting(
            name, [&] { answer = qoz_utils_dylib_load(0, name.path.c_str(), &id); }));
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(id, NO_ID);
        const std::vector<std::string> lines = load_lines(log);
        ASSERT_EQ(lines.size(), 2u);
        const std::string failure = "Unable to load " + name.path + " - Error: " + name.path + ": ";
        EXPECT_EQ(lines[1].rfind(failure, 0), 0u) << lines[1];
    }
}

TEST_F(CapiUserLibrary, LoadWithoutNameOrWindowGivesZeroAndLogsNothing)
{
    struct Case {
        const char* what;
        const char* filename;
        int window_id;
    };
    const Case cases[] = {
        {"null name", nullptr, 0},
        {"no such window", FULL_LIBRARY.c_str(), NO_WINDOW},
    };
    for (const Case& c : cases) {
        LogCapture log;
        int id = NO_ID;
        EXPECT_EQ(qoz_utils_dylib_load(c.window_id, c.filename, &id), 0) << c.what;
        EXPECT_EQ(id, NO_ID) << c.what;
        EXPECT_TRUE(load_lines(log).empty()) << c.what;
    }
}

// The window of every call but start is not looked at; start passes the context the renderer
// gives for the window's render window, none on the recording renderer.
TEST_F(CapiUserLibrary, EachEntryPointGetsItsArgumentsAndItsAnswerComesBack)
{
    const int id = load(FULL_LIBRARY);
    struct Case {
        const char* what;
        int window_id;
        int answer;
        std::string report;
    };
    const Case cases[] = {
        {"start", 0, 10, formatted("start(%p, 3, 4, go, null)", nullptr)},
        {"stop", NO_WINDOW, 11, "stop(bye, null)"},
        {"frame", NO_WINDOW, 14, "frame(tick, null, 0.5)"},
        {"resize", NO_WINDOW, 15, "resize(640, 480, null, null)"},
        {"set_message", NO_WINDOW, 16, "set_message(hi)"},
    };
    const std::vector<EntryCall>& calls = every_call_but_get_message();
    for (size_t i = 0; i < calls.size(); ++i) {
        const Case& c = cases[i];
        ASSERT_EQ(std::string(calls[i].what), c.what);
        int result = NO_RESULT;
        EXPECT_EQ(calls[i].call(c.window_id, id, &result), 1) << c.what;
        EXPECT_EQ(result, c.answer) << c.what;
        const char* report = qoz_utils_dylib_get_message(NO_WINDOW, id);
        ASSERT_NE(report, nullptr) << c.what;
        EXPECT_EQ(std::string(report), c.report);
    }

    // Start alone needs its window.
    int result = NO_RESULT;
    EXPECT_EQ(qoz_utils_dylib_start(NO_WINDOW, id, 3, 4, "go", &result), 0);
    EXPECT_EQ(result, NO_RESULT);
    EXPECT_EQ(qoz_utils_dylib_unload(0, id), 1);
}

TEST_F(CapiUserLibrary, TwoLoadsGiveTwoIdsAndAnUnloadedIdGivesZeroWhileTheOtherWorks)
{
    const int first = load(FULL_LIBRARY);
    const int second = load(FULL_LIBRARY);
    EXPECT_NE(first, second);

    EXPECT_EQ(qoz_utils_dylib_unload(NO_WINDOW, first), 0) << "unloading needs the window";
    EXPECT_EQ(qoz_utils_dylib_unload(0, first), 1);
    EXPECT_EQ(qoz_utils_dylib_unload(0, first), 0);
    for (const EntryCall& c : every_call_but_get_message()) {
        int result = NO_RESULT;
        EXPECT_EQ(c.call(0, first, &result), 0) << c.what;
        EXPECT_EQ(result, NO_RESULT) << c.what;
    }
    EXPECT_EQ(qoz_utils_dylib_get_message(0, first), nullptr);

    // The same file stays loaded for the other id.
    int result = NO_RESULT;
    EXPECT_EQ(qoz_utils_dylib_frame(0, second, 2.0f, "again", &result), 1);
    EXPECT_EQ(result, 14);
    ASSERT_NE(qoz_utils_dylib_get_message(0, second), nullptr);
    EXPECT_EQ(std::string(qoz_utils_dylib_get_message(0, second)), "frame(again, null, 2)");
    EXPECT_EQ(qoz_utils_dylib_unload(0, second), 1);
}

// Two threads are inside the library's frame when the window's thread unloads it: the id is
// gone at once, but the library stays loaded until the last of them returns, and is then
// closed.
class CapiUserLibraryThreads : public CapiUserLibrary {};

TEST_F(CapiUserLibraryThreads, UnloadDuringFramesOnTwoThreadsClosesTheLibraryAfterTheLastReturns)
{
    const int id = load(FULL_LIBRARY);
    UserLibraryGate gate;
    const std::string message = formatted("gate %p", &gate);
    int results[2] = {NO_RESULT, NO_RESULT};
    int answers[2] = {NO_RESULT, NO_RESULT};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&, t] {
            answers[t] = qoz_utils_dylib_frame(NO_WINDOW, id, 1.0f, message.c_str(), &results[t]);
        });
    while (gate.entered < 2)
        std::this_thread::yield();

    EXPECT_EQ(qoz_utils_dylib_unload(0, id), 1);
    EXPECT_FALSE(gate.unloaded) << "closed under the running frames";
    int result = NO_RESULT;
    EXPECT_EQ(qoz_utils_dylib_frame(0, id, 1.0f, "tick", &result), 0);
    EXPECT_EQ(qoz_utils_dylib_get_message(0, id), nullptr);

    gate.open = true;
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < 2; ++t) {
        EXPECT_EQ(answers[t], 1) << "thread " << t;
        EXPECT_EQ(results[t], 12) << "thread " << t;
    }
    EXPECT_TRUE(gate.unloaded) << "still loaded after the last frame returned";
}

// The list is shared by every window's thread: loads and unloads on one thread while another
// calls into a library that stays loaded.
TEST_F(CapiUserLibraryThreads, CallsIntoOneLibraryGoOnWhileAnotherThreadLoadsAndUnloads)
{
    const int stable = load(FRAME_ONLY_LIBRARY);
    std::atomic<bool> done{false};
    int failures = 0;
    std::thread caller([&] {
        while (!done) {
            int result = NO_RESULT;
            if (qoz_utils_dylib_frame(NO_WINDOW, stable, 1.0f, nullptr, &result) != 1 ||
                result != 5)
                ++failures;
        }
    });
    for (int round = 0; round < 50; ++round) {
        std::vector<int> ids;
        for (int i = 0; i < 4; ++i)
            ids.push_back(load(FULL_LIBRARY));
        for (int id : ids)
            EXPECT_EQ(qoz_utils_dylib_unload(0, id), 1);
    }
    done = true;
    caller.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(qoz_utils_dylib_unload(0, stable), 1);
}

}  // namespace

}  // namespace capi_utils_dylib_test
