// What SDL's disk audio driver wrote: the file a test points SDL_DISKAUDIOFILE at, read back as
// the 16-bit samples the device played.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace disk_audio_capture {

// A file of its own per owner, name and test process, in the tests' temporary folder.
inline std::string capture_path(const std::string& owner, const std::string& name)
{
    return ::testing::TempDir() + owner + "_" + name + "_" + std::to_string(getpid()) + ".raw";
}

// The samples, after which the file goes.
inline std::vector<int16_t> read_capture(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    std::remove(path.c_str());
    return samples;
}

inline int peak(const std::vector<int16_t>& samples)
{
    int highest = 0;
    for (int16_t sample : samples)
        highest = std::max(highest, std::abs(int(sample)));
    return highest;
}

}  // namespace disk_audio_capture
