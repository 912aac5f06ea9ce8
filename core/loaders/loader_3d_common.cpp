/*
 * Decides whether a loader takes a file name, and joins folder and name into the path to open.
 */
#include "core/loaders/loader_3d_common.h"

#include <cstring>

namespace vyk {

namespace {

// ASCII only: file names are compared the same way whatever the process locale.
char fold_case(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool loader_3d_has_extension(const char* file_name, const char* extension)
{
    if (!file_name || !extension || std::strlen(extension) != 3)
        return false;
    const size_t length = std::strlen(file_name);
    // At least five characters are needed: "a.obj" passes, ".obj" fails.
    if (length <= 4)
        return false;
    const char* tail = file_name + length - 3;
    for (int i = 0; i < 3; ++i)
        if (fold_case(tail[i]) != fold_case(extension[i]))
            return false;
    return true;
}

std::string loader_3d_model_path(const char* model_dir, const char* file_name)
{
    // A std::string must not be built from a null pointer, hence the empty text.
    std::string path = model_dir ? model_dir : "";
    if (file_name)
        path += file_name;
    return path;
}

}  // namespace vyk
