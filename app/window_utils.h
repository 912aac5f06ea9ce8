// Making and destroying the program's window records.
#pragma once

#include "app/window_structure.h"

// A record with its defaults and nothing else.
QOZAPP_Window* QOZAPP_AllocWindow();
// A record with its platform window (hidden, without content) made through the window shell.
// `menubar`, `rpi_alpha_flag` and `style` are accepted and not used.
QOZAPP_Window* QOZAPP_CreateWindow(int width, int height, int x, int y, bool fullscreen,
                                   const char* shared_window_name, bool reserved, bool resizable,
                                   bool menubar, float alpha, int rpi_alpha_flag, int style);
// The same steps on an existing record, which keeps its creator thread; false for null.
bool QOZAPP_InitWindow(QOZAPP_Window* window, int width, int height, int x, int y,
                       bool fullscreen, const char* shared_window_name, bool reserved,
                       bool resizable, bool menubar, float alpha, int rpi_alpha_flag);
// Forgets the window as the main window, destroys its platform window and frees the record;
// false for null.
bool QOZAPP_KillWindow(QOZAPP_Window* window);
