// The GPU-program functions as the script libraries call them: an array setter whose elements
// a script's table and count gave learns first how many of them the uniform takes, so that no
// more is stored, and a script that asked for more is told.
#pragma once

namespace qoz {
namespace capi {

// The elements of `count` (made of the `asked` a script gave) that the program stores under the
// uniform name: no more than the linked program's uniform has once the renderer has found it,
// nor than an array value is ever kept at (GpuProgramData::MAX_UNIFORM_ARRAY_ELEMENTS). One
// warning names the program, the uniform and the counts when fewer than `asked` remain. A
// window or program that does not exist leaves `count` as it is: the setter refuses it.
int gpu_program_uniform_array_count(int window_id, int program_id, const char* name, int count,
                                    int asked);

}  // namespace capi
}  // namespace qoz
