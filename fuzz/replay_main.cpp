// The corpus replay: a harness built without libFuzzer, as the tests of an address-sanitizer
// tree build it, reads each file named on its command line, or each file of each folder named
// there, in name order, and hands it to the harness once, after the harness's set-up. A fault
// stops it with the sanitizer's report, which names the input being replayed.
//
// fuzz_replay_<surface> <folder or file>...
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

// The harness's set-up, when it has one.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::vector<std::string> inputs_named(int argc, char** argv)
{
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        if (!std::filesystem::is_directory(argv[i], error)) {
            inputs.push_back(argv[i]);
            continue;
        }
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], error))
            if (entry.is_regular_file())
                files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        inputs.insert(inputs.end(), files.begin(), files.end());
    }
    return inputs;
}

// Exactly the file's bytes, in a block of their size as libFuzzer hands an input: a read past
// its end is a fault.
bool read_whole(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    bytes->resize(size_t(size));
    in.seekg(0);
    return size == 0 || bool(in.read(reinterpret_cast<char*>(bytes->data()), size));
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> inputs = inputs_named(argc, argv);
    // An empty corpus would pass without testing anything.
    if (inputs.empty()) {
        fprintf(stderr, "replay: no inputs in the folders or files named\n");
        return 1;
    }
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    for (const std::string& path : inputs) {
        std::vector<uint8_t> bytes;
        if (!read_whole(path, &bytes)) {
            fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 1;
        }
        fprintf(stderr, "replay: %s\n", path.c_str());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    fprintf(stderr, "replay: %zu inputs, no fault\n", inputs.size());
    return 0;
}
