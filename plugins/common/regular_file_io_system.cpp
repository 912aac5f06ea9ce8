/*
 * Routes Assimp's opens: a read goes through the engine's regular-file reader and is wrapped in an
 * Assimp stream, while any mode that may write goes to DefaultIOSystem.
 */
#include "plugins/common/regular_file_io_system.h"

#include <assimp/DefaultIOStream.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/regular_file.h"

namespace plugin_common {

namespace {

// Assimp's own stream over a file opened here; deleting the stream closes the file.
class RegularFileStream : public Assimp::DefaultIOStream {
public:
    RegularFileStream(FILE* file, const std::string& name) : DefaultIOStream(file, name) {}
};

bool opens_to_read_only(const char* mode)
{
    // "rb" passes; "r+b", "wb" and a null mode do not.
    return mode && std::strchr(mode, 'r') && !std::strchr(mode, '+');
}

}  // namespace

bool RegularFileIOSystem::Exists(const char* file) const
{
    return vyk::utils::is_regular_file(file);
}

Assimp::IOStream* RegularFileIOSystem::Open(const char* file, const char* mode)
{
    if (!opens_to_read_only(mode))
        return DefaultIOSystem::Open(file, mode);
    // A null from here reaches Assimp as a file that could not be opened.
    FILE* opened = vyk::utils::open_regular_file(file);
    return opened ? new RegularFileStream(opened, file) : nullptr;
}

}  // namespace plugin_common
