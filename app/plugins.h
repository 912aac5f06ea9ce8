// Plug-in loading. Everything here runs on the main thread and drives the host library through
// the engine QOZ.
#pragma once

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
