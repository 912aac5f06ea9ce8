// The shared script variables (each variable alone, then the core's store) and the core's list
// of dropped files.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host/core/core_3d.h"
#include "host/core/core_3d_script_shared_variable.h"

namespace core_3d_shared_variables_test {

namespace {

using qoz::Core3D;
using Var = qoz::Core3D_ScriptSharedVariable;

// ---- One variable ----

enum Kind { NONE, FLOAT, INTEGER, STRING };

// Reduces the three kind flags of a variable to one value that a table row can compare. With
// several flags set, the first of float, integer and string would win, so the flag count is
// checked before that choice could hide the error. NONE is a real outcome here, expected after an
// init with an unknown type and after cleanup.
Kind kind_of(const Var& v)
{
    // The sum counts the set flags: 1 for a normal variable, 0 for one without a kind.
    const int flags = v.is_float() + v.is_integer() + v.is_string();
    EXPECT_LE(flags, 1) << "at most one kind flag is set";
    if (v.is_float())
        return FLOAT;
    if (v.is_integer())
        return INTEGER;
    return v.is_string() ? STRING : NONE;
}

// One row of the table. The runner applies act to a new variable, then compares what it answers
// with result and the variable's state with kind, name and count; check looks at the stored values
// last.
struct VariableCase {
    const char* what;
    // Runs the operations; answers the result of the last init, true when there is none.
    std::function<bool(Var&)> act;
    bool result;
    Kind kind;
    const char* name;
    unsigned long count;
    // May be null when the common comparisons say enough, as in the rows where init is refused
    // outright; the runner tests for that before calling.
    std::function<void(const Var&)> check;
};

// The table is a function-local static, so it is built on the first call and the returned
// reference stays valid for the whole run.
const std::vector<VariableCase>& variable_cases()
{
    static const std::vector<VariableCase> cases = {
        {"a new variable is an empty float with no arrays", [](Var&) { return true; }, true,
         FLOAT, "", 0,
         [](const Var& v) {
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(v.getValue4f()[i], 0.0f);
                 EXPECT_EQ(v.getValue4i()[i], 0);
             }
             EXPECT_STREQ(v.getValueStr(), "");
             EXPECT_EQ(v.get_value_float(0), 0.0f);
             EXPECT_EQ(v.get_value_int(0), 0);
             EXPECT_STREQ(v.get_value_str(0), "");
         }},
        {"a float array holds elements below the count and ignores the count itself",
         [](Var& v) {
             // A count of 4 allows indices 0 to 3. The write to 3 has to stick, while the write to
             // 4 is one past the end and has to be dropped without an answer, so the check reads
             // 0.0 back at 4.
             const bool ok = v.init("speed", "float", 4);
             v.set_value_float(3, 1.5f);
             v.set_value_float(4, 1.0f);
             return ok;
         },
         true, FLOAT, "speed", 4,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_float(0), 0.0f);
             EXPECT_EQ(v.get_value_float(3), 1.5f);
             EXPECT_EQ(v.get_value_float(4), 0.0f);
             EXPECT_EQ(v.get_value_int(0), 0) << "no integer array was made";
         }},
        {"an integer array holds elements below the count",
         [](Var& v) {
             // The same boundary for integers: with a count of 3, index 2 keeps its 7 and the 9
             // sent to index 3 vanishes.
             const bool ok = v.init("ids", "integer", 3);
             v.set_value_int(2, 7);
             v.set_value_int(3, 9);
             return ok;
         },
         true, INTEGER, "ids", 3,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_int(2), 7);
             EXPECT_EQ(v.get_value_int(3), 0);
             EXPECT_EQ(v.get_value_float(2), 0.0f);
         }},
        {"a string array copies texts and ignores null",
         [](Var& v) {
             const bool ok = v.init("names", "string", 2);
             // The text is changed after it was handed over. If the variable kept only the
             // pointer, index 1 would no longer read "b".
             std::string text = "b";
             v.set_value_str(1, text.c_str());
             text = "changed";
             v.set_value_str(0, nullptr);
             v.set_value_str(2, "past the end");
             return ok;
         },
         true, STRING, "names", 2,
         [](const Var& v) {
             EXPECT_STREQ(v.get_value_str(0), "");
             EXPECT_STREQ(v.get_value_str(1), "b");
             EXPECT_STREQ(v.get_value_str(2), "");
         }},
        {"the type is compared exactly: Float is unknown and leaves no kind",
         [](Var& v) { return v.init("speed", "Float", 4); }, false, NONE, "speed", 4,
         [](const Var& v) { EXPECT_EQ(v.get_value_float(0), 0.0f); }},
        {"an unknown type keeps name and count but makes no array",
         [](Var& v) {
             // init answers false here and yet has already replaced the name and count. The three
             // setters that follow use index 0, which is below the count of 3, so only the absence
             // of an array can stop them.
             const bool ok = v.init("pos", "vector", 3);
             v.set_value_float(0, 1.0f);
             v.set_value_int(0, 1);
             v.set_value_str(0, "x");
             return ok;
         },
         false, NONE, "pos", 3,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_float(0), 0.0f);
             EXPECT_EQ(v.get_value_int(0), 0);
             EXPECT_STREQ(v.get_value_str(0), "");
         }},
        {"a count of 0 changes nothing", [](Var& v) { return v.init("n", "float", 0); }, false,
         FLOAT, "", 0, nullptr},
        {"a null name changes nothing", [](Var& v) { return v.init(nullptr, "float", 2); },
         false, FLOAT, "", 0, nullptr},
        {"a null type changes nothing", [](Var& v) { return v.init("n", nullptr, 2); }, false,
         FLOAT, "", 0, nullptr},
        {"an empty type changes nothing", [](Var& v) { return v.init("n", "", 2); }, false,
         FLOAT, "", 0, nullptr},
        {"an array too large to allocate changes nothing",
         [](Var& v) {
             // Gives the variable a valid state first, so that the refused init has something it
             // could damage.
             v.init("big", "integer", 2);
             v.set_value_int(1, 5);
             // ~0UL is the largest unsigned long, an element count no integer array can be
             // allocated for. The failure has to come back as false, with the name "big", the
             // count 2 and the stored 5 all still in place.
             return v.init("huge", "integer", ~0UL);
         },
         false, INTEGER, "big", 2, [](const Var& v) { EXPECT_EQ(v.get_value_int(1), 5); }},
        {"a later init keeps the arrays of other types",
         [](Var& v) {
             // The second init makes a string array and lowers the shared count from 4 to 2, while
             // the float array stays. Index 1 is still readable as 2.5, but index 3 is refused
             // although the older array has room for it.
             v.init("mix", "float", 4);
             v.set_value_float(1, 2.5f);
             return v.init("mix", "string", 2);
         },
         true, STRING, "mix", 2,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_float(1), 2.5f);
             EXPECT_EQ(v.get_value_float(3), 0.0f) << "the count is now 2";
         }},
        {"an older array stays bounded by its own size when the count grows",
         [](Var& v) {
             // The opposite of the previous row: the count grows to 100 while the float array
             // still has 4 elements. Index 50 passes the count but lies outside that array, so
             // both the write and the read must also respect the array's own size. Index 3 meets
             // both limits and keeps 3.5.
             v.init("mix", "float", 4);
             v.set_value_float(3, 3.5f);
             const bool ok = v.init("mix", "integer", 100);
             v.set_value_float(50, 1.0f);
             return ok;
         },
         true, INTEGER, "mix", 100,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_float(3), 3.5f);
             EXPECT_EQ(v.get_value_float(50), 0.0f);
             EXPECT_EQ(v.get_value_int(99), 0);
         }},
        {"init again makes a fresh zeroed array",
         [](Var& v) {
             // A second init with the same type does not carry values over: index 0 held 4 and
             // reads 0 afterwards, under the new name and count.
             v.init("a", "integer", 2);
             v.set_value_int(0, 4);
             return v.init("b", "integer", 3);
         },
         true, INTEGER, "b", 3, [](const Var& v) { EXPECT_EQ(v.get_value_int(0), 0); }},
        {"setting four ints after four floats switches the kind and keeps the floats",
         [](Var& v) {
             // The four-component values work without init, so the name stays empty and the count
             // 0. Floats and integers are stored apart: the second setter changes the kind but
             // must not overwrite the first four values.
             v.setValue4f(0.5f, 1.5f, 2.5f, 3.5f);
             v.setValue4i(1, 2, 3, 4);
             return true;
         },
         true, INTEGER, "", 0,
         [](const Var& v) {
             const float floats[4] = {0.5f, 1.5f, 2.5f, 3.5f};
             for (int i = 0; i < 4; ++i) {
                 EXPECT_EQ(v.getValue4f()[i], floats[i]);
                 EXPECT_EQ(v.getValue4i()[i], i + 1);
             }
         }},
        {"four floats set the float kind after an integer array",
         [](Var& v) {
             // setValue4f moves only the kind to float. The name, the count of 2 and the integer
             // array from init survive, so index 1 still reads 3.
             v.init("ids", "integer", 2);
             v.set_value_int(1, 3);
             v.setValue4f(1, 2, 3, 4);
             return true;
         },
         true, FLOAT, "ids", 2, [](const Var& v) { EXPECT_EQ(v.get_value_int(1), 3); }},
        {"a text is copied and read back; null keeps it",
         [](Var& v) {
             // Checks the single text, which is separate from the string array, in the same way:
             // the source changes after the call, and a null afterwards must leave "abc" alone.
             std::string text = "abc";
             v.setValueStr(text.c_str());
             text = "xyz";
             v.setValueStr(nullptr);
             return true;
         },
         true, STRING, "", 0, [](const Var& v) { EXPECT_STREQ(v.getValueStr(), "abc"); }},
        {"cleanup empties the name, the kinds and the arrays",
         [](Var& v) {
             // Two inits leave a float array and a string array behind, so cleanup has more than
             // the current kind to empty. Afterwards no kind is set, unlike a new variable, which
             // starts as a float.
             v.init("gone", "float", 3);
             v.init("gone", "string", 3);
             v.cleanup();
             return true;
         },
         true, NONE, "", 0,
         [](const Var& v) {
             EXPECT_EQ(v.get_value_float(0), 0.0f);
             EXPECT_STREQ(v.get_value_str(0), "");
         }},
    };
    return cases;
}

// Each row gets its own variable, so the rows are independent and can be added or reordered
// freely. The checks are non-fatal, which lets one run report all failing rows.
TEST(Core3DScriptSharedVariable, OperationsFollowTheTable)
{
    for (const VariableCase& c : variable_cases()) {
        // Adds the row's description to any failure inside this pass, since the line numbers of
        // the shared checks would not tell which row failed.
        SCOPED_TRACE(c.what);
        Var v;
        EXPECT_EQ(c.act(v), c.result);
        EXPECT_EQ(kind_of(v), c.kind);
        EXPECT_STREQ(v.get_name(), c.name);
        EXPECT_EQ(v.get_num_elements(), c.count);
        if (c.check)
            c.check(v);
    }
}

// Both variables exist at the same time, so the test promises distinct ids for living variables
// and says nothing about reuse after destruction.
TEST(Core3DScriptSharedVariable, EveryVariableHasItsOwnId)
{
    Var a;
    Var b;
    EXPECT_NE(a.getid(), b.getid());
}

// ---- The core's store ----

Var* make_named(const char* name, float first)
{
    // No test deletes the result; each passes it straight to shared_variable_add. The first
    // component serves as a mark that tells apart variables of the same name.
    Var* v = new Var;
    v->set_name(name);
    v->setValue4f(first, 0, 0, 0);
    return v;
}

// Reads the value inside the callback, while the core has the variable in hand, and carries out a
// copy instead of a pointer. When no variable matches, the callback does not run and -1 remains, a
// value none of the tests store.
float first_float(Core3D& core, const char* name)
{
    float value = -1.0f;
    core.shared_variable_apply(name, [&value](Var& v) { value = v.getValue4f()[0]; });
    return value;
}

// Two variables share the name "speed" and differ in value, so the reads show which one is found:
// 1, then 2 after the first kill. A third kill finds nothing left.
TEST(Core3DSharedVariables, LookupsTakeTheFirstOfANameAndKillsRemoveInOrder)
{
    Core3D core;
    ASSERT_TRUE(core.shared_variable_add(make_named("speed", 1.0f)));
    ASSERT_TRUE(core.shared_variable_add(make_named("speed", 2.0f)));
    ASSERT_TRUE(core.shared_variable_add(make_named("speedy", 3.0f)));

    EXPECT_EQ(first_float(core, "speed"), 1.0f);
    EXPECT_TRUE(core.shared_variable_kill("speed"));
    EXPECT_EQ(first_float(core, "speed"), 2.0f);
    EXPECT_TRUE(core.shared_variable_kill("speed"));
    EXPECT_FALSE(core.shared_variable_kill("speed"));
    // A null callback is enough where no variable should match, since only the answer matters.
    EXPECT_FALSE(core.shared_variable_apply("speed", nullptr));
    EXPECT_FALSE(core.shared_variable_apply("spee", nullptr)) << "names compare whole";
    // Neither the lookups nor the kills of "speed" may have touched a name that merely begins with
    // it.
    EXPECT_EQ(first_float(core, "speedy"), 3.0f);
}

TEST(Core3DSharedVariables, NullsAreRefused)
{
    Core3D core;
    EXPECT_FALSE(core.shared_variable_add(nullptr));
    EXPECT_FALSE(core.shared_variable_apply(nullptr, nullptr));
    EXPECT_FALSE(core.shared_variable_kill(nullptr));
}

TEST(Core3DSharedVariables, KillallAndStopEmptyTheStore)
{
    Core3D core;
    EXPECT_TRUE(core.shared_variable_killall()) << "an empty store";
    core.shared_variable_add(make_named("a", 1.0f));
    core.shared_variable_add(make_named("b", 1.0f));
    EXPECT_TRUE(core.shared_variable_killall());
    EXPECT_FALSE(core.shared_variable_apply("a", nullptr));

    // stop must empty the store as well, so a variable is added again after killall and has to be
    // gone once stop returns.
    core.shared_variable_add(make_named("c", 1.0f));
    EXPECT_TRUE(core.stop());
    EXPECT_FALSE(core.shared_variable_apply("c", nullptr));
}

// Scripts of several windows write four components while others read them: a reader always
// sees the four of one write, and creations and kills on other threads lose nothing.
TEST(Core3DSharedVariables, ConcurrentScriptsSeeWholeValues)
{
    Core3D core;
    core.shared_variable_add(make_named("pos", 0.0f));
    constexpr int ROUNDS = 3000;
    std::atomic<int> torn{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([&core, t] {
            for (int i = 0; i < ROUNDS; ++i) {
                // The first writer uses 0 to 2999 and the second 3000 to 5999, so no two writes
                // share a value and a mixture such as 5, 5, 3004, 3004 is recognisable. Integers
                // of this size are exact as floats.
                const float x = static_cast<float>(t * ROUNDS + i);
                core.shared_variable_apply("pos", [x](Var& v) { v.setValue4f(x, x, x, x); });
            }
        });
    threads.emplace_back([&core, &torn] {
        for (int i = 0; i < ROUNDS; ++i)
            core.shared_variable_apply("pos", [&torn](Var& v) {
                // The pointer leads into the variable itself, so the comparison has to happen
                // inside the callback; using it after apply returns could meet a later write.
                const float* f = v.getValue4f();
                if (f[0] != f[1] || f[0] != f[2] || f[0] != f[3])
                    ++torn;
            });
    });
    threads.emplace_back([&core] {
        for (int i = 0; i < ROUNDS; ++i) {
            // Only this thread touches "tmp", so the kill right after the add must succeed each
            // time. Meanwhile the store's contents keep changing under the threads that look up
            // "pos".
            core.shared_variable_add(make_named("tmp", 0.0f));
            EXPECT_TRUE(core.shared_variable_kill("tmp"));
        }
    });
    // The threads hold references to core and torn, so all must end before the results are read
    // and the locals go away.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_FALSE(core.shared_variable_apply("tmp", nullptr));
}

// ---- Dropped files ----

TEST(Core3DDropFiles, PathsComeBackInDropOrder)
{
    Core3D core;
    EXPECT_TRUE(core.drop_files_add("/tmp/a.png"));
    EXPECT_TRUE(core.drop_files_add("/tmp/b.obj"));
    // A refused null must not take a place in the list either, hence the count of 2 below.
    EXPECT_FALSE(core.drop_files_add(nullptr));
    ASSERT_EQ(core.drop_files_get_num_files(), 2u);

    char buffer[Core3D::DROP_FILE_PATH_SIZE] = {};
    // Reading index 1 before index 0 shows that a read goes by position and does not take the path
    // out of the list.
    ASSERT_TRUE(core.drop_files_get_file_by_index(1, buffer));
    EXPECT_STREQ(buffer, "/tmp/b.obj");
    ASSERT_TRUE(core.drop_files_get_file_by_index(0, buffer));
    EXPECT_STREQ(buffer, "/tmp/a.png") << "a shorter path leaves nothing of a longer one";
}

TEST(Core3DDropFiles, ALongPathIsReadBackAsItsFirst1023Characters)
{
    Core3D core;
    std::string path(2000, 'p');
    // Repeating a to z makes position visible: a copy that started at the wrong offset would
    // differ, which 2000 equal letters would hide.
    for (size_t i = 0; i < path.size(); ++i)
        path[i] = static_cast<char>('a' + i % 26);
    ASSERT_TRUE(core.drop_files_add(path.c_str()));

    // One byte past the buffer's size shows the copy stays inside it.
    std::vector<char> buffer(Core3D::DROP_FILE_PATH_SIZE + 1, '#');
    ASSERT_TRUE(core.drop_files_get_file_by_index(0, buffer.data()));
    // The buffer's 1024 bytes hold 1023 characters and the terminator, so index 1023 must be zero
    // and index 1024, the extra byte, must still be '#'.
    EXPECT_EQ(std::string(buffer.data()), path.substr(0, 1023));
    EXPECT_EQ(buffer[1023], '\0');
    EXPECT_EQ(buffer[1024], '#');
}

TEST(Core3DDropFiles, RefusedReadsLeaveTheBufferUntouched)
{
    Core3D core;
    char buffer[Core3D::DROP_FILE_PATH_SIZE];
    // The fill has no zero byte, so even a refused read that only wrote an empty string would be
    // noticed at the first byte, and one that padded the buffer at the last.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(core.drop_files_get_file_by_index(0, buffer)) << "an empty list";
    core.drop_files_add("/tmp/only");
    EXPECT_FALSE(core.drop_files_get_file_by_index(1, buffer)) << "index equal to the count";
    // The largest index is a case of its own: a bounds check that added 1 to it would wrap to 0
    // and let it through.
    EXPECT_FALSE(core.drop_files_get_file_by_index(~0UL, buffer));
    EXPECT_FALSE(core.drop_files_get_file_by_index(0, nullptr));
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(buffer[sizeof buffer - 1], '#');
}

// The notice is a flag beside the list. cleanup resets both, while drop_files_clear_notified is
// checked for the flag alone.
TEST(Core3DDropFiles, CleanupEmptiesTheListAndClearsTheNotice)
{
    Core3D core;
    EXPECT_FALSE(core.drop_files_is_notified());
    core.drop_files_add("/tmp/a");
    core.notify_drop_files();
    EXPECT_TRUE(core.drop_files_is_notified());

    EXPECT_TRUE(core.drop_files_cleanup());
    EXPECT_EQ(core.drop_files_get_num_files(), 0u);
    EXPECT_FALSE(core.drop_files_is_notified());

    core.notify_drop_files();
    core.drop_files_clear_notified();
    EXPECT_FALSE(core.drop_files_is_notified());
}

// The host thread drops files while a render thread reads and empties the list: every read
// sees a whole path and the list ends consistent.
TEST(Core3DDropFiles, DropsDuringARunKeepTheListWhole)
{
    Core3D core;
    const std::string path(300, 'x');
    constexpr int DROPS = 3000;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread host([&] {
        for (int i = 0; i < DROPS; ++i) {
            core.drop_files_add(path.c_str());
            core.notify_drop_files();
        }
        // Set after the last drop, so the reading loop ends only when no more paths will come.
        done = true;
    });
    char buffer[Core3D::DROP_FILE_PATH_SIZE];
    while (!done) {
        if (!core.drop_files_is_notified()) {
            std::this_thread::yield();
            continue;
        }
        // Only this thread empties the list, so the host can make the count too low but never too
        // high. Paths added after this line may be removed unread by the cleanup below, which is
        // why the test counts damaged paths and not the paths it has seen.
        const size_t count = core.drop_files_get_num_files();
        for (size_t i = 0; i < count; ++i)
            if (core.drop_files_get_file_by_index(i, buffer) && path != buffer)
                ++bad;
        core.drop_files_cleanup();
    }
    host.join();
    EXPECT_EQ(bad.load(), 0);
    // The loop can end with the last drops still listed, so the list is emptied once more after
    // the join, when nobody else can add to it.
    core.drop_files_cleanup();
    EXPECT_EQ(core.drop_files_get_num_files(), 0u);
}

}  // namespace

}  // namespace core_3d_shared_variables_test
