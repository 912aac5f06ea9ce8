// The program's version.
#pragma once

// The program version that scene files are checked against and window titles show.
constexpr int QOZAPP_VERSION_MAJOR = 0;
constexpr int QOZAPP_VERSION_MINOR = 22;
constexpr int QOZAPP_VERSION_PATCH = 1;
constexpr int QOZAPP_VERSION_BUILD = 0;
