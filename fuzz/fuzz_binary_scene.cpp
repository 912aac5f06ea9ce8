// Binary scene files: the importer reads a file by name, so each input is written to a file of
// this process first and imported into a fresh scene, without keys and with a pair of keys,
// after the magic test.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/scene_support.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"

namespace {

std::string path;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    path = fuzz::input_file("scene", ".bin");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::write_input_file(path, data, size);
    qoz::Core3D* core = fuzz::scene_core();
    core->check_binary_scene_file(path.c_str());
    unsigned char key1[] = {0x5a, 0x13, 0xc7};
    unsigned char key2[] = {0x99};
    {
        qoz::Scene3D scene;
        core->import_scene_file(path.c_str(), &scene, nullptr, 0, nullptr, 0);
    }
    {
        qoz::Scene3D scene;
        core->import_scene_file(path.c_str(), &scene, key1, sizeof key1, key2, sizeof key2);
    }
    return 0;
}
