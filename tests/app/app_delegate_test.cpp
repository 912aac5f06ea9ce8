// The main loop's handling of events and of the requests that other parts of the program post
// to it. Whole runs of the loop are in program_run_test.cpp.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/app_delegate.h"
#include "app/demo.h"
#include "app/structures.h"
#include "host/core/app_engine.h"
#include "host/core/core_3d.h"
#include "host/core/kernel.h"
#include "platform/platform_events.h"
#include "tests/app/fresh_globals.h"

namespace {

platform::Event KeyEvent(platform::EVENT_TYPE type, platform::Scancode scancode)
{
    platform::Event event;
    event.type = type;
    event.scancode = scancode;
    return event;
}

class MainLoopEvents : public FreshGlobals {};

TEST_F(MainLoopEvents, EscapeDownAndQuitEventsEndTheProgram)
{
    const platform::Scancode ESCAPE = platform::SCANCODE_ESCAPE, KEY_A = platform::SCANCODE_A;
    platform::Event quit;
    quit.type = platform::EVENT_QUIT;
    platform::Event mouse;
    mouse.type = platform::EVENT_MOUSE_MOVE;
    struct Case {
        const char* name;
        platform::Event event;
        bool quits;
    };
    const Case cases[] = {
        {"quit event", quit, true},
        {"Escape down", KeyEvent(platform::EVENT_KEY_DOWN, ESCAPE), true},
        {"Escape up", KeyEvent(platform::EVENT_KEY_UP, ESCAPE), false},
        {"A down", KeyEvent(platform::EVENT_KEY_DOWN, KEY_A), false},
        {"mouse move of no view", mouse, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        G.quit = false;
        AppDelegate::handle_event(c.event);
        EXPECT_EQ(G.quit.load(), c.quits);
    }
}

// A fresh G, a started engine, a demo standing for the one that runs and a scene file that
// asks for a newer program. Without a running demo a refused scene brings the error scene up:
// program_run_test.cpp runs that whole.
class MainLoopRequests : public FreshGlobals {
protected:
    void SetUp() override
    {
        FreshGlobals::SetUp();
        QOZ = new qoz::AppEngine;
        ASSERT_TRUE(QOZ->init());
        QOZ->set_xml_root_node_name("quill_scope");
        char pattern[] = "/tmp/zorvane_requests_XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        folder_ = made;
        newer_ = folder_ + "/newer.xml";
        std::ofstream(newer_) << "<quill_scope required_version_major=\"0\" "
                                 "required_version_minor=\"23\"></quill_scope>";
        G.main_demo = &running_;
    }
    void TearDown() override
    {
        G.main_demo = nullptr;
        std::system(("rm -rf '" + folder_ + "'").c_str());
        QOZ->cleanup();
        delete QOZ;
        QOZ = nullptr;
        FreshGlobals::TearDown();
    }

    std::string folder_;
    std::string newer_;
    QOZAPP_Demo running_;
};

TEST_F(MainLoopRequests, ARefusedVersionLeavesTheRunningDemoAndTheProgramRunning)
{
    G.demofile = newer_;
    G.load_scene_request = true;
    AppDelegate::serve_requests();
    EXPECT_FALSE(G.load_scene_request);
    EXPECT_EQ(logged("Loading scene file stopped."), 1);
    EXPECT_TRUE(G.run_failed);
    EXPECT_FALSE(G.quit);
    EXPECT_EQ(G.main_demo.load(), &running_);
}

TEST_F(MainLoopRequests, AReloadWithoutALoadedSceneOnlyClearsTheRequest)
{
    G.reload_scene_request = true;
    AppDelegate::serve_requests();
    EXPECT_FALSE(G.reload_scene_request);
    EXPECT_FALSE(G.quit);
    EXPECT_FALSE(G.run_failed);
    EXPECT_EQ(G.main_demo.load(), &running_);

    // With a scene loaded before, the reload goes through the version check too.
    G.current_demofile = newer_;
    G.reload_scene_request = true;
    AppDelegate::serve_requests();
    EXPECT_EQ(logged("Loading scene file stopped."), 1);
}

TEST_F(MainLoopRequests, TheNextSceneThatAScriptNamesIsLoadedAsAVersionCheckedRequest)
{
    qoz::Kernel::get()->get_core3d()->load_new_scene_set_filename(newer_.c_str());
    AppDelegate::serve_requests();
    EXPECT_EQ(G.demofile, newer_);
    EXPECT_EQ(QOZ->load_new_scene_get_filename_len(), 0u);
    EXPECT_FALSE(G.load_scene_request);
    EXPECT_EQ(logged("Loading scene file stopped."), 1);
    // Served once: the next turn finds no request.
    AppDelegate::serve_requests();
    EXPECT_EQ(logged("Loading scene file stopped."), 1);
}

}  // namespace
