// The host program's start-up and its whole run. Everything here runs on the main thread and
// drives the host library through the engine QOZ.
#pragma once

// ---- Start-up ----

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

// ---- The whole run ----

// The whole program: start-up, the application's run, shutdown. 0 after a clean run and
// after /help; 1 when the engine did not start, a scene failed to load or run (G.run_failed)
// or a render thread had to be left running, and then the run's report is on standard error.
int zorvane_main(int argc, char** argv);
