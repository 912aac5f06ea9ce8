// A folder of its own for each test that writes files, removed with everything in it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The constructor makes a uniquely named directory and the destructor deletes it recursively, so
// files placed under path() last no longer than the object. The static helpers take complete paths
// and never consult dir_, so a test hands them what path() returned.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp fills in the X characters in place, which is why this is a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/zorvane_gpu_XXXXXX";
        if (mkdtemp(pattern))
            dir_ = pattern;
        EXPECT_FALSE(dir_.empty());
    }
    ~TempFolder()
    {
        if (!dir_.empty())
            std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    static bool exists(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file)
            std::fclose(file);
        return file != nullptr;
    }

    static std::vector<unsigned char> read(const std::string& path)
    {
        std::vector<unsigned char> bytes;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            return bytes;
        // An int keeps a 0xFF byte distinct from EOF.
        int c;
        while ((c = std::fgetc(file)) != EOF)
            bytes.push_back(static_cast<unsigned char>(c));
        std::fclose(file);
        return bytes;
    }

    static void write(const std::string& path, const std::string& content)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }

private:
    std::string dir_;
};
