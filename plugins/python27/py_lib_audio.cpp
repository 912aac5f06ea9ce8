// The module kq_audio: its rows are the library's table, host/script_docs/audio.def.
#include "plugins/python27/py_lib_audio.h"

#include "host/capi/capi_audio.h"
#include "host/script_docs/audio_kinds.h"
#include "plugins/python27/py_bind.h"

#define PY_TABLE_CLASS PyLibQozAudio
#define PY_TABLE_FILE "host/script_docs/audio.def"
#define PY_TABLE_LIBRARY audio
#include "plugins/python27/py_table_rows.inc"
