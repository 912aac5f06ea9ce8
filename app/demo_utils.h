// The demo list: creating, stopping and destroying demos and their windows. Everything here
// runs on the main thread; G.demo_list_lock guards every change of G.demo_list.
//
// Stopping waits for render threads at most G.window_stop_wait_limit_ms each, serving the tasks
// they post to the main thread meanwhile. A thread past its limit is logged and left alone: it
// is not joined, its window is not freed, G.thread_left_running is set, and its demo is
// neither stopped nor destroyed, since the thread may still use the engine.
#pragma once

class QOZAPP_Demo;
struct QOZAPP_Window;

// A new initialised demo, appended to G.demo_list; null when it cannot be initialised.
QOZAPP_Demo* QOZAPP_Create_Demo();
// Tells the window's render thread to stop and waits for its end. False when the window is not
// the demo's (its stop flag stays set) or the thread was left running.
bool QOZAPP_Stop_Demo_Window(QOZAPP_Demo* demo, QOZAPP_Window* window);
// Destroys the window and removes it from the demo. False when it is not the demo's, or when
// its render thread has not been stopped.
bool QOZAPP_Kill_Demo_Window(QOZAPP_Demo* demo, QOZAPP_Window* window);
// Stops every render thread of the demo, last window first, then the demo itself. False when
// a thread was left running (the demo is then not stopped).
bool QOZAPP_Stop_Demo(QOZAPP_Demo* demo);
// Removes the demo from G.demo_list, terminates and destroys it; false when it is not listed.
bool QOZAPP_Kill_Demo(QOZAPP_Demo* demo);
bool QOZAPP_Stop_And_Kill_Demo(QOZAPP_Demo* demo);
// Terminates and destroys every listed demo, whose render threads must have ended; true.
bool QOZAPP_Kill_All_Demos();
