#include "app/AppDelegate.h"

#include "app/osx_glview.h"
#include "app/structures.h"
#include "host/core/app_engine.h"
#include "platform/platform_events.h"
#include "platform/platform_tasks.h"
#include "platform/platform_video.h"

namespace {

// How long one turn of the pump waits for posted tasks before it looks at events again.
const int PUMP_WAIT_MS = 10;

void dispatch(const platform::Event& event)
{
    switch (event.type) {
    case platform::EVENT_QUIT:
        G.quit = true;
        break;
    case platform::EVENT_KEY_DOWN:
    case platform::EVENT_KEY_UP:
        // Keys reach the scene windows with the demo's event loop.
        break;
    default:
        QOZAPP_SendEvent_OSX(event);
        break;
    }
}

}  // namespace

bool AppDelegate::application_did_finish_launching()
{
    if (!platform::video_init()) {
        if (QOZ)
            QOZ->tracef_error("The video subsystem could not start: %s", platform::last_error());
        G.quit = true;
        return false;
    }
    while (!G.quit) {
        platform::Event event;
        while (platform::poll_event(&event))
            dispatch(event);
        platform::serve_tasks_until([] { return G.quit.load(); }, PUMP_WAIT_MS);
    }
    return true;
}
