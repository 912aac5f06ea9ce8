// The XML scene reader: a scene text read into a fresh scene, as a scene file given on the
// command line or dropped on a window is. The text's length is passed, so that bytes after a
// zero byte are the reader's to ignore.
#include <cstddef>
#include <cstdint>

#include "fuzz/scene_support.h"
#include "host/core/core_3d.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A length of 0 would mean "up to the NUL": an empty input is an empty text instead.
    if (size == 0)
        return 0;
    qoz::Core3D* core = fuzz::scene_core();
    core->create_scene3d();
    core->load_xml_scene_graph_from_memory_v2(reinterpret_cast<const char*>(data), size, nullptr,
                                              640, 480);
    core->kill_scene3d();
    return 0;
}
