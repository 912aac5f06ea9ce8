// The texture step of the scene compiler.
#include "host/core/core_3d.h"

namespace qoz {

// Built next.
bool Core3D::compile_texture_nodes(Scene3D*, Window3D*) { return false; }

}  // namespace qoz
