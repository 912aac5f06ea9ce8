// The script API's font functions: bitmap text drawn at once with the renderer's built-in
// font, BMFont fonts read from their XML layout and page image, and TrueType fonts baked from a
// file or from the fonts built into the host library. Every font is a font node of the window;
// scripts know it by its engine node's id.
#pragma once

#include "host/core/export.h"

extern "C" {

// ---- Bitmap fonts ----

// ---- BMFont fonts ----

// ---- TrueType fonts ----

}  // extern "C"
