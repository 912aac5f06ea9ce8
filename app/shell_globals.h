// The fields of the program's settings record that the window shell, the menu actions and the
// message services share with the main loop, and the program's one application engine.
#pragma once

#include <atomic>
#include <string>

namespace qoz {
class AppEngine;
}

class QOZAPP_Demo;
struct QOZAPP_Window;

struct QOZAPP_ShellGlobals {
    // The demo of the current scene; its windows are searched for the view of an event.
    std::atomic<QOZAPP_Demo*> main_demo{nullptr};
    // The first window of the running demo.
    std::atomic<QOZAPP_Window*> main_window{nullptr};
    // Polled by the main loop once per turn.
    std::atomic<bool> load_scene_request{false};
    std::atomic<bool> reload_scene_request{false};
    std::atomic<bool> quit{false};
    // Written and read on the main thread only.
    std::string demofile;
    std::string log_filename;
    std::string app_bundle_folder;
};

extern QOZAPP_ShellGlobals G;

// Set by start-up, cleared at shutdown.
extern qoz::AppEngine* QOZ;
