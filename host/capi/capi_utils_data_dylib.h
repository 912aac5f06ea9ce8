// The script API's utilities over data libraries (host/capi/capi_datalib.h): a BMFont font and
// a Lua script taken from a library's resources, and the conversion of a file into hexadecimal
// text. The library is the file name itself when `absolute_path` is set, else the scene
// directory followed directly by the name. A library, resource or entry point that is missing
// answers 0 with nothing made and nothing logged.
#pragma once

#include "host/base/export.h"

extern "C" {

// The description is the resource of that name, its page image the resource named as the
// description's page file. A description that does not parse logs "Unable to load the font
// (<resource>) from dynlib." and answers 0; one that names no page image, or whose page image
// the library has but that does not load, answers 0 without a message. Every 0 leaves no node.
// A page image the library lacks still gives a font: one without charset texture. The id goes
// out when the pointer is given.
QOZ_API int qoz_utils_bm_font_create_from_dynlib(int window_id, const char* library_filename,
                                                 bool absolute_path, const char* resource,
                                                 int* font_id);
// Runs the script in the window's master Lua state; 1 when it ran, 0 when it did not load or
// failed, or without the window's Lua host or state.
QOZ_API int qoz_utils_exe_lua_script_dynlib(int window_id, const char* library_filename,
                                            bool absolute_path, const char* resource);
// Writes a line end, "<size> BYTES", a line end, then every byte as two upper-case hexadecimal
// digits, with a line end after every 15th byte. Names are used as they stand. 0, with
// whatever was written left in place, when the input cannot be read whole or a write fails
// (a full disk); 0 also without a core.
QOZ_API int qoz_utils_convert_file_to_bin(const char* input_filename,
                                          const char* output_filename);

}  // extern "C"
