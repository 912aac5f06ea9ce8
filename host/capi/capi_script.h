// The script API's script-list functions: the scene's scripts listed by index, their run mode,
// language and source text, a syntax check and the live update of a script's source. They work
// on the store of the core's scene, all windows together; the live-update server calls them
// from its own threads while the render threads go on. Updates are queued and applied by the
// next frame of a render thread.
#pragma once

#include <string>

#include "host/base/export.h"

namespace qoz {
enum SCRIPT_LANGUAGE : int;
enum SCRIPT_RUN_MODE : int;
}  // namespace qoz

extern "C" {

// The number of scripts of the scene; 0 without a core or for a null pointer.
QOZ_API int QOZ_C_Script_GetNumOf(unsigned long* count);
// The id of the script at that list position; 0, the id untouched, past the end.
QOZ_API int QOZ_C_Script_GetId_ByIndex(unsigned long index, int* id);
// The name of the script at that list position into the first 127 bytes of a 128-byte buffer,
// zero-padded; the last byte is the caller's, who zeroes the buffer first. 0, the buffer
// untouched, past the end or for a null buffer.
QOZ_API int QOZ_C_Script_GetName_ByIndex(unsigned long index, char* name);
// Fills whichever output is given; 0, both untouched, for an id that no script has.
QOZ_API int QOZ_C_Script_GetProperties(int script_id, qoz::SCRIPT_RUN_MODE* run_mode,
                                       qoz::SCRIPT_LANGUAGE* language);
// The source's length in characters through `len` when given, then, when a buffer is given,
// exactly that many characters into it without a terminator. A null buffer is a size query.
QOZ_API int QOZ_C_Script_GetSourceCode(int script_id, char* buffer, unsigned long* len);
// Compiles the text without running it in the host of the language (1 Lua, 2 Python); 0 for
// another language, a missing host or a text that does not compile (the host logs why).
QOZ_API int QOZ_C_Script_IsValid(qoz::SCRIPT_LANGUAGE language, const char* source);
// Queues the text for the script of that id; an existing script keeps its own language, run
// mode and layer, an id that no script has becomes a new script of the given language and run
// mode at the next frame. 0 for a null text.
QOZ_API int QOZ_C_Script_Update(int script_id, const char* code, qoz::SCRIPT_LANGUAGE language,
                                qoz::SCRIPT_RUN_MODE run_mode);

}  // extern "C"

namespace qoz {
namespace capi {

// The script's source copied whole in one look. A caller on another thread cannot size a
// buffer with one call and fill it with a second: a render thread may replace the text in
// between. False, the text untouched, for an id that no script has.
QOZ_API bool script_get_source_code(int script_id, std::string* source);

}  // namespace capi
}  // namespace qoz
