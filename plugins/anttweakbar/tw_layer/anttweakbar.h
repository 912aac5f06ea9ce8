// The tweak-bar calls and types the plug-in is written against: a small GUI library of our own,
// drawn with Dear ImGui (through libvyk's GUI wrapper) by its own GL code. Bars are records that
// live until TwDeleteBar, across TwTerminate and a later TwInit; each is shown as an ImGui
// window. Calls answer 1 for success and 0 for failure, logging the reason.
//
// Threads: TwInit, TwDraw and TwTerminate belong to the thread that has the GL context current
// (the thread of TwInit draws). Input calls may come from any thread: they are queued for the
// next TwDraw and answered from the bars' rectangles of the last TwDraw.
#pragma once

struct TwBar;

enum ETwGraphAPI {
    TW_OPENGL = 1,       // GLSL 1.20 on a compatibility context
    TW_OPENGL_CORE = 5,  // GLSL 1.50 on a core context
};

enum ETwType {
    TW_TYPE_UNDEF = 0,
    TW_TYPE_BOOLCPP,
    TW_TYPE_INT32,
    TW_TYPE_FLOAT,
    TW_TYPE_COLOR3F,
    TW_TYPE_COLOR4F,
    TW_TYPE_DIR3F,
    TW_TYPE_QUAT4F,
};
typedef ETwType TwType;

enum ETwMouseAction {
    TW_MOUSE_RELEASED,
    TW_MOUSE_PRESSED,
};

enum ETwMouseButtonID {
    TW_MOUSE_LEFT = 1,
    TW_MOUSE_MIDDLE = 2,
    TW_MOUSE_RIGHT = 3,
};

typedef void (*TwButtonCallback)(void* client_data);

// ---- Life and drawing ----
int TwInit(ETwGraphAPI graph_api, void* device);
int TwTerminate();
int TwWindowSize(int width, int height);
int TwDraw();

// ---- Input: 1 when a bar takes the event ----
int TwMouseMotion(int mouse_x, int mouse_y);
int TwMouseButton(ETwMouseAction action, ETwMouseButtonID button);
int TwKeyPressed(int key, int modifiers);

// ---- Bars and their contents ----
// `target key=value key='quoted value' ...`, where the target is GLOBAL, a bar's name or
// bar/variable; quotes are ' " or `, a quote doubled inside a quoted value stands for itself.
int TwDefine(const char* definition);
TwBar* TwNewBar(const char* bar_name);
int TwDeleteBar(TwBar* bar);
int TwAddSeparator(TwBar* bar, const char* name, const char* definition);
int TwAddButton(TwBar* bar, const char* name, TwButtonCallback callback, void* client_data,
                const char* definition);
// The variable is edited in place at `var`, which must outlive the bar.
int TwAddVarRW(TwBar* bar, const char* name, TwType type, void* var, const char* definition);
