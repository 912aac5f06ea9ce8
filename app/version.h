// The program's version.
#pragma once

// The program version that the start-up banner and window titles show, the application engine
// is given and scene files are checked against.
constexpr int QOZAPP_VERSION_MAJOR = 0;
constexpr int QOZAPP_VERSION_MINOR = 22;
constexpr int QOZAPP_VERSION_PATCH = 1;
constexpr int QOZAPP_VERSION_BUILD = 0;
