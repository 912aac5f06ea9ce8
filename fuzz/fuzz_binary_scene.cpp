// Binary scene files: the importer reads a file by name, so each input is written to a file of
// this process first (in memory-backed /dev/shm when there is one) and imported into a fresh
// scene, without keys and with a pair of keys, after the magic test.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "host/core/core_3d.h"
#include "host/scene/scene_3d.h"

namespace {

qoz::Core3D* core = nullptr;
std::string path;

bool write_file(const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quiet_logs();
    core = new qoz::Core3D;
    const char* folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = std::string(folder) + "/zorvane_fuzz_scene_" + std::to_string(getpid()) + ".bin";
    atexit([] { remove(path.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!write_file(data, size))
        abort();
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
