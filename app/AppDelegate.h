// The application delegate: once the application has launched it runs the program's own event
// pump on the main thread until the program must end.
#pragma once

class AppDelegate {
public:
    // The main thread becomes the video thread, then platform events and the tasks other
    // threads post to the main thread are served until G.quit is set: by a quit event (the
    // window system's, or SIGINT and SIGTERM, which SDL turns into one) or by any thread.
    // Events other than keys go to the views. Answers false, at once and with an error
    // logged, when video cannot start.
    bool application_did_finish_launching();
};
