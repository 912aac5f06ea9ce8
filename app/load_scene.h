// Loading scene files into the main demo: the check of the program version that a scene file
// asks for, and the sequences that replace the main demo by one that runs a scene file, a
// scene given as text, the default scene or the error scene. Everything here runs on the main
// thread. A failed step sets G.run_failed, so that the program then exits 1.
#pragma once

#include <cstddef>

#include "app/version.h"

// The comparison of a required version with the program's, from the major number on: a
// negative (absent) part ends it as supported, a greater part refuses, a smaller one accepts.
bool IsVersionSupported(int major, int minor, int patch, int build);
// The same for the version that the engine read last from a scene file.
bool isRequiredVersionSupported();

// True when the file may be loaded, also when no version can be read from it (the load then
// tells what is wrong). A newer required version is shown in a message box and answers false,
// with G.run_failed set. False for a null name.
bool CheckSceneFileVersion(const char* file);

// Stops and destroys the main demo, then starts one on the file (empty: the default scene).
// False for a null name, when a render thread of the old demo had to be left running, or when
// the new demo does not run.
bool LoadSceneFile(const char* file);
// The same with the error scene.
bool LoadErrorScene();
// The error scene for a file that was not loaded, said on standard error too.
bool LoadErrorSceneInPlaceOf(const char* file);

// Creates, starts, loads and runs the main demo; a file that does not load is replaced by the
// error scene. A demo that cannot run is stopped and destroyed again. Null: the default scene.
bool QOZAPP_Start_Main_Demo(const char* file);
bool QOZAPP_Start_Error_Demo();
bool QOZAPP_Start_Main_Demo_from_memory(const char* text, size_t length);
// Binary scene files never load: the error scene runs.
bool QOZAPP_Start_Main_Demo_BIN(const char* file);
// An empty name starts the default scene.
bool Start_Demo_OSX_v2(const char* file);

// The steps of the sequences above, each on G.main_demo.
bool QOZAPP_Main_Demo_Init();
// Null or empty: the default scene. current_demofile names the file once it loaded.
bool QOZAPP_Main_Demo_Load_XML(const char* file);
bool QOZAPP_Main_Demo_Load_XML_from_memory(const char* text, size_t length);
bool QOZAPP_Main_Demo_Load_Error_XML();
bool QOZAPP_Main_Demo_Import_BIN(const char* file);
// Brings the main demo's windows up, each on its own render thread.
bool QOZAPP_Main_Demo_Run();

// The program neither loads nor writes binary scene files: always false.
bool LoadSceneFile_BIN(const char* file);
bool ExportSceneFile_BIN(const char* file);
