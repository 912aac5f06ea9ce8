// The application delegate: once the application has launched it runs the program's own event
// pump on the main thread until the program must end, and serves the requests to load a scene
// and to reload it; its terminate step takes the running demo down.
#pragma once

namespace platform {
struct Event;
}

class AppDelegate {
public:
    // The main thread becomes the video thread; then the first scene is loaded and turns run
    // until G.quit is set (Escape, a quit event of the window system, SIGINT or SIGTERM, a
    // failed load, or any thread), and the terminate step follows. A quit already asked for
    // before the loop is kept. Answers false, at once and with an error logged, when video
    // cannot start.
    bool application_did_finish_launching();
    // Stops and destroys the main demo, writes the benchmark score of a completed timed
    // benchmark when asked to, and shuts the program down (StopApp).
    void application_will_terminate();

    // One turn of the pump: at most one event, the posted tasks, a short wait for more that a
    // quit or a pending request ends, the requests. Tests drive turns themselves.
    void run_turn();
    // Keys set the current window's key state and go nowhere else; Escape and quit events set
    // G.quit; the rest goes to the views.
    static void handle_event(const platform::Event& event);
    // The next scene that a script names, the load request and the reload request, in this
    // order; a failed load sets G.quit.
    static void serve_requests();
};
