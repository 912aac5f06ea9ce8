// The GUI's life cycle, frames and input over a recording renderer, its ownership by one
// thread and renderer, and the call orders a script may make that ImGui itself would abort on.
#include "core/gui/imgui_wrapper.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/gui/imgui_session.h"
#include "tests/core/base/log_capture.h"
#include "tests/core/gui/gui_fixture.h"
#include "tests/support/names_not_files.h"

namespace {

using guitest::DrawLog;
using guitest::GuiFixture;
using guitest::GuiRecordingRenderer;
using guitest::run_frame;
using guitest::run_frame_with_window;
using vyk::KeyCode;
namespace imgui = vyk::imgui;
namespace session = vyk::imgui::session;

// Serves both as the code given to set_key() and as the index into KeysDown.
const KeyCode TAB = vyk::KEY_TAB;

// ---- life cycle ----

TEST(GuiLifeCycleTest, StartsAndStopsAgainstTheRendererAndStartsFreshAfterwards)
{
    guitest::WorkingFolder folder;
    GuiRecordingRenderer renderer;
    // The draw counters are static and outlive a test, so they are cleared before anything is
    // counted.
    DrawLog::reset();
    EXPECT_FALSE(vyk::g_imgui_initialized);

    ASSERT_TRUE(imgui::init(&renderer, nullptr));
    EXPECT_TRUE(vyk::g_imgui_initialized);
    EXPECT_NE(ImGui::GetCurrentContext(), nullptr);
    // The renderer records calls by name, and the counts add up over its life: the second init
    // below therefore expects 2.
    EXPECT_EQ(renderer.count("imgui_initialize"), 1u);
    ImGuiContext* first = ImGui::GetCurrentContext();
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);

    imgui::terminate(&renderer);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(renderer.count("imgui_terminate"), 1u);
    // A frame after terminate is neutral: no context to reach, nothing drawn.
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);

    ASSERT_TRUE(imgui::init(&renderer, nullptr));
    EXPECT_EQ(renderer.count("imgui_initialize"), 2u);
    // The key map lives in the context, which terminate destroyed, so the second init has to fill
    // it again.
    EXPECT_EQ(ImGui::GetIO().KeyMap[ImGuiKey_Tab], 15);
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 2);
    imgui::terminate(&renderer);
    (void)first;
}

// A stop without a start must not reach the renderer, which was never asked to set anything up.
TEST(GuiLifeCycleTest, TerminateBeforeInitTouchesNeitherRendererNorLibrary)
{
    GuiRecordingRenderer renderer;
    imgui::terminate(&renderer);
    EXPECT_TRUE(renderer.calls().empty());
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

// The missing renderer is caught before a context is made, and one log line says so.
TEST(GuiLifeCycleTest, InitWithoutRendererFailsAndStartsNothing)
{
    guitest::LogLines log;
    EXPECT_FALSE(imgui::init(nullptr, nullptr));
    EXPECT_EQ(log.count_containing("no renderer"), 1u);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

// The context is destroyed even though no renderer is named, but the one it started with is not
// told, hence its count of 0.
TEST(GuiLifeCycleTest, TerminateWithoutRendererStillStopsTheGui)
{
    guitest::WorkingFolder folder;
    GuiRecordingRenderer renderer;
    ASSERT_TRUE(imgui::init(&renderer, nullptr));
    imgui::terminate(nullptr);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
    EXPECT_EQ(renderer.count("imgui_terminate"), 0u);
}

TEST(GuiLifeCycleTest, VersionIsTheLinkedLibrarysBeforeInit)
{
    // The literal pins the library version and has to change with an upgrade. The comparison with
    // IMGUI_VERSION ties the answer to the header this test is compiled with.
    EXPECT_STREQ(imgui::get_version(), "1.86");
    EXPECT_STREQ(imgui::get_version(), IMGUI_VERSION);
}

// The layout goes to imgui.ini in the application folder, whatever the working folder is.
TEST(GuiLifeCycleTest, SettingsFileLandsInTheApplicationFolder)
{
    guitest::WorkingFolder app_folder;
    guitest::WorkingFolder working_folder;
    // Sets the application folder apart from the working folder, so that the file's place shows
    // which of the two was used.
    setenv("ZORVANE_APP_DIR", app_folder.path().c_str(), 1);
    GuiRecordingRenderer renderer;
    ASSERT_TRUE(imgui::init(&renderer, nullptr));
    run_frame_with_window("settings");
    // The file is looked for only after the stop, since that is when the settings are written at
    // the latest.
    imgui::terminate(&renderer);
    EXPECT_TRUE(std::filesystem::exists(app_folder.path() + "/imgui.ini"));
    EXPECT_FALSE(std::filesystem::exists(working_folder.path() + "/imgui.ini"));
}

// The settings come from a regular file; a folder, a named pipe or a device in its place is
// named once and neither read nor written, so that no frame and no stop waits on it.
TEST(GuiLifeCycleTest, SettingsAreReadFromARegularFileOnlyAndNeverWaitedOn)
{
    guitest::WorkingFolder app_folder;
    const std::string settings = app_folder.path() + "/imgui.ini";
    {
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before init reads it.
        std::ofstream(settings) << "[Window][kept]\nPos=37,41\nSize=50,60\nCollapsed=0\n\n";
        GuiRecordingRenderer renderer;
        ASSERT_TRUE(imgui::init(&renderer, nullptr));
        // No frame has run and no window called "kept" was opened, so this entry can only come
        // from the file that init read.
        const ImGuiWindowSettings* kept = ImGui::FindWindowSettings(ImHashStr("kept"));
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->Pos.x, 37);
        EXPECT_EQ(kept->Pos.y, 41);
        imgui::terminate(&renderer);
    }
    // The make functions return 0 on success, as the system calls they wrap do; pipe marks the
    // kind on which an open can block.
    const struct {
        const char* kind;
        bool pipe;
        int (*make)(const char* path);
    } kinds[] = {
        {"folder", false, [](const char* path) { return mkdir(path, 0700); }},
        {"named pipe", true, [](const char* path) { return mkfifo(path, 0600); }},
        {"device", false, [](const char* path) { return symlink("/dev/null", path); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        // Clears what the round before left: the regular file, then the folder, then the pipe. A
        // symbolic link is removed itself, without touching its target.
        std::filesystem::remove_all(settings);
        ASSERT_EQ(kind.make(settings.c_str()), 0);
        LogCapture log;
        GuiRecordingRenderer renderer;
        const NameInPlace name{kind.kind, "imgui.ini", settings, kind.pipe};
        // Start, a frame and the stop all run under the watch, because opening a named pipe with
        // no one at the other end would block whichever of them tried it.
        EXPECT_TRUE(returns_without_waiting(name, [&] {
            ASSERT_TRUE(imgui::init(&renderer, nullptr));
            run_frame_with_window("settings");
            imgui::terminate(&renderer);
        }));
        // Exactly one line for the whole run: the frame and the stop must not repeat what init
        // already reported.
        EXPECT_EQ(log.count_containing("GUI settings file " + settings + " could not be read: "),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
}

// The settings are written as every whole file is: a name that became a named pipe or a
// device while the GUI ran keeps what it holds, the GUI's stop does not wait on it, and the
// line says why. ImGui's own write would open the pipe and wait for a reader.
TEST(GuiLifeCycleTest, SettingsAreWrittenOnlyOverARegularFile)
{
    guitest::WorkingFolder app_folder;
    const std::string settings = app_folder.path() + "/imgui.ini";
    // reason is the text the log line must end with, so each kind has to be recognised and not
    // merely refused.
    const struct {
        const char* kind;
        bool pipe;
        int (*make)(const char* path);
        const char* reason;
    } kinds[] = {
        {"named pipe", true, [](const char* path) { return mkfifo(path, 0600); },
         "a named pipe, not a file"},
        {"device", false, [](const char* path) { return symlink("/dev/null", path); },
         "a device, not a file"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        std::filesystem::remove_all(settings);
        LogCapture log;
        GuiRecordingRenderer renderer;
        ASSERT_TRUE(imgui::init(&renderer, nullptr));
        // The window gives the settings something to hold, so the stop has a reason to write.
        run_frame_with_window("settings");
        // Made only now, after init found no file there, so it is the write at terminate that
        // meets it and not the read.
        ASSERT_EQ(kind.make(settings.c_str()), 0);
        const NameInPlace name{kind.kind, "imgui.ini", settings, kind.pipe, kind.reason};
        EXPECT_TRUE(returns_without_waiting(name, [&] { imgui::terminate(&renderer); }));
        // symlink_status() looks at the name itself and not at what it points to. A pipe or link
        // replaced by a regular file would show up here.
        EXPECT_EQ(std::filesystem::symlink_status(settings).type(),
                  kind.pipe ? std::filesystem::file_type::fifo
                            : std::filesystem::file_type::symlink);
        EXPECT_EQ(log.count_containing("GUI settings file " + settings +
                                       " could not be written: " + kind.reason + "."),
                  1u)
            << ::testing::PrintToString(log.lines());
    }
    // status() does follow links: the device behind the link must still be a character device
    // after the refused write.
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
}

TEST(GuiLifeCycleTest, TwoThreadsStartingAtOnceMakeOneGui)
{
    guitest::WorkingFolder folder;
    GuiRecordingRenderer renderers[2];
    // Both threads spin on go, so that their init calls come as close together as possible.
    std::atomic<bool> go{false};
    std::atomic<int> started{0};
    // Each thread writes only its own element and the main thread reads them after both joins, so
    // no lock is needed.
    bool answers[2] = {false, false};
    auto start = [&](int i) {
        while (!go) std::this_thread::yield();
        answers[i] = imgui::init(&renderers[i], nullptr);
        ++started;
        // The winner keeps the GUI until the loser has tried.
        while (started < 2) std::this_thread::yield();
        // The stop comes from the thread whose init succeeded, because a thread that doesn't own
        // the GUI cannot end it.
        if (answers[i]) imgui::terminate(&renderers[i]);
    };
    std::thread first(start, 0);
    std::thread second(start, 1);
    go = true;
    first.join();
    second.join();
    // Different answers mean exactly one true and one false; the summed renderer calls confirm
    // that the loser set nothing up.
    EXPECT_NE(answers[0], answers[1]);
    EXPECT_EQ(renderers[0].count("imgui_initialize") + renderers[1].count("imgui_initialize"), 1u);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);
}

// ---- a running GUI ----

class GuiWrapperTest : public GuiFixture {};

TEST_F(GuiWrapperTest, SecondInitAnswersTrueWithoutCallingTheRendererAgain)
{
    ImGui::GetIO().KeyMap[ImGuiKey_Tab] = 99;  // stands for anything a first init left
    EXPECT_TRUE(imgui::init(&renderer_, nullptr));
    EXPECT_EQ(renderer_.count("imgui_initialize"), 1u);
    EXPECT_EQ(ImGui::GetIO().KeyMap[ImGuiKey_Tab], 99);
}

// Being the owning thread is not enough: the GUI stays bound to the renderer it started with, and
// the other one isn't called.
TEST_F(GuiWrapperTest, InitWithAnotherRendererOnTheOwningThreadIsRefused)
{
    GuiRecordingRenderer other;
    EXPECT_FALSE(imgui::init(&other, nullptr));
    EXPECT_EQ(other.count("imgui_initialize"), 0u);
    EXPECT_TRUE(vyk::g_imgui_initialized);
}

TEST_F(GuiWrapperTest, KeyMapNamesTheNavigationAndEditingKeysOnly)
{
    struct Row {
        ImGuiKey_ key;
        int code;
    };
    // -1 is ImGui's mark for a key without a mapping. Those rows make sure that such keys stay
    // unmapped.
    const Row rows[] = {
        {ImGuiKey_Tab, 15},       {ImGuiKey_LeftArrow, 203}, {ImGuiKey_RightArrow, 205},
        {ImGuiKey_UpArrow, 200},  {ImGuiKey_DownArrow, 208}, {ImGuiKey_Home, 199},
        {ImGuiKey_End, 207},      {ImGuiKey_Delete, 211},    {ImGuiKey_Backspace, 14},
        {ImGuiKey_Enter, 28},     {ImGuiKey_PageUp, -1},     {ImGuiKey_PageDown, -1},
        {ImGuiKey_Insert, -1},    {ImGuiKey_Escape, -1},     {ImGuiKey_A, -1},
        {ImGuiKey_Z, -1},
    };
    const ImGuiIO& io = ImGui::GetIO();
    for (const Row& row : rows) {
        EXPECT_EQ(io.KeyMap[row.key], row.code) << "GUI key " << row.key;
    }
}

TEST_F(GuiWrapperTest, FrameBeginWritesSizeTimeAndMouseAndLeavesTheRestToTheLibrary)
{
    ImGuiIO& io = ImGui::GetIO();
    // frame_begin() has no parameter for these three, so they stand for input set elsewhere and
    // must survive the call.
    io.MouseDown[2] = true;
    io.KeyCtrl = true;
    io.KeyShift = true;
    // The arguments are width, height, mouse x and y, left button, right button and frame time;
    // the two buttons land in MouseDown[0] and MouseDown[1].
    imgui::frame_begin(320, 200, 15, 25, true, false, 0.25f);
    EXPECT_EQ(io.DisplaySize.x, 320.0f);
    EXPECT_EQ(io.DisplaySize.y, 200.0f);
    EXPECT_EQ(io.DisplayFramebufferScale.x, 1.0f);
    EXPECT_EQ(io.DisplayFramebufferScale.y, 1.0f);
    EXPECT_EQ(io.DeltaTime, 0.25f);
    EXPECT_EQ(io.MousePos.x, 15.0f);
    EXPECT_EQ(io.MousePos.y, 25.0f);
    EXPECT_TRUE(io.MouseDown[0]);
    EXPECT_FALSE(io.MouseDown[1]);
    EXPECT_TRUE(io.MouseDown[2]);
    EXPECT_TRUE(io.KeyCtrl);
    EXPECT_TRUE(io.KeyShift);
    EXPECT_FALSE(io.KeyAlt);
    EXPECT_TRUE(session::in_frame());
    imgui::frame_end();
    EXPECT_FALSE(session::in_frame());
}

TEST_F(GuiWrapperTest, KeysAndCharactersFollowTheirStateAndRange)
{
    // A state of 1 presses the key and 0 releases it; the cases show that other values, such as 2
    // and -1, leave it as it was.
    struct Step {
        unsigned int code;
        int state;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // The KeysDown entry looked at after the steps. The out-of-range case looks at 511, the
        // last valid entry, as 512 and 600 have none of their own.
        unsigned int key;
        bool down;
    };
    const Case cases[] = {
        {"down", {{TAB, 1}}, TAB, true},
        {"another state keeps it down", {{TAB, 1}, {TAB, 2}}, TAB, true},
        {"a negative state keeps it down", {{TAB, 1}, {TAB, -1}}, TAB, true},
        {"up releases", {{TAB, 1}, {TAB, 0}}, TAB, false},
        {"another state keeps it up", {{TAB, 2}}, TAB, false},
        {"the table's last entry", {{511, 1}}, 511, true},
        {"beyond the table changes nothing", {{600, 1}, {512, 1}}, 511, false},
    };
    ImGuiIO& io = ImGui::GetIO();
    for (const Case& c : cases) {
        // Starts each case with the keys up, so that "another state keeps it up" doesn't see a key
        // left down before it.
        for (bool& down : io.KeysDown) down = false;
        for (const Step& step : c.steps) imgui::set_key(static_cast<KeyCode>(step.code), step.state);
        EXPECT_EQ(io.KeysDown[c.key], c.down) << c.name;
    }

    struct CharCase {
        unsigned int character;
        bool queued;
    };
    // Accepted are 1 to 0xFFFF. Cut to 16 bits, 65536 would turn into 0 and 0xFFFFFFFF into
    // 0xFFFF, so the check has to come before any narrowing.
    const CharCase characters[] = {{0, false}, {65536, false}, {0xFFFFFFFFu, false},
                                   {65, true},  {0xFFFF, true},  {1, true}};
    for (const CharCase& c : characters) {
        io.InputQueueCharacters.resize(0);
        imgui::add_input_char(c.character);
        // An ASSERT, because the element read below doesn't exist in an empty queue.
        ASSERT_EQ(io.InputQueueCharacters.Size, c.queued ? 1 : 0) << c.character;
        if (c.queued) {
            EXPECT_EQ(io.InputQueueCharacters[0], c.character);
        }
    }
}

TEST_F(GuiWrapperTest, TypedCharacterReachesAFocusedTextInput)
{
    // Static, so that the lambda can use it without a capture and the field edits the same buffer
    // in each frame.
    static char text[16] = "";
    auto field = [] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(200, 100));
        ImGui::Begin("typing");
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::InputText("field", text, sizeof text);
        ImGui::End();
    };
    // The focus request of the first frame makes the field active in the second.
    run_frame(field);
    run_frame(field);
    // Queued between frames: the next frame hands the character to the field that is active by
    // then.
    imgui::add_input_char('A');
    run_frame(field);
    EXPECT_STREQ(text, "A");
}

// The first frame submits no window, so there is nothing to draw and the counter stays at 0.
TEST_F(GuiWrapperTest, FrameEndDrawsOnlyFramesWithSomethingInThem)
{
    run_frame();
    EXPECT_EQ(DrawLog::frames_drawn, 0);
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
    EXPECT_GE(DrawLog::last_list_count, 1);
    EXPECT_GT(DrawLog::last_vertex_count, 0);
}

TEST_F(GuiWrapperTest, TestWindowsStayOpenWhileCalledEveryFrame)
{
    // The titles ImGui gives these two windows; a library upgrade may change them.
    const char* names[] = {"Dear ImGui Demo", "Dear ImGui Metrics/Debugger"};
    for (int frame = 0; frame < 3; ++frame) run_frame([] { imgui::frame_show_test_window(); });
    for (const char* name : names) {
        ImGuiWindow* window = ImGui::FindWindowByName(name);
        ASSERT_NE(window, nullptr) << name;
        EXPECT_TRUE(window->Active) << name;
    }
    // Whatever a frame without the call did to them, the next call shows them again.
    run_frame();
    // ImGui keeps a window's record when the window isn't submitted, so the lookup still finds it
    // and only Active turns false.
    for (const char* name : names) EXPECT_FALSE(ImGui::FindWindowByName(name)->Active) << name;
    run_frame([] { imgui::frame_show_test_window(); });
    for (const char* name : names) EXPECT_TRUE(ImGui::FindWindowByName(name)->Active) << name;
    // Outside a frame the call is neutral.
    imgui::frame_show_test_window();
    EXPECT_FALSE(session::in_frame());
}

// ---- scopes ----

TEST_F(GuiWrapperTest, UnmatchedEndDoesNothingAndAnEndClosesWhatWasOpenedInside)
{
    guitest::LogLines log;
    run_frame([] {
        EXPECT_FALSE(session::pop(session::Scope::Window));
        EXPECT_FALSE(session::pop(session::Scope::Tree));
        ImGui::Begin("outer");
        session::push(session::Scope::Window);
        ImGui::BeginGroup();
        session::push(session::Scope::Group);
        ImGui::TreePush("node");
        session::push(session::Scope::Tree);
        EXPECT_TRUE(session::is_open(session::Scope::Group));
        EXPECT_FALSE(session::is_open(session::Scope::TabBar));
        // Ending the group ends the tree opened inside it first.
        ASSERT_TRUE(session::pop(session::Scope::Group));
        // pop() has closed the tree inside the group but not the group itself; ending that is left
        // to the caller.
        ImGui::EndGroup();
        EXPECT_FALSE(session::is_open(session::Scope::Tree));
        EXPECT_FALSE(session::is_open(session::Scope::Group));
        EXPECT_TRUE(session::is_open(session::Scope::Window));
        ASSERT_TRUE(session::pop(session::Scope::Window));
        ImGui::End();
        EXPECT_FALSE(session::pop(session::Scope::Window));
    });
    // Each scope was closed within the frame, so frame_end() found nothing to report. The plain
    // frame after it shows that ImGui's stacks are still in order.
    EXPECT_EQ(log.count_containing("left open"), 0u);
    DrawLog::reset();
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
}

// The log names the scopes in the reverse of their opening order, because ImGui's nesting only
// allows the innermost to be ended first.
TEST_F(GuiWrapperTest, FrameEndClosesWhatIsLeftOpenInnermostFirstWithOneLogLine)
{
    guitest::LogLines log;
    run_frame([] {
        ImGui::Begin("outer");
        session::push(session::Scope::Window);
        ImGui::TreePush("tree");
        session::push(session::Scope::Tree);
        ImGui::BeginTabBar("tabs");
        session::push(session::Scope::TabBar);
    });
    EXPECT_EQ(log.count_containing("left open"), 1u);
    EXPECT_EQ(log.count_containing("3 scope(s) left open: tab bar, tree, window"), 1u);
    EXPECT_FALSE(session::is_open(session::Scope::Window));
    // The second frame must add no line: the first one has already emptied the record.
    run_frame_with_window();
    EXPECT_EQ(log.count_containing("left open"), 1u);
}

TEST_F(GuiWrapperTest, TerminateInsideAFrameClosesItWithoutDrawingAndInitStartsAgain)
{
    imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
    ImGui::Begin("open at terminate");
    session::push(session::Scope::Window);
    // The frame and the window "open at terminate" are both unfinished here. They have to be
    // closed for the context to go, but the frame isn't drawn.
    imgui::terminate(&renderer_);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(DrawLog::frames_drawn, 0);
    ASSERT_TRUE(imgui::init(&renderer_, nullptr));
    EXPECT_FALSE(session::in_frame());
    EXPECT_FALSE(session::is_open(session::Scope::Window));
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
}

// ---- ownership ----

TEST_F(GuiWrapperTest, AnotherThreadGetsNeutralAnswersAndChangesNothing)
{
    guitest::LogLines log;
    GuiRecordingRenderer other;
    imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
    // The three answers start as true, so that false can only come from the calls made on the
    // other thread.
    bool init_answer = true;
    bool owned = true;
    bool in_frame = true;
    size_t logged_by_first = 0;
    // Runs the entry points on a thread that doesn't own the GUI while the owner has a frame open;
    // that frame must come through untouched.
    std::thread foreign([&] {
        init_answer = imgui::init(&other, nullptr);
        owned = session::owned();
        in_frame = session::in_frame();
        imgui::set_key(TAB, 1);
        imgui::add_input_char('A');
        imgui::frame_end();
        imgui::frame_begin(10, 10, 0, 0, true, true, 1.0f);
        imgui::frame_show_test_window();
        imgui::renderer_stopping(&renderer_);
        imgui::terminate(&renderer_);
        // Read before the second thread starts: the many refused calls above count as one line,
        // because the complaint is made once per thread.
        logged_by_first = log.count_containing("thread that does not own it");
        // Started while the first lives, so that the two cannot share an id.
        std::thread second([] {
            imgui::set_key(TAB, 1);
            imgui::set_key(TAB, 0);
        });
        second.join();
    });
    foreign.join();
    EXPECT_EQ(logged_by_first, 1u);
    // Two calls on the second thread add only one line, so the total is two.
    EXPECT_EQ(log.count_containing("thread that does not own it"), 2u);
    EXPECT_FALSE(init_answer);
    EXPECT_FALSE(owned);
    EXPECT_FALSE(in_frame);
    EXPECT_EQ(other.count("imgui_initialize"), 0u);
    EXPECT_TRUE(vyk::g_imgui_initialized);
    EXPECT_TRUE(session::in_frame());
    const ImGuiIO& io = ImGui::GetIO();
    EXPECT_FALSE(io.KeysDown[TAB]);
    EXPECT_EQ(io.InputQueueCharacters.Size, 0);
    // Still the owner's 320; the refused frame_begin() asked for 10.
    EXPECT_EQ(io.DisplaySize.x, 320.0f);
    EXPECT_EQ(renderer_.count("imgui_terminate"), 0u);
    imgui::frame_end();
    run_frame_with_window();
    // The owner's interrupted frame held no window and drew nothing, so only the frame after it is
    // counted.
    EXPECT_EQ(DrawLog::frames_drawn, 1);
}

// ---- other GUI users' contexts ----

TEST_F(GuiWrapperTest, AContextSwitchMakesAnotherContextCurrentAndBringsTheEnginesBack)
{
    ImGuiContext* engine = ImGui::GetCurrentContext();
    ImGuiContext* other = imgui::create_context();
    ASSERT_NE(other, nullptr);
    // Making a context must not make it current, or the engine's next call would go to the wrong
    // one.
    EXPECT_EQ(ImGui::GetCurrentContext(), engine);
    {
        // The switch lasts as long as this object: the block's end brings the engine's context
        // back.
        imgui::ContextSwitch use(other);
        EXPECT_EQ(ImGui::GetCurrentContext(), other);
        EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr) << "no settings file of its own";
    }
    EXPECT_EQ(ImGui::GetCurrentContext(), engine);
    imgui::destroy_context(other);
    EXPECT_EQ(ImGui::GetCurrentContext(), engine);
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
}

// Another thread's frames in its own context, between and during the engine's: the engine's
// entry points wait for the switch, so neither frame reaches the other's context.
TEST_F(GuiWrapperTest, AnotherThreadsContextSwitchNeverOverlapsTheEnginesCalls)
{
    ImGuiContext* engine = ImGui::GetCurrentContext();
    ImGuiContext* other = imgui::create_context();
    ASSERT_NE(other, nullptr);
    const int FRAMES = 30;
    std::thread user([&] {
        for (int i = 0; i < FRAMES; ++i) {
            // Built anew in each round and released at its end, which gives the engine's frames a
            // chance to run in between.
            imgui::ContextSwitch use(other);
            ImGuiIO& io = ImGui::GetIO();
            io.DisplaySize = ImVec2(100, 100);
            io.DeltaTime = guitest::FRAME_TIME;
            unsigned char* pixels = nullptr;
            int width = 0, height = 0;
            // Builds the font atlas. No renderer does it for this context, and ImGui's NewFrame
            // asserts on an atlas that isn't built.
            io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
            ImGui::NewFrame();
            ImGui::Begin("other's");
            ImGui::TextUnformatted("text");
            ImGui::End();
            ImGui::Render();
        }
    });
    for (int i = 0; i < FRAMES; ++i) {
        // The probe window's calls go to ImGui directly, where only the wrapper's entry points
        // go: they hold the entry points' lock.
        const session::Lock gui_lock;
        run_frame_with_window();
    }
    user.join();
    EXPECT_EQ(ImGui::GetCurrentContext(), engine);
    // The 30 Render() calls in the other context must not reach the engine's draw function, so the
    // count is the engine's frames alone.
    EXPECT_EQ(DrawLog::frames_drawn, FRAMES);
    EXPECT_EQ(ImGui::FindWindowByName("other's"), nullptr);
    {
        imgui::ContextSwitch use(other);
        // Together with the check above: the window exists in the other context only, and that
        // context ran exactly its own 30 frames.
        EXPECT_NE(ImGui::FindWindowByName("other's"), nullptr);
        EXPECT_EQ(ImGui::GetFrameCount(), FRAMES);
    }
    imgui::destroy_context(other);
}

TEST_F(GuiWrapperTest, OwningRendererStoppingEndsTheGuiAndALaterInitStartsFresh)
{
    GuiRecordingRenderer next;
    // Neither a stranger nor null owns the GUI, so the notice is ignored and that renderer isn't
    // called either.
    imgui::renderer_stopping(&next);
    imgui::renderer_stopping(nullptr);
    EXPECT_TRUE(vyk::g_imgui_initialized);
    EXPECT_EQ(next.count("imgui_terminate"), 0u);

    imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
    // The owner stops in the middle of a frame: the frame is closed, the renderer's terminate is
    // called once and the context goes.
    imgui::renderer_stopping(&renderer_);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_FALSE(session::in_frame());
    EXPECT_EQ(renderer_.count("imgui_terminate"), 1u);
    EXPECT_EQ(ImGui::GetCurrentContext(), nullptr);

    ASSERT_TRUE(imgui::init(&next, nullptr));
    EXPECT_EQ(next.count("imgui_initialize"), 1u);
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
    imgui::terminate(&next);
    EXPECT_EQ(next.count("imgui_terminate"), 1u);
    // Still 1: the GUI's second life belongs to next, and its end must not reach the renderer that
    // had stopped.
    EXPECT_EQ(renderer_.count("imgui_terminate"), 1u);
}

// A back end reaches the GUI only through the hooks of the renderer the GUI started against:
// their stop hook ends it; a renderer the GUI refused holds none.
TEST_F(GuiWrapperTest, TheRendererItStartsAgainstHoldsTheHookThatEndsIt)
{
    GuiRecordingRenderer refused;
    EXPECT_FALSE(imgui::init(&refused, nullptr));
    EXPECT_EQ(refused.get_gui_hooks().take_draw_function, nullptr);
    EXPECT_EQ(refused.get_gui_hooks().renderer_stopping, nullptr);

    const vyk::Renderer::GuiHooks& hooks = renderer_.get_gui_hooks();
    ASSERT_NE(hooks.take_draw_function, nullptr);
    ASSERT_NE(hooks.renderer_stopping, nullptr);
    // The hook looks at the renderer it is given. Called with the refused one, even the owner's
    // hook ends nothing.
    hooks.renderer_stopping(&refused);
    EXPECT_TRUE(vyk::g_imgui_initialized);
    hooks.renderer_stopping(&renderer_);
    EXPECT_FALSE(vyk::g_imgui_initialized);
    EXPECT_EQ(renderer_.count("imgui_terminate"), 1u);
}

// ---- call orders ImGui aborts on, each case followed by a normal frame ----

struct RobustnessCase {
    const char* name;
    std::function<void()> calls;
};

class GuiFrameRobustnessTest : public GuiFixture,
                               public ::testing::WithParamInterface<RobustnessCase> {};

TEST_P(GuiFrameRobustnessTest, NeitherAbortsNorSpoilsTheNextFrame)
{
    GetParam().calls();
    EXPECT_FALSE(session::in_frame());
    // The case itself may have drawn frames; the counter should hold only the normal one that
    // follows.
    DrawLog::reset();
    run_frame_with_window();
    EXPECT_EQ(DrawLog::frames_drawn, 1);
    EXPECT_GT(DrawLog::last_vertex_count, 0);
}

// Takes size and time unchecked, so that the cases can pass zero, negative and not-a-number values
// on to frame_begin().
void frame_with_window(int width, int height, float frame_time)
{
    imgui::frame_begin(width, height, 0, 0, false, false, frame_time);
    ImGui::Begin("case");
    ImGui::Text("case");
    ImGui::End();
    imgui::frame_end();
}

const RobustnessCase ROBUSTNESS_CASES[] = {
    {"FrameBeginTwice",
     [] {
         imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
         ImGui::Begin("first");
         session::push(session::Scope::Window);
         // A second begin has to finish the frame in progress, including its open window, and then
         // start a new one: in_frame() is true but the window scope is gone.
         imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
         EXPECT_TRUE(session::in_frame());
         EXPECT_FALSE(session::is_open(session::Scope::Window));
         imgui::frame_end();
     }},
    {"FrameEndAlone", [] { imgui::frame_end(); }},
    {"FrameEndTwice",
     [] {
         run_frame_with_window();
         imgui::frame_end();
     }},
    {"FrameTimeZero",
     [] {
         // ImGui asserts on a frame time that isn't positive once its first frame has passed, so
         // the value must be replaced. Not-a-number has its own case because every ordered
         // comparison with it is false.
         frame_with_window(320, 200, 0.0f);
         EXPECT_GT(ImGui::GetIO().DeltaTime, 0.0f);
     }},
    {"FrameTimeNegative", [] { frame_with_window(320, 200, -1.0f); }},
    {"FrameTimeNotANumber", [] { frame_with_window(320, 200, std::nanf("")); }},
    {"SizeNegative",
     [] {
         // ImGui asserts on a negative display size; -5 is expected to arrive as 0.
         frame_with_window(-5, -5, guitest::FRAME_TIME);
         EXPECT_EQ(ImGui::GetIO().DisplaySize.x, 0.0f);
         EXPECT_EQ(ImGui::GetIO().DisplaySize.y, 0.0f);
     }},
    {"SizeZero", [] { frame_with_window(0, 0, guitest::FRAME_TIME); }},
    {"ScopesLeftOpen",
     [] {
         imgui::frame_begin(320, 200, 0, 0, false, false, guitest::FRAME_TIME);
         ImGui::BeginMainMenuBar();
         session::push(session::Scope::MainMenuBar);
         // BeginMenuBar() has an effect only in a window with the MenuBar flag, so the scope below
         // needs it here.
         ImGui::Begin("left open", nullptr, ImGuiWindowFlags_MenuBar);
         session::push(session::Scope::Window);
         ImGui::BeginMenuBar();
         session::push(session::Scope::MenuBar);
         ImGui::BeginGroup();
         session::push(session::Scope::Group);
         ImGui::PushItemWidth(50);
         session::push(session::Scope::ItemWidth);
         ImGui::TreePush("tree");
         session::push(session::Scope::Tree);
         ImGui::BeginTabBar("tabs");
         session::push(session::Scope::TabBar);
         // Seven nested scopes are open at this point, and frame_end() has to close each with its
         // own ImGui call, from the tab bar out to the main menu bar.
         imgui::frame_end();
     }},
    {"InputOutsideAFrame",
     [] {
         // The key and the character stay behind for the normal frame that follows, which must
         // cope with them; code 600 lies outside the key table.
         imgui::set_key(TAB, 1);
         imgui::set_key(static_cast<KeyCode>(600), 1);
         imgui::add_input_char('x');
         imgui::frame_show_test_window();
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, GuiFrameRobustnessTest, ::testing::ValuesIn(ROBUSTNESS_CASES),
                         [](const ::testing::TestParamInfo<RobustnessCase>& info) {
                             // Puts the case's name into the test's name in place of an index, so
                             // a failure tells which call order broke.
                             return std::string(info.param.name);
                         });

}  // namespace
