// The window record: its defaults and its texts.
#include "app/window_structure.h"

QOZAPP_Window::QOZAPP_Window() { creator_thread.update(); }

QOZAPP_Window::~QOZAPP_Window()
{
    // A record is killed after its threads ended; one still running would end the process.
    stop.store(true, std::memory_order_release);
    waitscreen_stop.store(true, std::memory_order_release);
    if (render_thread.joinable())
        render_thread.join();
    if (waitscreen_thread.joinable())
        waitscreen_thread.join();
}

void QOZAPP_Window::set_name(const char* text)
{
    if (text)
        name = text;
}

void QOZAPP_Window::set_shared_wind3d_name(const char* text)
{
    if (text)
        shared_wind3d_name = text;
}

void QOZAPP_Window::set_title(const char* text)
{
    if (text)
        title = text;
}
