// The module kq_texture: its rows are the library's table, host/script_docs/texture.def.
#include "plugins/python27/py_lib_texture.h"

#include "host/capi/capi_texture.h"
#include "host/capi/capi_texture_video.h"
#include "plugins/python27/py_bind.h"

// Its forms are composed from py_bind.h's.
#include "host/script_docs/texture_kinds.h"

namespace qoz {

namespace {

// Bound under two names.
constexpr PyCFunction set_current_image_codec =
    on_window<qoz_texture_set_current_image_codec_name>;

}  // namespace

}  // namespace qoz

#define PY_TABLE_CLASS PyLibQozTexture
#define PY_TABLE_FILE "host/script_docs/texture.def"
#define PY_TABLE_LIBRARY texture
#include "plugins/python27/py_table_rows.inc"
