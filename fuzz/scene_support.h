// The engine of the scene harnesses: one core for the whole run, with the program's scene root
// node, as the program's kernel sets it up.
#pragma once

namespace qoz {
class Core3D;
}

namespace fuzz {

// The run's core, made at the first call, after the logs are quieted.
qoz::Core3D* scene_core();

}  // namespace fuzz
