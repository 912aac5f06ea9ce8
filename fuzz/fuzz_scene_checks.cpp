// The scene-file checks that run before a scene is read: is it XML, is it a scene, which
// version does it require and does the application have it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/scene_support.h"
#include "host/core/core_3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qoz::Core3D* core = fuzz::scene_core();
    const std::string text = fuzz::as_text(data, size);
    core->is_xml_valid_from_memory(text.c_str());
    core->is_xml_scene_graph_from_memory(text.c_str());
    core->read_xml_scene_version_required_from_memory(text.c_str());
    core->is_required_version_supported();
    return 0;
}
