// A folder of its own for each loader test, removed with everything in it; its name ends with
// a separator, as loaders expect model folders.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace loadertest {

class Folder {
public:
    Folder()
    {
        char pattern[] = "/tmp/zorvane_models_XXXXXX";
        const char* made = mkdtemp(pattern);
        path_ = made ? made : "";
    }
    ~Folder()
    {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string dir() const { return path_ + "/"; }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(dir() + name, std::ios::binary);
        out << text;
    }

private:
    std::string path_;
};

}  // namespace loadertest
