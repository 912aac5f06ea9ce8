// The program's shutdown. It runs on the main thread and drives the host library through the
// engine QOZ.
#pragma once

// Takes the program down in order: the scene-initialisation log, the version-check thread,
// the main demo, the live-update server (its wait bounded by G.tcp_server_stop_wait_limit_ms),
// the plug-ins, the engine (QOZ is null afterwards), then conf.xml. When some thread had to be
// left running, the plug-ins and the engine stay as they are. Answers whether conf.xml was
// written.
bool StopApp();
