// Shared set-up of the scene harnesses.
#include "fuzz/scene_support.h"

#include "fuzz/fuzz_support.h"
#include "host/core/core_3d.h"

namespace fuzz {

qoz::Core3D* scene_core()
{
    static qoz::Core3D* const core = [] {
        quiet_logs();
        qoz::Core3D* made = new qoz::Core3D;
        made->set_xml_scene_root_name("zorvane");
        return made;
    }();
    return core;
}

}  // namespace fuzz
