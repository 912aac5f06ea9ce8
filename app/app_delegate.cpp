#include "app/app_delegate.h"

#include <string>

#include "app/demo_utils.h"
#include "app/load_scene.h"
#include "app/shutdown.h"
#include "app/structures.h"
#include "app/utils.h"
#include "app/view_events.h"
#include "core/base/scancode_keys.h"
#include "host/capi/app_data.h"
#include "host/core/app_engine.h"
#include "platform/platform_events.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace {

// The key by which the engine keeps Escape.
constexpr unsigned int VIRTUAL_KEY_ESCAPE = 53;
// How long one turn waits for tasks posted to the main thread.
constexpr int TURN_WAIT_MS = 10;
constexpr int TURN_SLEEP_MS = 2;

bool Quitting() { return G.quit.load(); }

// Work for the next turn's requests: the turn's wait has nothing left to wait for.
bool RequestPending()
{
    return G.load_scene_request || G.reload_scene_request ||
           (QOZ && QOZ->load_new_scene_get_filename_len() > 0);
}

// Every wait of the main thread serves the tasks that other threads post to it, and none
// outlasts a quit: the program ends without waiting for the rest of a pause.
void PauseUnlessQuitting(int ms)
{
    platform::serve_tasks_until(&Quitting, ms);
}

// Loads the file when its version allows; a refused version leaves the running demo alone.
// With none running yet (the first scene) the error scene stands in, as for a file that does
// not load: a run with no window would wait for a quit that nobody can give, and no
// benchmark would end it. A copy: the request's text may be replaced while the load runs.
void LoadCheckedScene(std::string file)
{
    if (CheckSceneFileVersion(file.c_str())) {
        if (!LoadSceneFile(file.c_str()))
            G.quit = true;
    } else if (G.main_demo.load()) {
        return;
    } else if (!LoadErrorSceneInPlaceOf(file.c_str())) {
        G.quit = true;
    }
    PauseUnlessQuitting(G.after_load_pause_ms);
}

}  // namespace

void AppDelegate::handle_event(const platform::Event& event)
{
    switch (event.type) {
    case platform::EVENT_QUIT:
        G.quit = true;
        break;
    case platform::EVENT_KEY_DOWN:
    case platform::EVENT_KEY_UP: {
        const bool down = event.type == platform::EVENT_KEY_DOWN;
        unsigned int virtual_key = 0;
        if (!vyk::virtual_key_from_scancode(event.scancode, &virtual_key))
            break;
        if (QOZ)
            QOZ->keyboard_set_virtual_key_state_current_wind3d(static_cast<int>(virtual_key),
                                                               down ? 1 : 0);
        if (down && virtual_key == VIRTUAL_KEY_ESCAPE)
            G.quit = true;
        break;
    }
    default:
        QOZAPP_SendEvent_OSX(event);
        break;
    }
}

void AppDelegate::serve_requests()
{
    // A script's next scene is loaded as a scene the user asked for, version check included.
    if (QOZ && QOZ->load_new_scene_get_filename_len() > 0) {
        G.demofile = QOZ->load_new_scene_get_filename();
        QOZ->load_new_scene_reset_filename();
        G.load_scene_request = true;
    }
    if (G.load_scene_request.exchange(false))
        LoadCheckedScene(G.demofile);
    if (G.reload_scene_request.exchange(false) && !G.current_demofile.empty())
        LoadCheckedScene(G.current_demofile);
}

void AppDelegate::run_turn()
{
    platform::Event event;
    if (platform::poll_event(&event))
        handle_event(event);
    platform::serve_tasks_until([] { return Quitting() || RequestPending(); }, TURN_WAIT_MS);
    if (!G.quit)
        serve_requests();
    PauseUnlessQuitting(TURN_SLEEP_MS);
}

bool AppDelegate::application_did_finish_launching()
{
    if (!platform::video_init()) {
        if (QOZ)
            QOZ->tracef_error("The video subsystem could not start: %s", platform::last_error());
        G.quit = true;
        return false;
    }
    G.load_scene_request = true;
    G.reload_scene_request = false;
    while (!G.quit)
        run_turn();
    application_will_terminate();
    return true;
}

void AppDelegate::application_will_terminate()
{
    G.quit = true;
    if (QOZAPP_Demo* demo = G.main_demo.load())
        QOZAPP_Stop_And_Kill_Demo(demo);
    G.main_demo = nullptr;
    if (G.benchmark_duration_ms > 0 && qoz_app_is_benchmark_completed() && G.benchmark_log_score)
        Log_Score();
    StopApp();
}
