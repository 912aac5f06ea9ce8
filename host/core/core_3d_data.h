// The private record of the 3D core, shared by the core's source files.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/base/thread_lock.h"
#include "host/core/window_directory.h"

namespace qoz {

class Core3D;
class Core3D_ScriptCommand;
class SceneNodeScript;
class Window3D;
struct Core3D_Thread_Data;
struct Core3DSceneWork;

// Core3D::Data: the core's private record, a type of its own so that the core's header need
// not be complete here.
struct Core3DData {
    // Built and destroyed in core_3d_scene_work.cpp, where the scene work's type is complete:
    // the core's own files then see nothing of the scene folder's classes.
    Core3DData(Core3D& core, size_t windows_capacity);
    ~Core3DData();

    // Dense: the first num_windows entries are the registered windows in registration order.
    std::vector<Window3D*> windows;
    size_t windows_capacity;
    size_t num_windows = 0;
    vyk::ThreadLock windows_lock;
    // The answer for window 0 while exactly one window is registered and it is the main one,
    // else null; written under windows_lock whenever either changes. Every script call looks
    // its window up: the usual single-window run then finds it in one read.
    std::atomic<Window3D*> sole_main_window{nullptr};
    // The registered windows for the lookups by id and thread; published under windows_lock
    // whenever the array or the main window changes.
    WindowDirectory directory;
    std::string xml_scene_root_name = "zorvane";
    std::string scenegraph_filename;
    std::string scene_directory;
    std::list<Core3D_Thread_Data*> aux_threads;
    std::list<Core3D_ScriptCommand*> im_commands;
    vyk::ThreadLock im_commands_lock;
    std::list<SceneNodeScript*> pending_script_updates;
    // ---- Shared variables and dropped files ----
    // The host thread adds and notifies while a render thread reads and empties.
    std::list<std::string> drop_files;
    bool drop_files_notified = false;
    vyk::ThreadLock drop_files_lock;
    // ---- Script updates, immediate commands and script threads ----
    // The sizes of the two queues, kept beside them so that a frame with nothing queued
    // takes no lock; written under the queue's lock.
    std::atomic<size_t> num_im_commands{0};
    std::atomic<size_t> num_pending_script_updates{0};
    // Script threads are started from any render or script thread and joined by the stop.
    vyk::ThreadLock aux_threads_lock;
    // Under aux_threads_lock: set from the stop's join until the stop ends, so that no
    // thread starts while the windows and the scene go.
    bool script_threads_refused = false;
    // The run's end has ended the scripts' threads of both languages (end_script_threads),
    // until the stop ends: the windows may go. Render threads wait for it.
    std::atomic<bool> script_threads_ended{false};
    // Whether every thread ended; written under script_threads_end_lock, which orders the
    // ends of one run, before script_threads_ended.
    std::atomic<bool> script_threads_end_ok{true};
    vyk::ThreadLock script_threads_end_lock;

    // ---- Scene work (host/scene/) ----
    std::unique_ptr<Core3DSceneWork> scene_work;
};

}  // namespace qoz
