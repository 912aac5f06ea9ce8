// The host program's start-up, plug-in loading and shutdown. Everything here runs on the main
// thread and drives the host library through the engine QOZ.
#pragma once

// ---- Plug-in loading ----
// Which plug-in libraries a run has: the file names, their order and the ids kept in G. The
// engine opens, initialises, files and releases them. A plug-in file is its base name followed
// by "_x64.so", looked for in the executable's folder. Without an engine every operation
// answers false (0).

// Names the Python plug-in file to the engine, or an empty name when Python loading is off.
bool QOZ_APP_Init_python_27_plugin_filename();

// Puts the executable's folder on the search path, loads the fixed list into the id fields of
// G and starts every plug-in. A missing file leaves its id at 0; the rest still load.
bool LoadPlugins();

// The id of the plug-in loaded from base_name + "_x64.so", 0 when it was not loaded.
int LoadPlugin(const char* base_name);

// True when nothing stays loaded under the id (ids below 1 and ids the engine no longer knows
// included); false when the plug-in is still referenced.
bool UnloadPlugin(int id);

// Unloads the kept ids in the shutdown order, the Python plug-in last, and clears each id
// whose unload succeeded.
bool UnloadPlugins();

bool StartPlugins();
bool StopPlugins();
bool InitializePlugins();
bool TerminatePlugins();

// Always true: the OpenCL plug-in itself fails to load where there is no OpenCL.
bool CheckOpenCLDynlib();

// ---- Start-up and shutdown ----

// app_exe_folder is the executable's folder; app_bundle_folder (conf.xml, init0.xml, the logs,
// the score file, libs/) is ZORVANE_APP_DIR when that is set and not empty, else the same
// folder. The bundle folder becomes the engine's application directory for now. Always true.
bool QOZ_APP_Init_App_Paths_OSX();
bool QOZ_APP_Log_App_Paths_OSX();

// log_filename and scene_init_log_filename in app_bundle_folder, with logfile_suffix.
void QOZ_APP_Init_Log_Filenames();

// demofile, default_scene and error_scene that are relative become paths in
// app_bundle_folder; empty and absolute values stay.
void QOZ_APP_Make_Scene_Paths_Absolute();

// The OpenGL-information mode gets a small windowed window, whatever the settings asked.
void QOZ_APP_Apply_GLInfo_Mode();

// Takes the program down in order: the scene-initialisation log, the version-check thread,
// the main demo, the live-update server (its wait bounded by G.tcp_server_stop_wait_limit_ms),
// the plug-ins, the engine (QOZ is null afterwards), then conf.xml. When some thread had to be
// left running, the plug-ins and the engine stay as they are. Answers whether conf.xml was
// written.
bool StopApp();

// The whole program: start-up, the application's run, shutdown. 0 after a clean run and
// after /help; 1 when the engine did not start, a scene failed to load or run (G.run_failed)
// or a render thread had to be left running.
int zorvane_main(int argc, char** argv);
